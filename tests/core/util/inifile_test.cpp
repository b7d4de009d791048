/*
 * Checks parsing, lookup and editing of INI text held in memory, where an edit must leave other
 * lines, comments and line ends as they were.
 */
#include "core/util/inifile.h"

#include <gtest/gtest.h>

namespace {

TEST(IniFile, ReadsSectionsAndKeysWithoutRegardToCase) {
  const auto ini =
      util::IniFile::parse("[DATEI]\r\nhauptdatei = kr202401.dbf \r\nKonto=\r\n[Graphik]\nSkala=\"120\"\n");
  EXPECT_EQ(ini.value("Datei", "Hauptdatei"), "kr202401.dbf");
  // A key without a value gives an empty text; a missing key or section gives no value at all, as
  // below.
  EXPECT_EQ(ini.value("datei", "KONTO"), "");
  EXPECT_EQ(ini.value("Graphik", "Skala"), "120");
  EXPECT_FALSE(ini.value("Graphik", "Hauptdatei"));
  EXPECT_FALSE(ini.value("Font", "Druckfont"));
}

TEST(IniFile, FirstOfDuplicateKeysWins) {
  const auto ini = util::IniFile::parse("[A]\nk=1\nk=2\n");
  EXPECT_EQ(ini.value("A", "k"), "1");
}

TEST(IniFile, WritesInPlaceThenAtSectionEndThenNewSection) {
  auto ini = util::IniFile::parse("; kept\r\n[Datei]\r\nHauptdatei=old\r\n\r\n[Font]\r\nDruckfont=12\r\n");
  ini.setValue("datei", "Hauptdatei", "kr202401.dbf");
  // Konto is new, so it follows the section's last key, ahead of the blank line.
  ini.setValue("Datei", "Konto", "kw202401.dbf");
  ini.setValue("Graphik", "Skala", "100");
  EXPECT_EQ(
      ini.content(),
      "; kept\r\n[Datei]\r\nHauptdatei=kr202401.dbf\r\nKonto=kw202401.dbf\r\n\r\n[Font]\r\nDruckfont=12\r\n"
      "[Graphik]\r\nSkala=100\r\n");
}

TEST(IniFile, MissingFileIsEmpty) {
  const auto ini = util::IniFile::load("/nonexistent/kolv.INI");
  EXPECT_EQ(ini.content(), "");
}

}  // namespace
