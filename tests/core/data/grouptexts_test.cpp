/*
 * Exercises restoreGroupTexts, which carries the text of a main group into the TEXTH field of its
 * sub groups. Each test builds a small plan on disk, runs the function and reads the plan back or
 * compares file bytes. Where nothing has to change, the file must stay identical to the byte.
 */
#include "core/data/grouptexts.h"

#include <gtest/gtest.h>

#include "dbase/table.h"
#include "support/datafixture.h"

namespace {

using datatest::row;
using datatest::TempDir;

// The texts are Windows-1252 bytes. Equal texthBefore and texthAfter mean more than an equal
// field: the test then demands an untouched file.
struct Case {
  const char* name;
  char kind;
  std::string_view mainText;
  std::string_view texthBefore;
  std::string_view texthAfter;
};

class Gruppentexte : public ::testing::TestWithParam<Case> {};

TEST_P(Gruppentexte, SubGroupTexthFollowsMainGroupText) {
  const Case& c = GetParam();
  const std::string k(1, c.kind);
  TempDir dir;
  // The second main group and the header are controls: they show that only sub groups with the
  // same kind and main group digits are changed.
  const std::string path = datatest::makePlan(
      dir, "kw202401.dbf",
      {row("  PFAR", "Pfarrei", "Ort\xA0\xA0", "Dekanat"), row(" " + k + "0101", "Erste", c.texthBefore),
       row(" " + k + "0102", "Zweite", c.texthBefore), row(" " + k + "0201", "Andere", "Fremd"),
       row("H" + k + "0100", c.mainText, c.mainText), row("H" + k + "0200", "Fremd", "Fremd")});
  const std::string before = datatest::fileBytes(path);

  data::restoreGroupTexts(path);

  const auto plan = datatest::planInCodeOrder(path);
  EXPECT_EQ(datatest::findCode(plan, " " + k + "0101").texth, c.texthAfter);
  EXPECT_EQ(datatest::findCode(plan, " " + k + "0102").texth, c.texthAfter);
  EXPECT_EQ(datatest::findCode(plan, " " + k + "0201").texth, "Fremd");
  EXPECT_EQ(datatest::findCode(plan, "  PFAR").texth, "Ort\xA0\xA0");
  if (c.texthAfter == c.texthBefore) {
    EXPECT_EQ(datatest::fileBytes(path), before) << "nothing to change";
  }

  const std::string once = datatest::fileBytes(path);
  data::restoreGroupTexts(path);
  EXPECT_EQ(datatest::fileBytes(path), once) << "a second run changes nothing";
}

// The stored text is cut at its first no-break space before comparing: "Kirche\xA0und Turm" counts
// as "Kirche" and stays, "Kir\xA0che" counts as "Kir" and is replaced. The main text only loses
// its no-break spaces, so "Bank\xA0konto" becomes "Bankkonto". Kind V is left out altogether.
INSTANTIATE_TEST_SUITE_P(
    Cases, Gruppentexte,
    ::testing::Values(
        Case{"ChangedMainText", 'A', "Verwaltung", "Alter Text", "Verwaltung"},
        Case{"Equal", 'A', "Verwaltung", "Verwaltung", "Verwaltung"},
        Case{"TrailingNoBreakSpaces", 'A', "Verwaltung", "Verwaltung\xA0\xA0", "Verwaltung\xA0\xA0"},
        Case{"NoBreakSpaceInTheMiddleCutsEqualPrefix", 'E', "Kirche", "Kirche\xA0und Turm",
             "Kirche\xA0und Turm"},
        Case{"NoBreakSpaceInTheMiddleCutsOtherPrefix", 'E', "Kirche",
             "Kir\xA0"
             "che",
             "Kirche"},
        Case{"NoBreakSpaceDeletedFromMainText", 'C', "Bank\xA0konto", "Bankkonto", "Bankkonto"},
        Case{"NoBreakSpaceDeletedFromMainTextReplaces", 'C', "Bank\xA0konto", "Alt", "Bankkonto"},
        Case{"CaseCounts", 'P', "Darlehen", "DARLEHEN", "Darlehen"},
        Case{"KindVKeepsItsTexts", 'V',
             "\xDC"
             "bertrag Vorjahr",
             "Eigener Text", "Eigener Text"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GruppentexteOnTable, WorksOnAnOpenTable) {
  TempDir dir;
  const std::string path = datatest::makePlan(
      dir, "kw202401.dbf", {row("  PFAR", "P"), row(" A0101", "a", "alt"), row("HA0100", "neu", "neu")});
  // The exclusive opening is passed on as a temporary, so the test keeps no hold on the table when
  // planInCodeOrder reads it.
  data::restoreGroupTexts(dbase::Table::open(path, dbase::OpenMode::Exclusive));
  EXPECT_EQ(datatest::findCode(datatest::planInCodeOrder(path), " A0101").texth, "neu");
}

}  // namespace

namespace {

// Without digits, "HA" would shorten to the prefix " A", which fits every sub group of kind A.
// Such a record must not spread its text.
TEST(GruppentexteOnTable, MainGroupRecordWithoutGroupDigitsChangesNoSubGroup) {
  TempDir dir;
  const std::string path = datatest::makePlan(
      dir, "kw202401.dbf",
      {row("  PFAR", "P"), row(" A0101", "a", "Eigen"), row(" E0101", "e", "Eigen"), row("HA", "Kaputt")});
  const std::string before = datatest::fileBytes(path);
  data::restoreGroupTexts(path);
  EXPECT_EQ(datatest::fileBytes(path), before);
}

}  // namespace
