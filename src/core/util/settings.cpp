/*
 * Moves the stored program values between the ini file in the data folder and ProgramValues.
 * Reading fills gaps with defaults and turns texts into numbers; writing puts the same eight keys
 * back. Page margins change sign on the way in both directions: positive in the file, negative in
 * memory. Members without a key here, such as the folders and today's date, are left untouched by
 * reading.
 */
#include "core/util/settings.h"

#include <charconv>
#include <limits>
#include <optional>

#include "core/util/inifile.h"
#include "dbase/paths.h"

namespace data {

namespace {

std::optional<int> toInt(const std::string& text) {
  int value = 0;
  const char* begin = text.data();
  const char* end = text.data() + text.size();
  // from_chars takes a minus sign but no plus, so a leading "+" is skipped by hand.
  if (begin != end && *begin == '+') ++begin;
  const auto [ptr, ec] = std::from_chars(begin, end, value);
  // The whole text must be one number that fits an int: "12a", "12 " and an empty text all give
  // nullopt.
  if (ec != std::errc() || ptr != end || begin == end) return std::nullopt;
  return value;
}

std::string valueOr(const util::IniFile& ini, const char* section, const char* key, const char* fallback) {
  // The fallback serves only a missing key; a key that is there but empty gives an empty text.
  return ini.value(section, key).value_or(fallback);
}

// Missing and empty both take the default.
std::string nonEmptyOr(const util::IniFile& ini, const char* section, const char* key, const char* fallback) {
  const std::string text = valueOr(ini, section, key, fallback);
  return text.empty() ? fallback : text;
}

int intOr(const std::string& text, int fallback) { return toInt(text).value_or(fallback); }

}  // namespace

std::string settingsPath(const std::string& dataFolder) {
  // Trailing slashes go before the lookup, but the root folder "/" keeps its one.
  std::string dir = dataFolder;
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dbase::resolveCaseInsensitive(dir, kSettingsFileName);
}

void readSettings(const std::string& dataFolder, util::ProgramValues& values) {
  const util::IniFile ini = util::IniFile::load(settingsPath(dataFolder));
  // A missing file loads as an empty one, so every value below then takes its default.
  values.journalFile = valueOr(ini, "Datei", "Hauptdatei", "");
  values.planFile = valueOr(ini, "Datei", "Konto", "");
  const std::string pageTop = nonEmptyOr(ini, "Drucker", "Seite-oben", "150");
  const std::string pageBottom = nonEmptyOr(ini, "Drucker", "Seite-unten", "2700");
  // Unlike its neighbours, this one may be empty: "Gr_linie=" stays an empty text and does not
  // become "1".
  values.frameLines = valueOr(ini, "Drucker", "Gr_linie", "1");
  values.screenFont = nonEmptyOr(ini, "Font", "Bildschirmfont", "15");
  values.printerFont = nonEmptyOr(ini, "Font", "Druckfont", "15");
  values.scale = intOr(nonEmptyOr(ini, "Graphik", "Skala", "100"), 100);
  // The margins are kept negated; the one value whose negation does not fit counts as unreadable.
  const auto margin = [](const std::string& text, int fallback) {
    // "150" becomes -150, and an unreadable text such as "abc" gives the negated fallback.
    const int value = intOr(text, fallback);
    return value == std::numeric_limits<int>::min() ? -fallback : -value;
  };
  values.pageTop = margin(pageTop, 150);
  values.pageBottom = margin(pageBottom, 2700);
}

void writeSettings(const std::string& dataFolder, const util::ProgramValues& values) {
  const std::string path = settingsPath(dataFolder);
  util::IniFile ini = util::IniFile::load(path);
  const auto write = [&](const char* section, const char* key, const std::string& value) {
    ini.setValue(section, key, value);
    // The file is saved after each key. If a save throws, the keys before it are already on disk
    // and the later ones keep their old values.
    ini.save(path);
  };
  write("Datei", "Hauptdatei", values.journalFile);
  write("Datei", "Konto", values.planFile);
  // Undoes the negation of readSettings: -150 in memory is written as "150".
  write("Drucker", "Seite-oben", std::to_string(-values.pageTop));
  write("Drucker", "Seite-unten", std::to_string(-values.pageBottom));
  write("Drucker", "Gr_linie", values.frameLines);
  write("Graphik", "Skala", std::to_string(values.scale));
  write("Font", "Bildschirmfont", values.screenFont);
  write("Font", "Druckfont", values.printerFont);
}

}  // namespace data
