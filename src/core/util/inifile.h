#pragma once

#include <optional>
#include <string>
#include <vector>

namespace util {

// A Windows initialisation file: "[Section]" and "key=value" lines, sections and keys matched
// without regard to case, the first of duplicate keys wins. Lines that are not touched stay
// as they were, so a file edited by hand keeps its comments and order.
class IniFile {
 public:
  // A missing or unreadable file gives an empty one.
  static IniFile load(const std::string& path);
  static IniFile parse(const std::string& content);

  // The value with surrounding blanks (and one pair of quotes) removed; nullopt when the key
  // is absent.
  std::optional<std::string> value(const std::string& section, const std::string& key) const;
  // Replaces the key's line, or adds it after the last key of its section, or adds the section at the
  // end of the file.
  void setValue(const std::string& section, const std::string& key, const std::string& value);

  std::string content() const;
  // Writes a temporary file beside path and renames it into place; throws util::Error.
  void save(const std::string& path) const;

 private:
  struct Line {
    std::string text;
    std::string section;  // the section the line belongs to (empty before the first)
    std::optional<std::string> key;
    bool header = false;
  };
  std::optional<size_t> findKey(const std::string& section, const std::string& key) const;
  std::vector<Line> lines_;
};

}  // namespace util
