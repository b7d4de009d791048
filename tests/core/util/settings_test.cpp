/*
 * Checks how the program's values are read from and written to kolv.INI in a data folder. Each
 * test has its own temporary folder, places a file there by hand or lets writeSettings make it,
 * and compares fields or raw bytes. Margins change sign on the way: the file holds 200 where the
 * field holds -200. Missing or unreadable numbers fall back to defaults, while file names and the
 * line setting may stay empty.
 */
#include "core/util/settings.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>
#include <sstream>

namespace {

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void writeFile(const std::string& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
}

class Settings : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  // Ends in a slash because the tests append the file name directly.
  std::string dataFolder() const { return dir.path().toStdString() + "/"; }
};

TEST_F(Settings, MissingFileGivesDefaults) {
  util::ProgramValues values;
  // A value set beforehand shows that reading overwrites the field even when there is no file.
  values.journalFile = "x";
  data::readSettings(dataFolder(), values);
  EXPECT_EQ(values.journalFile, "");
  EXPECT_EQ(values.planFile, "");
  EXPECT_EQ(values.pageTop, -150);
  EXPECT_EQ(values.pageBottom, -2700);
  EXPECT_EQ(values.frameLines, "1");
  EXPECT_EQ(values.screenFont, "15");
  EXPECT_EQ(values.printerFont, "15");
  EXPECT_EQ(values.scale, 100);
}

TEST_F(Settings, EmptyValuesTakeDefaultsExceptFileNamesAndLines) {
  writeFile(dataFolder() + "kolv.INI",
            "[Datei]\r\nHauptdatei=\r\nKonto=\r\n[Drucker]\r\nSeite-oben=\r\nSeite-unten=\r\nGr_linie=\r\n"
            "[Font]\r\nBildschirmfont=\r\nDruckfont=\r\n[Graphik]\r\nSkala=\r\n");
  util::ProgramValues values;
  data::readSettings(dataFolder(), values);
  EXPECT_EQ(values.journalFile, "");
  EXPECT_EQ(values.pageTop, -150);
  EXPECT_EQ(values.pageBottom, -2700);
  // An empty Gr_linie stays empty; the default 1 applies only when the key is absent, as in the
  // test above.
  EXPECT_EQ(values.frameLines, "");
  EXPECT_EQ(values.screenFont, "15");
  EXPECT_EQ(values.printerFont, "15");
  EXPECT_EQ(values.scale, 100);
}

TEST_F(Settings, ReadsValuesFromAFileNamedInAnyCase) {
  writeFile(dataFolder() + "KOLV.ini",
            "[Datei]\r\nHauptdatei=Kr202302.dbf\r\nKonto=Kw202302.dbf\r\n[Drucker]\r\nSeite-oben=200\r\n"
            "Seite-unten=2600\r\nGr_linie=0\r\n[Font]\r\nBildschirmfont=12\r\nDruckfont=14\r\n[Graphik]"
            "\r\nSkala=120\r\n");
  util::ProgramValues values;
  data::readSettings(dataFolder(), values);
  EXPECT_EQ(values.journalFile, "Kr202302.dbf");
  EXPECT_EQ(values.planFile, "Kw202302.dbf");
  EXPECT_EQ(values.pageTop, -200);
  EXPECT_EQ(values.pageBottom, -2600);
  EXPECT_EQ(values.frameLines, "0");
  EXPECT_EQ(values.screenFont, "12");
  EXPECT_EQ(values.printerFont, "14");
  EXPECT_EQ(values.scale, 120);
}

TEST_F(Settings, UnreadableNumbersTakeDefaults) {
  // The scale must be a whole number: 1,5 is not cut to 1 but gives the default 100.
  writeFile(dataFolder() + "kolv.INI", "[Drucker]\r\nSeite-oben=abc\r\n[Graphik]\r\nSkala=1,5\r\n");
  util::ProgramValues values;
  data::readSettings(dataFolder(), values);
  EXPECT_EQ(values.pageTop, -150);
  EXPECT_EQ(values.scale, 100);
}

// The extremes of a whole number: the one whose negation does not fit is unreadable.
TEST_F(Settings, ExtremeMarginsNeverOverflow) {
  writeFile(dataFolder() + "kolv.INI", "[Drucker]\r\nSeite-oben=-2147483648\r\nSeite-unten=2147483647\r\n");
  util::ProgramValues values;
  data::readSettings(dataFolder(), values);
  // Negating -2147483648 would give 2147483648, one more than an int holds, so the default stands;
  // 2147483647 can be negated.
  EXPECT_EQ(values.pageTop, -150);
  EXPECT_EQ(values.pageBottom, -2147483647);
}

TEST_F(Settings, WritesKeysInTheirOrder) {
  util::ProgramValues values;
  values.journalFile = "kr202401.dbf";
  values.planFile = "kw202401.dbf";
  values.pageTop = -200;
  data::writeSettings(dataFolder(), values);
  // Fields the test leaves alone show the defaults of a fresh ProgramValues, such as -2700 written
  // as 2700.
  EXPECT_EQ(readFile(dataFolder() + "kolv.INI"),
            "[Datei]\r\nHauptdatei=kr202401.dbf\r\nKonto=kw202401.dbf\r\n"
            "[Drucker]\r\nSeite-oben=200\r\nSeite-unten=2700\r\nGr_linie=1\r\n"
            "[Graphik]\r\nSkala=100\r\n"
            "[Font]\r\nBildschirmfont=15\r\nDruckfont=15\r\n");
}

TEST_F(Settings, WriteUpdatesTheExistingFileWhateverItsCase) {
  writeFile(dataFolder() + "KOLV.INI", "[Datei]\r\nHauptdatei=old.dbf\r\n; note\r\n");
  util::ProgramValues values;
  data::readSettings(dataFolder(), values);
  values.journalFile = "Kr202401.dbf";
  data::writeSettings(dataFolder(), values);
  // Where the file system tells case apart, a second file here would mean that the write had
  // missed KOLV.INI.
  EXPECT_FALSE(QFile::exists(dir.filePath("kolv.INI")));
  const std::string content = readFile(dataFolder() + "KOLV.INI");
  // rfind with position 0 tests for a prefix. Konto goes in after the section's last key and
  // before the note, which is kept.
  EXPECT_EQ(content.rfind("[Datei]\r\nHauptdatei=Kr202401.dbf\r\nKonto=\r\n; note\r\n", 0), 0u);
}

TEST_F(Settings, RoundTrip) {
  util::ProgramValues values;
  values.journalFile = "kr201902.dbf";
  values.planFile = "kw201902.dbf";
  values.pageTop = -123;
  values.pageBottom = -2500;
  values.frameLines = "0";
  values.screenFont = "11";
  values.printerFont = "13";
  values.scale = 90;
  data::writeSettings(dataFolder(), values);
  util::ProgramValues again;
  data::readSettings(dataFolder(), again);
  EXPECT_EQ(again.journalFile, values.journalFile);
  EXPECT_EQ(again.planFile, values.planFile);
  EXPECT_EQ(again.pageTop, values.pageTop);
  EXPECT_EQ(again.pageBottom, values.pageBottom);
  EXPECT_EQ(again.frameLines, values.frameLines);
  EXPECT_EQ(again.screenFont, values.screenFont);
  EXPECT_EQ(again.printerFont, values.printerFont);
  EXPECT_EQ(again.scale, values.scale);
}

}  // namespace
