/*
 * Checks the list of years, the creation and opening of a year, and the editing of a plan's
 * header, working on real files in a DataFolder. The fixture creates pairs of a kr journal and a
 * kw plan, buildYearList turns them into text lines, and those lines are then handed to the
 * functions that number, create or open a year. The list is a snapshot, so it has to be built
 * after the pairs it should contain. New files are read back with Python and Perl libraries, so
 * the result does not depend on the program's own reader.
 */
#include "years/yearlist.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QFile>

#include "data/cp1252.h"
#include "dbase/paths.h"
#include "yearfixture.h"
#include "years/newyear.h"

namespace {

using testsupport::DataFolder;

// The lines hold Windows-1252 text, where ä is one byte, while the literals in this file are UTF-8
// with two, so they are converted before comparing.
std::vector<std::string> texts(const std::vector<years::YearLine>& lines) {
  std::vector<std::string> result;
  for (const auto& line : lines) result.push_back(data::cp1252ToUtf8(line.text));
  return result;
}

// Both the year and the number within it run downwards: 2024-01, 2023-02, 2023-01. Only the parish
// is put in capitals; place and deanery stay as entered.
TEST(YearList, NewestFirstTemplateNeverListed) {
  DataFolder folder;
  folder.createYear("2023", "St. Martin", "Brixen", "Eisacktal");
  folder.createYear("2023", "St. Martin", "Brixen", "Eisacktal");
  folder.createYear("2024", "Maria Hilf", "Bozen", "Bozen-Stadt");
  const auto lines = years::buildYearList(folder.values);
  EXPECT_EQ(texts(lines), (std::vector<std::string>{"2024-01 | MARIA HILF (Bozen) Bozen-Stadt (1 Einträge)",
                                                    "2023-02 | ST. MARTIN (Brixen) Eisacktal (1 Einträge)",
                                                    "2023-01 | ST. MARTIN (Brixen) Eisacktal (1 Einträge)"}));
  EXPECT_EQ(lines[1].year(), "2023");
  EXPECT_EQ(lines[1].sequence(), "02");
}

TEST(YearList, JournalWithoutPlanIsNotListed) {
  DataFolder folder;
  folder.createYear("2023");
  folder.createYear("2024");
  // The journal kr202401.dbf stays behind, so its presence alone must not produce a line.
  QFile::remove(QString::fromStdString(folder.file("kw202401.dbf")));
  const auto lines = years::buildYearList(folder.values);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].year(), "2023");
}

// The ö of the parish must become Ö, while the one in Völs stays small because the place is not
// changed.
TEST(YearList, UmlautsAreUpperCasedAsWindowsDoes) {
  DataFolder folder;
  folder.createYear("2024", "St. Jörgen", "Völs", "Ritten");
  const auto lines = years::buildYearList(folder.values);
  EXPECT_EQ(texts(lines)[0], "2024-01 | ST. JÖRGEN (Völs) Ritten (1 Einträge)");
}

// The next number follows the highest one: 09 and 01 give 10, and the gap from 02 to 08 is not
// filled. A year without lines starts at 1. In the literals the escape ends after E4, since g is
// not a hex digit.
TEST(NewYear, SequenceNumbers) {
  const auto line = [](const char* text) { return years::YearLine{text}; };
  const std::vector<years::YearLine> lines = {line("2023-09 | X () (0 Eintr\xE4ge)"),
                                              line("2023-01 | X () (0 Eintr\xE4ge)")};
  EXPECT_EQ(years::nextSequence(lines, "2023"), 10);
  EXPECT_EQ(years::nextSequence(lines, "2025"), 1);
}

TEST(NewYear, CreatesPairWithOneEntryAndTags) {
  DataFolder folder;
  folder.createYear("2023");
  folder.createYear("2023");
  const auto lines = years::buildYearList(folder.values);
  // The lines hold 2023-02 and 2023-01, so the new pair becomes 03, padded to two digits in the
  // file names.
  const auto made = years::createYear(folder.values, lines, "2023");
  ASSERT_TRUE(made);
  EXPECT_EQ(made->journalName(), "kr202303.dbf");
  EXPECT_EQ(made->planName(), "kw202303.dbf");
  const std::string today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")).toStdString();
  // Empty text fields come back as '' and empty number fields as None. The reader strips only
  // trailing blanks, so the two leading ones in '  PFAR' belong to the stored code.
  const std::string out = testsupport::runPython(
      "import dbfread\n"
      "t = dbfread.DBF('" +
      folder.file("kr202303.dbf") +
      "', load=True)\n"
      "for r in t.records: print(r['NUMMER'], r['DATUM'], repr(r['COD']), repr(r['TEXT']), r['EINNAHME'], "
      "r['EA'])\n"
      "p = dbfread.DBF('" +
      folder.file("kw202303.dbf") +
      "', load=True, encoding='cp1252')\n"
      "print(len(p.records) > 50, p.records[0]['COD'] == '  PFAR')\n");
  EXPECT_EQ(out, "1 " + today + " '' '' None None\nTrue True\n");
  // Opening a tag that is not in the index ends the script, so the names printed are exactly the
  // tags that could be opened: four for the journal, two for the plan.
  const std::string tags = testsupport::runPerl(
      "use XBase::Index; for my $t (qw(NUMMER COD DATUM CODD)) { my $i = XBase::Index->new(q{" +
      folder.file("kr202303.mdx") +
      "}, tag => $t) or die XBase::Index->errstr; print qq{$t\\n}; }"
      "for my $t (qw(COD K)) { XBase::Index->new(q{" +
      folder.file("kw202303.mdx") + "}, tag => $t) or die XBase::Index->errstr; print qq{$t\\n}; }");
  EXPECT_EQ(tags, "NUMMER\nCOD\nDATUM\nCODD\nCOD\nK\n");
}

TEST(NewYear, OpeningAListedYearNamesThePairWithCapitalK) {
  DataFolder folder;
  folder.createYear("2023");
  folder.createYear("2023");
  const auto lines = years::buildYearList(folder.values);
  // The first line is the newest, 2023-02. Opening it changes the settings passed in, and the
  // names there start with a capital K although createYear returns them in small letters.
  years::openListedYear(folder.values, lines[0]);
  EXPECT_EQ(folder.values.hauptdatei, "Kr202302.dbf");
  EXPECT_EQ(folder.values.kontodatei, "Kw202302.dbf");
}

TEST(NewYear, MissingTemplateIsReported) {
  DataFolder folder;
  QFile::remove(QString::fromStdString(folder.file("kw000000.dbf")));
  std::string missing;
  // Creation fails with an empty result, and the optional last argument receives the name of the
  // absent file.
  EXPECT_FALSE(years::createYear(folder.values, {}, "2024", &missing));
  EXPECT_EQ(missing, "kw000000.dbf");
}

TEST(HeaderEditor, SavesParishPlaceAndDeanery) {
  DataFolder folder;
  folder.createYear("2024", "Pfarrei", "Ort", "Dekanat");
  {
    // The block ends the first editor before the second opens the file, so the values below come
    // from disk and not from memory.
    years::HeaderEditor header(folder.file("kw202401.dbf"));
    EXPECT_EQ(header.text(), "Pfarrei");
    header.save("St. Michael", "Meran", "Burggrafenamt");
  }
  years::HeaderEditor again(folder.file("kw202401.dbf"));
  EXPECT_EQ(again.text(), "St. Michael");
  // The place is kept in texth and the deanery in texta, matching the argument order of save.
  EXPECT_EQ(again.texth(), "Meran");
  EXPECT_EQ(again.texta(), "Burggrafenamt");
}

}  // namespace
