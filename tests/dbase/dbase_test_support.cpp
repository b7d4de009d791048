/*
 * Gives the table tests a temporary folder, shell commands, raw file access, a journal layout with
 * rows for it, and two ways to list an index. One walk runs Perl's XBase::Index through quote and
 * run, the other uses the program's own engine. Both return lines of key, tab and record number in
 * index order, so a test can compare them directly. The key formats in the two walks must
 * therefore change together.
 */
#include "dbase_test_support.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "dbase/keys.h"
#include "dbase/mdx.h"

namespace dbase::test {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "kolvdbase-XXXXXX").string();
  // mkdtemp replaces the six X in place, so pattern holds the real path only after this call.
  if (!mkdtemp(pattern.data())) std::abort();
  path_ = pattern;
}

TempDir::~TempDir() { std::filesystem::remove_all(path_); }

// Makes one shell word. Inside single quotes only the quote itself is special, so it is closed,
// escaped and reopened: it's becomes 'it'\''s'.
std::string quote(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// Captures standard output only; a caller who wants error messages too adds 2>&1 to the command.
CommandResult run(const std::string& command) {
  CommandResult r;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  // pclose returns a wait status, not the exit code. A command ended by a signal has no exit code
  // and gives -1.
  const int status = pclose(p);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

void copyFile(const std::string& from, const std::string& to) {
  std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
  // The copy can take over a read-only mode from its source, and tests need to write to it.
  std::filesystem::permissions(to, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
}

// The widths add up to 127, and the deletion mark makes a record of 128 bytes. Tests that change
// raw bytes rely on this order, for example on COD being third.
FieldList journalFields() {
  return {{"NUMMER", FieldType::Float, 10, 0},     {"DATUM", FieldType::Date, 8, 0},
          {"COD", FieldType::Character, 6, 0},     {"CODD", FieldType::Character, 6, 0},
          {"TEXT", FieldType::Character, 63, 0},   {"EINNAHME", FieldType::Numeric, 16, 2},
          {"AUSGABE", FieldType::Numeric, 16, 2},  {"EA", FieldType::Numeric, 1, 0},
          {"EROEFFNUNG", FieldType::Numeric, 1, 0}};
}

// Only builds the row; the caller appends it. Amounts are in cents, so 1250 is stored as 12.50. A
// null date leaves the field empty. EA is 1 when there is an expense and otherwise 2, even if both
// amounts are 0.
Record journalRow(const Table& t, int nummer, const char* date, const char* cod, const char* codd,
                  const char* text, int64_t einnahmeCents, int64_t ausgabeCents) {
  Record r = t.blankRecord();
  r.setNumber("NUMMER", nummer);
  r.setDate("DATUM", date ? Date::fromDbf(date) : std::nullopt);
  r.setText("COD", cod);
  r.setText("CODD", codd);
  r.setText("TEXT", text);
  r.setScaled("EINNAHME", einnahmeCents, 2);
  r.setScaled("AUSGABE", ausgabeCents, 2);
  r.setNumber("EA", ausgabeCents ? 1 : 2);
  r.setNumber("EROEFFNUNG", 0);
  return r;
}

// Type N prints the key bytes as hex, D as a number, and others as text. The path and tag stand
// inside q{}, so any braces in them must be balanced.
std::vector<std::string> perlWalk(const std::string& dbf, const std::string& tag, char type) {
  std::string mdx = Table::indexPathFor(dbf);
  const char* fmt = type == 'N' ? "unpack(q{H*}, $k)" : type == 'D' ? "unpack(q{d}, $k)" : "$k";
  const std::string script = "use XBase::Index; my $i = XBase::Index->new(q{" + mdx + "}, tag => q{" + tag +
                             "}) or die XBase::Index->errstr; $i->prepare_select; "
                             "while (my ($k, $r) = $i->fetch) { print " +
                             std::string(fmt) + ", qq{\\t$r\\n}; }";
  const auto r = run(std::string(KOLV_PERL) + " -e " + quote(script) + " 2>&1");
  std::vector<std::string> lines;
  std::istringstream in(r.out);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  // Put first, so that a comparison fails with the reason in sight; the error text follows from
  // the redirected output.
  if (r.status != 0) lines.insert(lines.begin(), "perl failed: " + std::to_string(r.status));
  return lines;
}

std::vector<std::string> engineWalk(Table& table, const std::string& tag) {
  std::vector<std::string> lines;
  const int t = table.requireTag(tag);
  const auto& info = table.index()->tags()[static_cast<size_t>(t)];
  table.index()->walk(t, [&](const Mdx::Entry& e) {
    std::string key;
    if (info.type == KeyType::Numeric) {
      static const char* hex = "0123456789abcdef";
      // Two digits for each byte, high half first, like Perl's H*: 0x3a gives "3a".
      for (unsigned char c : e.key) key += std::string{hex[c >> 4], hex[c & 15]};
    } else if (info.type == KeyType::Date) {
      char buf[64];
      // Perl prints numbers with 15 significant digits by default, so this format gives the same
      // text.
      std::snprintf(buf, sizeof buf, "%.15g", dateKeyValue(reinterpret_cast<const uint8_t*>(e.key.data())));
      key = buf;
    } else {
      key = e.key;
    }
    lines.push_back(key + "\t" + std::to_string(e.recno));
    return true;
  });
  return lines;
}

}  // namespace dbase::test
