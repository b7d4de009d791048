/*
 * Keeps an ini file as a list of its lines, each with its raw text and, beside it, the section and
 * key found in it. parse builds that list, value and setValue search it through findKey, and
 * content joins the raw texts again. Because only the raw text is written back, lines nobody set
 * come out with their wording intact. Changes live in memory until save.
 */
#include "core/util/inifile.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "core/util/error.h"

namespace util {

namespace {

std::string trim(const std::string& text) {
  const char* blanks = " \t\r\n";
  const size_t from = text.find_first_not_of(blanks);
  if (from == std::string::npos) return {};
  const size_t to = text.find_last_not_of(blanks);
  return text.substr(from, to - from + 1);
}

// Folds only A to Z; bytes above 127, such as umlauts, must match exactly.
bool sameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](unsigned char c) { return (c >= 'A' && c <= 'Z') ? char(c + 32) : char(c); };
    if (lower(static_cast<unsigned char>(a[i])) != lower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

}  // namespace

IniFile IniFile::load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::ostringstream buffer;
  buffer << in.rdbuf();
  return parse(buffer.str());
}

IniFile IniFile::parse(const std::string& content) {
  IniFile file;
  std::string section;
  size_t pos = 0;
  while (pos < content.size()) {
    size_t end = content.find('\n', pos);
    if (end == std::string::npos) end = content.size();
    std::string text = content.substr(pos, end - pos);
    if (!text.empty() && text.back() == '\r') text.pop_back();
    // Steps over the line break, so a break at the very end of the file adds no empty line.
    pos = end + 1;
    Line line{text, section, std::nullopt, false};
    const std::string trimmed = trim(text);
    if (!trimmed.empty() && trimmed.front() == '[') {
      const size_t close = trimmed.find(']');
      // For "[Datei]" the bracket is found at 6 and the 5 characters after the first are taken.
      // Without a closing bracket the rest of the line is the name.
      section = trim(trimmed.substr(1, close == std::string::npos ? std::string::npos : close - 1));
      line.section = section;
      line.header = true;
    } else if (!trimmed.empty() && trimmed.front() != ';') {
      const size_t eq = trimmed.find('=');
      // A line without "=" keeps no key: it is preserved in the output but findKey never matches
      // it.
      if (eq != std::string::npos) line.key = trim(trimmed.substr(0, eq));
    }
    file.lines_.push_back(std::move(line));
  }
  return file;
}

std::optional<size_t> IniFile::findKey(const std::string& section, const std::string& key) const {
  for (size_t i = 0; i < lines_.size(); ++i) {
    const Line& line = lines_[i];
    if (!line.header && line.key && sameName(line.section, section) && sameName(*line.key, key)) return i;
  }
  return std::nullopt;
}

std::optional<std::string> IniFile::value(const std::string& section, const std::string& key) const {
  const auto index = findKey(section, key);
  if (!index) return std::nullopt;
  const std::string& text = lines_[*index].text;
  // Splits at the first "=", so "a=b=c" gives "b=c".
  std::string result = trim(text.substr(text.find('=') + 1));
  // The length check keeps a single quote character from counting as both the opening and the
  // closing one.
  if (result.size() >= 2 && result.front() == '"' && result.back() == '"')
    result = result.substr(1, result.size() - 2);
  return result;
}

void IniFile::setValue(const std::string& section, const std::string& key, const std::string& value) {
  Line line{key + "=" + value, section, key, false};
  if (const auto index = findKey(section, key)) {
    // Keeps the section's spelling from the file; the key takes the caller's spelling, and the old
    // line's quotes and blanks go.
    line.section = lines_[*index].section;
    lines_[*index] = std::move(line);
    return;
  }
  // After the last key of the section.
  std::optional<size_t> last;
  for (size_t i = 0; i < lines_.size(); ++i) {
    // Comments and blank lines do not count, so a new key lands before the blank lines that end a
    // section. With a header at 0, a key at 1 and a blank at 2, last is 1 and the line goes in at
    // 2.
    if (sameName(lines_[i].section, section) && (lines_[i].header || lines_[i].key)) last = i;
  }
  if (last) {
    line.section = lines_[*last].section;
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(*last + 1), std::move(line));
    return;
  }
  lines_.push_back(Line{"[" + section + "]", section, std::nullopt, true});
  lines_.push_back(std::move(line));
}

std::string IniFile::content() const {
  std::string out;
  // Every line ends in CR LF, also where the loaded file had a bare LF or no break at its end.
  for (const Line& line : lines_) out += line.text + "\r\n";
  return out;
}

void IniFile::save(const std::string& path) const {
  const std::string temp = path + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << content();
    // Flushing brings write errors such as a full disk to light here, before the rename replaces
    // the old file.
    out.flush();
    if (!out) {
      std::remove(temp.c_str());
      throw Error(ErrorCode::Io, "Die Datei \"" + path + "\" kann nicht geschrieben werden.");
    }
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    std::remove(temp.c_str());
    throw Error(ErrorCode::Io, "Die Datei \"" + path + "\" kann nicht geschrieben werden.");
  }
}

}  // namespace util
