/*
 * Tests the list of years, the creation of a new year, the opening of a listed one and the editing
 * of a plan's header. Each case works in its own DataFolder, and the file names there decide which
 * numbers are taken. A year is a pair of files, journal kr and plan kw, which share the year and a
 * two-digit sequence. Created pairs are checked through the returned names and also by reading the
 * files with Python's dbfread and Perl's XBase::Index, so the result does not rest on this
 * program's own reader.
 */
#include "core/years/yearlist.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFile>

#include "core/data/cp1252.h"
#include "core/years/error.h"
#include "core/years/newyear.h"
#include "dbase/paths.h"
#include "support/yearfixture.h"

namespace {

using testsupport::DataFolder;

// Line texts are held in cp1252, while the literals in this source are UTF-8. Without the
// conversion each text with an umlaut, such as "Einträge", would compare unequal.
std::vector<std::string> texts(const std::vector<years::YearLine>& lines) {
  std::vector<std::string> result;
  for (const auto& line : lines) result.push_back(data::cp1252ToUtf8(line.text));
  return result;
}

// The order is descending by year and then by sequence, so 2023-02 stands before 2023-01.
// Comparing the whole vector also shows that nothing else in the folder makes a line.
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
  // The journal kr202401.dbf stays behind, so 2024 drops out for want of its plan alone.
  QFile::remove(QString::fromStdString(folder.file("kw202401.dbf")));
  const auto lines = years::buildYearList(folder.values);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].year(), "2023");
}

TEST(YearList, UmlautsAreUpperCasedAsWindowsDoes) {
  DataFolder folder;
  // In cp1252 ö is 0xF6 and Ö is 0xD6, so upper-casing ASCII letters alone would leave the parish
  // as "JöRGEN". The place keeps its spelling: "Völs" comes out unchanged.
  folder.createYear("2024", "St. Jörgen", "Völs", "Ritten");
  const auto lines = years::buildYearList(folder.values);
  EXPECT_EQ(texts(lines)[0], "2024-01 | ST. JÖRGEN (Völs) Ritten (1 Einträge)");
}

// Every kr/kw file of the year holds its number, listed or not, in any case of letters.
TEST(NewYear, SequenceNumbersCountEveryFileOfTheYear) {
  DataFolder folder;
  // The files are empty, so only their names can count. They mix capitals, an index without its
  // table, another year and a sequence that is not a number.
  for (const char* name : {"kr202309.dbf", "KW202301.DBF", "kr202311.mdx", "kw202212.dbf", "kr2023ab.dbf"}) {
    QFile file(QString::fromStdString(folder.file(name)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  // The next number is the highest one plus 1, and gaps are not filled. For 2023 the numbers 09,
  // 01 and 11 are taken and "ab" adds nothing, which gives 12 although 02 is free. 2022 has only
  // 12, giving 13, and a year without files starts at 1.
  EXPECT_EQ(years::nextSequence(folder.values.dataFolder, "2023"), 12);
  EXPECT_EQ(years::nextSequence(folder.values.dataFolder, "2022"), 13);
  EXPECT_EQ(years::nextSequence(folder.values.dataFolder, "2025"), 1);
}

// QDir sorts by name by default, so two calls on an unchanged folder give equal vectors.
std::vector<std::string> folderFiles(const DataFolder& folder) {
  std::vector<std::string> names;
  for (const QString& name : QDir(QString::fromStdString(folder.values.dataFolder)).entryList(QDir::Files))
    names.push_back(name.toStdString());
  return names;
}

// A year that is not four digits, a year with 99 pairs and a journal without its plan: refused
// with a German message, nothing created and nothing replaced.
TEST(NewYear, RefusedYearsCreateAndReplaceNothing) {
  DataFolder folder;
  folder.createYear("2023");
  // A journal whose plan is gone is not listed, but keeps its name.
  QFile::remove(QString::fromStdString(folder.file("kw202301.dbf")));
  QFile::remove(QString::fromStdString(folder.file("kw202301.mdx")));
  // kr202301.dbf alone still holds number 01, so the new pair must take 02.
  const auto made = years::createYear(folder.values, "2023");
  ASSERT_TRUE(made);
  EXPECT_EQ(made->journalName(), "kr202302.dbf");

  {
    // With 99 taken the next number would be 100, which does not fit the two digits of the file
    // name.
    QFile full(QString::fromStdString(folder.file("kr202499.dbf")));
    ASSERT_TRUE(full.open(QIODevice::WriteOnly));
  }
  const std::vector<std::string> before = folderFiles(folder);
  // The first five are malformed by length or content. "2024" is well formed and fails only
  // because its numbers are used up, hence the different error code below.
  for (const char* year : {"23", "202", "20245", "abcd", "", "2024"}) {
    SCOPED_TRACE(year);
    try {
      years::createYear(folder.values, year);
      ADD_FAILURE() << "created";
    } catch (const years::Error& e) {
      EXPECT_EQ(e.code(), std::string(year) == "2024" ? years::ErrorCode::NoFreeName : years::ErrorCode::BadYear);
      EXPECT_FALSE(std::string(e.what()).empty());
    }
    // Compared after each year, so a stray file is reported under the year that left it.
    EXPECT_EQ(folderFiles(folder), before);
  }
}

TEST(NewYear, CreatesPairWithOneEntryAndTags) {
  DataFolder folder;
  folder.createYear("2023");
  folder.createYear("2023");
  const auto made = years::createYear(folder.values, "2023");
  ASSERT_TRUE(made);
  EXPECT_EQ(made->journalName(), "kr202303.dbf");
  EXPECT_EQ(made->planName(), "kw202303.dbf");
  const std::string today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")).toStdString();
  // The script prints one line for each journal record, so the exact comparison also proves that
  // there is just one. Empty number fields come out as None and empty texts as ''. The plan must
  // hold more than 50 accounts and keep the leading spaces of its first code.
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
  // A tag that cannot be opened ends the script before its name is printed, so the output lists
  // just the tags that XBase::Index accepts.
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
  // Opening stores the file names in the settings values. They start with a capital K, unlike the
  // all lower-case names that createYear returns.
  years::openListedYear(folder.values, lines[0]);
  EXPECT_EQ(folder.values.journalFile, "Kr202302.dbf");
  EXPECT_EQ(folder.values.planFile, "Kw202302.dbf");
}

TEST(NewYear, MissingTemplateIsReported) {
  DataFolder folder;
  QFile::remove(QString::fromStdString(folder.file("kw000000.dbf")));
  std::string missing;
  // A missing template does not throw, unlike a refused year: the result is empty and the file's
  // name comes back through the last argument.
  EXPECT_FALSE(years::createYear(folder.values, "2024", &missing));
  EXPECT_EQ(missing, "kw000000.dbf");
}

TEST(HeaderEditor, SavesParishPlaceAndDeanery) {
  DataFolder folder;
  folder.createYear("2024", "Pfarrei", "Ort", "Dekanat");
  {
    years::HeaderEditor header(folder.file("kw202401.dbf"));
    EXPECT_EQ(header.text(), "Pfarrei");
    header.save("St. Michael", "Meran", "Burggrafenamt");
  }
  // The first editor is gone by now, so these values must come from the file and not from its
  // memory.
  years::HeaderEditor again(folder.file("kw202401.dbf"));
  EXPECT_EQ(again.text(), "St. Michael");
  EXPECT_EQ(again.texth(), "Meran");
  EXPECT_EQ(again.texta(), "Burggrafenamt");
}

}  // namespace
