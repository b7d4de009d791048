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
  std::string datenpfad() const { return dir.path().toStdString() + "/"; }
};

TEST_F(Settings, MissingFileGivesDefaults) {
  util::ProgramValues values;
  values.hauptdatei = "x";
  data::readSettings(datenpfad(), values);
  EXPECT_EQ(values.hauptdatei, "");
  EXPECT_EQ(values.kontodatei, "");
  EXPECT_EQ(values.seiteOben, -150);
  EXPECT_EQ(values.seiteUnten, -2700);
  EXPECT_EQ(values.grLinie, "1");
  EXPECT_EQ(values.bildschirmfont, "15");
  EXPECT_EQ(values.druckfont, "15");
  EXPECT_EQ(values.skala, 100);
}

TEST_F(Settings, EmptyValuesTakeDefaultsExceptFileNamesAndLines) {
  writeFile(datenpfad() + "kolv.INI",
            "[Datei]\r\nHauptdatei=\r\nKonto=\r\n[Drucker]\r\nSeite-oben=\r\nSeite-unten=\r\nGr_linie=\r\n"
            "[Font]\r\nBildschirmfont=\r\nDruckfont=\r\n[Graphik]\r\nSkala=\r\n");
  util::ProgramValues values;
  data::readSettings(datenpfad(), values);
  EXPECT_EQ(values.hauptdatei, "");
  EXPECT_EQ(values.seiteOben, -150);
  EXPECT_EQ(values.seiteUnten, -2700);
  EXPECT_EQ(values.grLinie, "");
  EXPECT_EQ(values.bildschirmfont, "15");
  EXPECT_EQ(values.druckfont, "15");
  EXPECT_EQ(values.skala, 100);
}

TEST_F(Settings, ReadsValuesFromAFileNamedInAnyCase) {
  writeFile(datenpfad() + "KOLV.ini",
            "[Datei]\r\nHauptdatei=Kr202302.dbf\r\nKonto=Kw202302.dbf\r\n[Drucker]\r\nSeite-oben=200\r\n"
            "Seite-unten=2600\r\nGr_linie=0\r\n[Font]\r\nBildschirmfont=12\r\nDruckfont=14\r\n[Graphik]"
            "\r\nSkala=120\r\n");
  util::ProgramValues values;
  data::readSettings(datenpfad(), values);
  EXPECT_EQ(values.hauptdatei, "Kr202302.dbf");
  EXPECT_EQ(values.kontodatei, "Kw202302.dbf");
  EXPECT_EQ(values.seiteOben, -200);
  EXPECT_EQ(values.seiteUnten, -2600);
  EXPECT_EQ(values.grLinie, "0");
  EXPECT_EQ(values.bildschirmfont, "12");
  EXPECT_EQ(values.druckfont, "14");
  EXPECT_EQ(values.skala, 120);
}

TEST_F(Settings, UnreadableNumbersTakeDefaults) {
  writeFile(datenpfad() + "kolv.INI", "[Drucker]\r\nSeite-oben=abc\r\n[Graphik]\r\nSkala=1,5\r\n");
  util::ProgramValues values;
  data::readSettings(datenpfad(), values);
  EXPECT_EQ(values.seiteOben, -150);
  EXPECT_EQ(values.skala, 100);
}

// The extremes of a whole number: the one whose negation does not fit is unreadable.
TEST_F(Settings, ExtremeMarginsNeverOverflow) {
  writeFile(datenpfad() + "kolv.INI", "[Drucker]\r\nSeite-oben=-2147483648\r\nSeite-unten=2147483647\r\n");
  util::ProgramValues values;
  data::readSettings(datenpfad(), values);
  EXPECT_EQ(values.seiteOben, -150);
  EXPECT_EQ(values.seiteUnten, -2147483647);
}

TEST_F(Settings, WritesKeysInTheirOrder) {
  util::ProgramValues values;
  values.hauptdatei = "kr202401.dbf";
  values.kontodatei = "kw202401.dbf";
  values.seiteOben = -200;
  data::writeSettings(datenpfad(), values);
  EXPECT_EQ(readFile(datenpfad() + "kolv.INI"),
            "[Datei]\r\nHauptdatei=kr202401.dbf\r\nKonto=kw202401.dbf\r\n"
            "[Drucker]\r\nSeite-oben=200\r\nSeite-unten=2700\r\nGr_linie=1\r\n"
            "[Graphik]\r\nSkala=100\r\n"
            "[Font]\r\nBildschirmfont=15\r\nDruckfont=15\r\n");
}

TEST_F(Settings, WriteUpdatesTheExistingFileWhateverItsCase) {
  writeFile(datenpfad() + "KOLV.INI", "[Datei]\r\nHauptdatei=old.dbf\r\n; note\r\n");
  util::ProgramValues values;
  data::readSettings(datenpfad(), values);
  values.hauptdatei = "Kr202401.dbf";
  data::writeSettings(datenpfad(), values);
  EXPECT_FALSE(QFile::exists(dir.filePath("kolv.INI")));
  const std::string content = readFile(datenpfad() + "KOLV.INI");
  EXPECT_EQ(content.rfind("[Datei]\r\nHauptdatei=Kr202401.dbf\r\nKonto=\r\n; note\r\n", 0), 0u);
}

TEST_F(Settings, RoundTrip) {
  util::ProgramValues values;
  values.hauptdatei = "kr201902.dbf";
  values.kontodatei = "kw201902.dbf";
  values.seiteOben = -123;
  values.seiteUnten = -2500;
  values.grLinie = "0";
  values.bildschirmfont = "11";
  values.druckfont = "13";
  values.skala = 90;
  data::writeSettings(datenpfad(), values);
  util::ProgramValues again;
  data::readSettings(datenpfad(), again);
  EXPECT_EQ(again.hauptdatei, values.hauptdatei);
  EXPECT_EQ(again.kontodatei, values.kontodatei);
  EXPECT_EQ(again.seiteOben, values.seiteOben);
  EXPECT_EQ(again.seiteUnten, values.seiteUnten);
  EXPECT_EQ(again.grLinie, values.grLinie);
  EXPECT_EQ(again.bildschirmfont, values.bildschirmfont);
  EXPECT_EQ(again.druckfont, values.druckfont);
  EXPECT_EQ(again.skala, values.skala);
}

}  // namespace
