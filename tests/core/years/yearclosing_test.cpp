// Year closing and carry-forward: the entries computed, the three modes on real year files read
// back by dbfread and Perl XBase, refusals, a failure half way, and the automatic backups.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>

#include "core/data/cp1252.h"
#include "core/statement/balance.h"
#include "core/util/scriptedprompter.h"
#include "core/years/yearclosing.h"
#include "core/years/yearlist.h"
#include "core/years/error.h"
#include "dbase/paths.h"
#include "dbase/table.h"
#include "support/printfixture.h"
#include "support/statementfixture.h"

namespace {

namespace fs = std::filesystem;
using printtest::entry;
using years::CarryResult;
using years::UpdateCheck;
using Outcome = CarryResult::Outcome;

// The literals in this file are UTF-8, while the tables hold cp1252. There a character is one
// byte, so lengths and positions count characters.
std::string cp(const char* utf8) { return data::utf8ToCp1252(utf8); }

// An entry as the dbfread helper prints it.
std::string row(const data::JournalEntry& e) {
  // Cents to units with two decimals: 2345 gives "23.45" and 5 gives "0.05". The zero is put in by
  // hand for a remainder below 10. Amounts are expected to be zero or more.
  const auto amount = [](int64_t cents) {
    return std::to_string(cents / 100) + "." + (cents % 100 < 10 ? "0" : "") + std::to_string(cents % 100);
  };
  return std::to_string(e.nummer) + "|" + (e.datum ? e.datum->toDbf() : "") + "|" + e.cod + "|" + e.codd +
         "|" + data::cp1252ToUtf8(e.text) + "|" + amount(e.einnahme) + "|" + amount(e.ausgabe) + "|" +
         std::to_string(e.ea) + "|" + std::to_string(e.eroeffnung);
}

// Keeps the order of the entries, so comparing two such lists also checks the order.
std::vector<std::string> rows(const data::Entries& entries) {
  std::vector<std::string> out;
  for (const auto& e : entries) out.push_back(row(e));
  return out;
}

// ---- pieces -------------------------------------------------------------------------------

TEST(CarryText, YearSequenceAndAccountTextCutTo63Characters) {
  const struct {
    const char* account;
    const char* expected;
  } cases[] = {
      {"Raiffeisenkasse", "Übertrag:2023/01 - Raiffeisenkasse"},
      {"", "Übertrag:2023/01 - "},
      {"Darlehen der Raiffeisenkasse Brixen für die Kirchendachsanierung",
       "Übertrag:2023/01 - Darlehen der Raiffeisenkasse Brixen für die "},
  };
  for (const auto& c : cases) {
    // "Übertrag:2023/01 - " takes 19 of the 63 characters and leaves 44 for the account text. The
    // third case has more than that and is cut after "für die ", whose trailing blank is the 44th.
    const std::string text = years::carryText("2023", "01", cp(c.account));
    EXPECT_EQ(data::cp1252ToUtf8(text), c.expected);
    EXPECT_LE(text.size(), 63u);
  }
  // 80 letters are cut to 44, and 19 + 44 gives exactly 63.
  EXPECT_EQ(years::carryText("2023", "01", std::string(80, 'x')).size(), 63u);
}

TEST(CarryText, TheSourceYearIsReadBackFromCharacters10To16) {
  // Characters 10 to 13 are taken as the year and 15 and 16 as the number; character 14, the
  // slash, is skipped. "Anfangsbestand Bank" has "stan" and " B" there, which gives "krstan
  // B.dbf". A text that is too short simply gives less.
  const struct {
    const char* text;
    const char* name;
    bool usable;
  } cases[] = {
      {"Übertrag:2023/01 - Raiffeisenkasse", "kr202301.dbf", true},
      {"Übertrag:2019/07", "kr201907.dbf", true},
      {"Anfangsbestand Bank", "krstan B.dbf", false},
      {"Übertrag:../../x", "kr.././x.dbf", false},
      {"Ü", "kr.dbf", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(years::nameFromText(cp(c.text)), c.name) << c.text;
    // The name is built from any text, because a message may have to quote it. Only a name that
    // has the form of a year's journal is handed on as a source, so text like "../" never becomes
    // a path to open.
    EXPECT_EQ(years::sourceJournalNamedIn(cp(c.text)).has_value(), c.usable) << c.text;
  }
}

TEST(CarryNumbers, SmallestFreeNumberAboveThePrevious) {
  std::vector<int64_t> oneToForty;
  // A run without gaps: the new numbers can only follow after 40.
  for (int64_t n = 1; n <= 40; ++n) oneToForty.push_back(n);
  const struct {
    std::vector<int64_t> used;
    std::vector<int64_t> expected;
  } cases[] = {
      {{}, {1, 2, 3, 4}},           {oneToForty, {41, 42, 43, 44}}, {{1, 2, 5}, {3, 4, 6, 7}},
      {{5, 3, 1, 1}, {2, 4, 6, 7}}, {{-3, 0, 2}, {1, 3, 4, 5}},
  };
  for (const auto& c : cases) {
    data::Entries entries(4);
    // The used numbers may be unsorted, repeated, zero or negative; the count still starts at 1.
    // For -3, 0 and 2 the result is 1, 3, 4, 5.
    years::numberEntries(entries, c.used);
    std::vector<int64_t> got;
    for (const auto& e : entries) got.push_back(e.nummer);
    EXPECT_EQ(got, c.expected);
  }
}

TEST(CarryEntries, OnePerAccountWithABalanceInTheOrderOfTheThreeSelections) {
  const data::PlanLookup plan(stmttest::planRecords());
  // An entry counts for both of its codes with the same sign, but only once when both are the
  // same. C0201 gets 1500 - 400 - 700 - 1000 = -600, and P0201 gets 5000 - 1000 = 4000. The E and
  // A codes are not carried forward.
  const data::Entries source = {
      entry(1, "01.01.2023", " P0201", " P0201", "Darlehen", 500000, 0, 2),  // liability, income
      entry(2, "02.01.2023", " E0101", " C0201", "Sammlung", 150000, 0),
      entry(3, "03.01.2023", " A0101", " C0201", "Kerzen", 0, 40000),
      entry(4, "04.01.2023", " E0101", " C0101", "Opfer", 2500, 0),
      entry(5, "05.01.2023", " A0101", " C0101", "Blumen", 0, 2500),     // C0101: 0, no entry
      entry(6, "06.01.2023", " C0501", " C0102", "Anleihe", 0, 30000),   // C0102 -300, C0501 -300
      entry(7, "07.01.2023", " P0101", " C0201", "Tilgung", 0, 70000),   // P0101 -700
      entry(8, "08.01.2023", " P0201", " C0201", "Tilgung", 0, 100000),  // P0201 4000, C0201 -600
      entry(9, "09.01.2023", " C0301", " C0301", "Post", 1000, 0, 2),    // not in the plan
      entry(10, "10.01.2023", " E0101", " C0102", "x", 10, 0),
      entry(11, "10.01.2023", " E0101", " C0102", "y", 20, 0),
      entry(12, "10.01.2023", " A0101", " C0102", "z", 0, 30),  // 0,10 + 0,20 - 0,30 adds nothing
  };
  const data::Entries got = years::carryForwardEntries(source, plan, "2023", "01", 2024);
  // A positive balance becomes an income with kind 2, a negative one an expense with kind 1 and
  // the amount without its sign. The number is still 0 here, since free numbers depend on the
  // target year. The last field, 2, marks an opening entry.
  EXPECT_EQ(rows(got),
            (std::vector<std::string>{
                "0|20240101| C0102| C0102|Übertrag:2023/01 - Nebenkassa|0.00|300.00|1|2",
                "0|20240101| C0201| C0201|Übertrag:2023/01 - Raiffeisenkasse|0.00|600.00|1|2",
                // no plan record C0301: the text of the next code, C0501
                "0|20240101| C0301| C0301|Übertrag:2023/01 - Staatsanleihen|10.00|0.00|2|2",
                "0|20240101| C0501| C0501|Übertrag:2023/01 - Staatsanleihen|0.00|300.00|1|2",
                "0|20240101| P0101| P0101|Übertrag:2023/01 - Hypothek Pfarrhaus|0.00|700.00|1|2",
                "0|20240101| P0201| P0201|Übertrag:2023/01 - Darlehen Raiffeisenkasse|4000.00|0.00|2|2",
            }));
}

TEST(CarryEntries, CashAccount1500Less400Gives1100Income) {
  const data::PlanLookup plan(stmttest::planRecords());
  const data::Entries got =
      years::carryForwardEntries({entry(1, "02.03.2023", " E0101", " C0201", "a", 150000, 0),
                                  entry(2, "03.03.2023", " A0101", " C0201", "b", 0, 40000),
                                  entry(3, "04.03.2023", " E0101", " C0101", "c", 7000, 0),
                                  entry(4, "05.03.2023", " A0101", " C0101", "d", 0, 7000)},
                                 plan, "2023", "01", 2024);
  // C0201 has 1500.00 - 400.00 = 1100.00. C0101 has 70.00 in and 70.00 out, so it gets no entry.
  EXPECT_EQ(rows(got), (std::vector<std::string>{
                           "0|20240101| C0201| C0201|Übertrag:2023/01 - Raiffeisenkasse|1100.00|0.00|2|2"}));
}

// ---- runs on year files ----------------------------------------------------------------------

class YearClosing : public ::testing::Test {
 protected:
  // Finds the file whatever the letter case of its name, so the tests need not know how a new
  // year's files are spelled.
  std::string path(const std::string& name) const {
    return dbase::resolveCaseInsensitive(folder.values.dataFolder, name);
  }
  bool exists(const std::string& name) const { return dbase::fileExists(path(name)); }
  // Builds the list from the folder on every call, so a year written or created a moment ago is
  // found. If there is none, the test is marked as failed but goes on with a line that holds only
  // the text.
  years::YearLine line(const std::string& yyyyDashNn) {
    for (const auto& l : years::buildYearList(folder.values))
      if (l.text.starts_with(yyyyDashNn)) return l;
    ADD_FAILURE() << "no year line " << yyyyDashNn;
    return years::YearLine{yyyyDashNn};
  }
  // One string for each row as dbfread reads it, in the form that row() produces. The journal is
  // thus checked by a reader that shares no code with the one that wrote it.
  std::vector<std::string> journal(const std::string& name) const {
    std::vector<std::string> out;
    std::istringstream in(stmttest::dbfreadJournal(path(name)));
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
  }
  std::string bytes(const std::string& name) const { return stmttest::fileBytes(path(name)); }
  QStringList messages() const { return prompter.texts(); }

  // gtest builds a new fixture object for each test, so every test starts with its own folder and
  // no messages.
  testsupport::DataFolder folder;
  util::ScriptedPrompter prompter;
};

// The balances behind carriedRows(): C0201 has 1000 + 1500 - 400 - 500 + 3000 = 4600.00, C0101 has
// 123.45 - 23.45 = 100.00. C0501 ends at -500.00, P0101 at -23.45 and P0201 at 3000.00. V0101 is
// not carried.
const data::Entries& sourceYear() {
  static const data::Entries entries = {
      entry(1, "01.01.2023", " V0101", " C0201", "Übertrag:2022/01 - Raiffeisenkasse", 100000, 0, 2),
      entry(2, "02.01.2023", " E0101", " C0201", "Sammlung", 150000, 0),
      entry(3, "03.01.2023", " A0101", " C0201", "Kerzen", 0, 40000),
      entry(4, "04.01.2023", " E0101", " C0101", "Opfer", 12345, 0),
      entry(5, "05.01.2023", " C0501", " C0201", "Anleihe", 0, 50000),
      entry(6, "06.01.2023", " P0201", " C0201", "Darlehen", 300000, 0),
      entry(7, "07.01.2023", " P0101", " C0101", "Tilgung", 0, 2345),
  };
  return entries;
}

// The rows for a target without entries of its own, hence the numbers 1 to 5. Tests with a filled
// target exchange the numbers through withNumbers().
const std::vector<std::string>& carriedRows() {
  static const std::vector<std::string> expected = {
      "1|20240101| C0101| C0101|Übertrag:2023/01 - Hauptkassa|100.00|0.00|2|2",
      "2|20240101| C0201| C0201|Übertrag:2023/01 - Raiffeisenkasse|4600.00|0.00|2|2",
      "3|20240101| C0501| C0501|Übertrag:2023/01 - Staatsanleihen|0.00|500.00|1|2",
      "4|20240101| P0101| P0101|Übertrag:2023/01 - Hypothek Pfarrhaus|0.00|23.45|1|2",
      "5|20240101| P0201| P0201|Übertrag:2023/01 - Darlehen Raiffeisenkasse|3000.00|0.00|2|2",
  };
  return expected;
}

TEST_F(YearClosing, Mode0OpensTheNextYearWithTheBalancesAndACopyOfThePlan) {
  stmttest::writeYear(folder, "202301", sourceYear());
  const CarryResult result = years::closeYearAndOpenNext(folder.values, line("2023-01"), prompter);
  // The messages are printed on failure because they hold the reason the user would be given.
  ASSERT_EQ(result.outcome, Outcome::Done) << messages().join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(result.targetJournal, "kr202401.dbf");
  EXPECT_EQ(result.entriesWritten, 5u);
  EXPECT_TRUE(messages().isEmpty());

  EXPECT_EQ(journal("kr202401.dbf"), carriedRows());
  // The records are compared, not the files, because the new plan only has to say the same as the
  // old one.
  EXPECT_EQ(data::PlanLookup::load(path("kw202401.dbf")).records(),
            data::PlanLookup::load(path("kw202301.dbf")).records());
  // Both lists are loaded: five live rows and no deleted ones, so nothing from the template is
  // left over in the new journal. In the plan the code with two leading blanks sorts first, since
  // a blank comes before any letter.
  EXPECT_EQ(testsupport::runPython("import dbfread\n"
                                   "t = dbfread.DBF('" +
                                   path("kr202401.dbf") +
                                   "', load=True)\n"
                                   "print(len(t.records), len(t.deleted))\n"
                                   "p = dbfread.DBF('" +
                                   path("kw202401.dbf") +
                                   "', load=True, encoding='cp1252')\n"
                                   "print(sorted(r['COD'] for r in p.records)[0], p.records[0]['TEXT'])\n"),
            "5 0\n  PFAR St. Martin\n");
  // Perl XBase walks every tag of both new tables and finds every row.
  const std::string walk = testsupport::runPerl(
      "use XBase::Index; sub walk { my ($f, @tags) = @_; for my $t (@tags) { my $i = XBase::Index->new($f, "
      "tag => "
      "$t) or die XBase::Index->errstr; $i->prepare_select; my $n = 0; while (my ($k, $r) = $i->fetch) { "
      "$n++ } "
      "print qq{$t $n\\n}; } }"
      "walk(q{" +
      path("kr202401.mdx") +
      "}, qw(NUMMER COD DATUM CODD));"
      "walk(q{" +
      path("kw202401.mdx") + "}, qw(COD K));");
  // A tag that lacks a row or lists one twice gives another count than the number of plan records.
  const size_t planRows = stmttest::planRecords().size();
  EXPECT_EQ(walk, "NUMMER 5\nCOD 5\nDATUM 5\nCODD 5\nCOD " + std::to_string(planRows) + "\nK " +
                      std::to_string(planRows) + "\n");

  // The new year opens with what the old one closed with.
  const statement::Balance before = statement::computeBalance(path("kr202301.dbf"), path("kw202301.dbf"));
  const statement::Balance after = statement::computeBalance(path("kr202401.dbf"), path("kw202401.dbf"));
  EXPECT_EQ(after.netWorth().opening, before.netWorth().closing);
  EXPECT_EQ(after.liquidTotal.opening, before.liquidTotal.closing);
  EXPECT_EQ(after.bankBalances().opening, before.bankBalances().closing);
  // The new year holds nothing but opening entries, so nothing has changed in it yet.
  EXPECT_EQ(after.changeFromPreviousYear(), 0);
  // The loop uses one index for both lists, so their lengths must agree before it runs.
  ASSERT_EQ(after.liabilities.size(), before.liabilities.size());
  for (size_t i = 0; i < after.liabilities.size(); ++i)
    EXPECT_EQ(after.liabilities[i].net().opening, before.liabilities[i].net().closing);
}

TEST_F(YearClosing, Mode0NextToAnExistingYearTakesTheNextSequenceAndTheSourcePlan) {
  stmttest::writeYear(folder, "202301", sourceYear());
  // The existing year gets another parish name and place. That way the copied plan shows which of
  // the two years it came from.
  auto otherPlan = stmttest::planRecords();
  otherPlan[0].text = "St. Georg";
  otherPlan[0].texth = "Bruneck";
  stmttest::writeYear(folder, "202401", {entry(1, "02.01.2024", " E0101", " C0201", "x", 100, 0)}, otherPlan);
  const std::string before = bytes("kr202401.dbf");
  const CarryResult result = years::closeYearAndOpenNext(folder.values, line("2023-01"), prompter);
  ASSERT_EQ(result.outcome, Outcome::Done);
  // 202401 is in use, so the new year gets the next sequence number and the existing one is left
  // alone.
  EXPECT_EQ(result.targetJournal, "kr202402.dbf");
  EXPECT_EQ(journal("kr202402.dbf"), carriedRows());
  const auto copied = data::PlanLookup::load(path("kw202402.dbf"));
  EXPECT_EQ(copied.records(), data::PlanLookup::load(path("kw202301.dbf")).records());
  EXPECT_EQ(copied.headerRecord()->text, "St. Martin");
  EXPECT_EQ(bytes("kr202401.dbf"), before);
  // The source, the year that was there and the new one.
  EXPECT_EQ(years::buildYearList(folder.values).size(), 3u);
}

TEST_F(YearClosing, Mode0PassesOverAJournalWithoutItsPlan) {
  stmttest::writeYear(folder, "202301", sourceYear());
  // Writes the journal alone, without a plan beside it.
  data::writeJournalTable(folder.file("kr202401.dbf"),
                           {entry(1, "02.01.2024", " E0101", " C0201", "x", 100, 0)}, true);
  const std::string before = bytes("kr202401.dbf");
  ASSERT_EQ(years::buildYearList(folder.values).size(), 1u);  // kr202401 has no plan: not listed
  const CarryResult result = years::closeYearAndOpenNext(folder.values, line("2023-01"), prompter);
  ASSERT_EQ(result.outcome, Outcome::Done);
  // The number is chosen by the files in the folder, not by the list of years. Going by the list,
  // 202401 would look free and its journal would be overwritten.
  EXPECT_EQ(result.targetJournal, "kr202402.dbf");
  EXPECT_EQ(bytes("kr202401.dbf"), before);
  // The journal left alone must not be completed with a plan either, or it would turn up in the
  // list as a year.
  EXPECT_FALSE(exists("kw202401.dbf"));
  EXPECT_EQ(journal("kr202402.dbf"), carriedRows());
}

TEST_F(YearClosing, Mode0WithoutTemplateSaysSoAndCreatesNothing) {
  stmttest::writeYear(folder, "202301", sourceYear());
  // The plan's template is missing while the journal's is still there, so a journal created before
  // the check would be noticed below.
  QFile::remove(QString::fromStdString(folder.file("kw000000.dbf")));
  const CarryResult result = years::closeYearAndOpenNext(folder.values, line("2023-01"), prompter);
  EXPECT_EQ(result.outcome, Outcome::TemplateMissing);
  EXPECT_FALSE(exists("kr202401.dbf"));
  ASSERT_EQ(messages().size(), 1);
  EXPECT_TRUE(messages()[0].contains(QStringLiteral("KW000000.DBF")));
}

// A target that already carries entries 1 to 40 except 7; opening entries typed by hand and
// those of an earlier carry-forward are both replaced.
data::Entries targetYear() {
  data::Entries entries;
  entries.push_back(
      entry(2, "01.01.2024", " C0201", " C0201", "Übertrag:2023/01 - Raiffeisenkasse", 99900, 0, 2));
  // C0401 has no balance in the source year. Its entry must disappear without being replaced by a
  // new one.
  entries.push_back(entry(5, "01.01.2024", " C0401", " C0401", "Anfangsbestand Sparbuch", 5000, 0, 2));
  // 2 and 5 are the opening entries above, and 7 stays free as a gap for the numbering to fill.
  for (int n = 1; n <= 40; ++n)
    if (n != 2 && n != 5 && n != 7)
      entries.push_back(entry(n, "03.02.2024", " E0101", " C0101", "Opfer", 1000, 0));
  return entries;
}

// The 37 rows of targetYear() that are no opening entries. A carry-forward must leave them as they
// are and in this order.
std::vector<std::string> ordinaryRows() {
  std::vector<std::string> out;
  for (int n = 1; n <= 40; ++n)
    if (n != 2 && n != 5 && n != 7)
      out.push_back(std::to_string(n) + "|20240203| E0101| C0101|Opfer|10.00|0.00|2|0");
  return out;
}

// Exchanges the part before the first bar, the number, and keeps the rest of the row. There must
// be at least as many numbers as rows.
std::vector<std::string> withNumbers(std::vector<std::string> carried, const std::vector<int>& numbers) {
  for (size_t i = 0; i < carried.size(); ++i)
    carried[i] = std::to_string(numbers[i]) + carried[i].substr(carried[i].find('|'));
  return carried;
}

TEST_F(YearClosing, Mode1TwiceLeavesOneSetAndBacksTheTargetUpFirst) {
  stmttest::writeYear(folder, "202301", sourceYear());
  stmttest::writeYear(folder, "202401", targetYear());
  const std::string before = bytes("kr202401.dbf");

  const UpdateCheck check = years::checkCarryForward(folder.values, line("2024-01"), prompter);
  // The first opening entry names 2023/01 and that year exists, so the source is known without
  // asking the user.
  ASSERT_EQ(check.result, UpdateCheck::Result::UpdateFromSource);
  EXPECT_EQ(check.sourceJournal, "kr202301.dbf");
  std::vector<std::string> expected = ordinaryRows();
  // Removing the opening entries frees 2 and 5, and 7 was free already; after 40 the numbers go on
  // with 41 and 42. The new rows come after the ordinary ones, although some of their numbers are
  // lower.
  for (const auto& r : withNumbers(carriedRows(), {2, 5, 7, 41, 42})) expected.push_back(r);

  const CarryResult first =
      years::updateCarryForward(folder.values, line("2024-01"), check.sourceJournal, prompter);
  ASSERT_EQ(first.outcome, Outcome::Done) << messages().join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(journal("kr202401.dbf"), expected);
  ASSERT_FALSE(first.backupFolder.empty());
  // Equal to the bytes read before the update, so the copy was made before the first change to the
  // journal.
  EXPECT_EQ(stmttest::fileBytes(first.backupFolder + "/kr202401.dbf"), before);
  EXPECT_TRUE(dbase::fileExists(first.backupFolder + "/kw202401.dbf"));
  EXPECT_TRUE(dbase::fileExists(first.backupFolder + "/kr202401.mdx"));

  // This check now reads the entries written by the first run. They must name their source in a
  // form that can be read back.
  const UpdateCheck again = years::checkCarryForward(folder.values, line("2024-01"), prompter);
  ASSERT_EQ(again.result, UpdateCheck::Result::UpdateFromSource);
  const CarryResult second =
      years::updateCarryForward(folder.values, line("2024-01"), again.sourceJournal, prompter);
  ASSERT_EQ(second.outcome, Outcome::Done);
  // The second run removes its predecessor's entries first, which frees the same five numbers; the
  // result is the same and not ten entries.
  EXPECT_EQ(journal("kr202401.dbf"), expected);
  // The journal changed after the first backup, so the second run makes one of its own and keeps
  // the earlier one.
  EXPECT_NE(second.backupFolder, first.backupFolder);
  EXPECT_TRUE(messages().isEmpty());
}

TEST_F(YearClosing, UpdateCheckWithoutOpeningEntriesOrWithoutItsSource) {
  stmttest::writeYear(folder, "202301", sourceYear());
  // The first opening entry decides. A second one naming 2023/01 follows in each case that has
  // opening entries, yet the result is SourceMissing when the first names no year or one that is
  // not there.
  const struct {
    const char* firstOpeningText;  // null: no opening entry
    UpdateCheck::Result result;
    const char* message;
  } cases[] = {
      {nullptr, UpdateCheck::Result::ChooseSource, nullptr},
      {"Anfangsbestand Bank", UpdateCheck::Result::SourceMissing, "Kann das Jahr krstan B.dbf nicht finden"},
      {"Übertrag:2019/01 - Bank", UpdateCheck::Result::SourceMissing,
       "Kann das Jahr kr201901.dbf nicht finden"},
      {"Übertrag:2023/01 - Bank", UpdateCheck::Result::UpdateFromSource, nullptr},
  };
  for (const auto& c : cases) {
    data::Entries target = {entry(1, "02.01.2024", " E0101", " C0101", "Opfer", 100, 0)};
    if (c.firstOpeningText) {
      target.push_back(entry(2, "01.01.2024", " C0201", " C0201", c.firstOpeningText, 100, 0, 2));
      target.push_back(entry(3, "01.01.2024", " C0101", " C0101", "Übertrag:2023/01 - Kassa", 100, 0, 2));
    }
    stmttest::writeYear(folder, "202401", target);
    const std::string before = bytes("kr202401.dbf");
    // The prompter is shared by all cases of the loop; without this the message of an earlier case
    // would be counted again.
    prompter.clear();
    const UpdateCheck check = years::checkCarryForward(folder.values, line("2024-01"), prompter);
    EXPECT_EQ(check.result, c.result) << (c.firstOpeningText ? c.firstOpeningText : "none");
    if (c.message)
      EXPECT_EQ(messages(), QStringList{QString::fromUtf8(c.message)});
    else
      EXPECT_TRUE(messages().isEmpty());
    // The check only reads: choosing or refusing a source must not touch the target.
    EXPECT_EQ(bytes("kr202401.dbf"), before);
  }
}

TEST_F(YearClosing, Mode2NumbersFromTheFirstGapThenAfterTheLastEntry) {
  stmttest::writeYear(folder, "202301", sourceYear());
  data::Entries target;
  // 39 entries with one gap at 7 and no opening entry among them.
  for (int n = 1; n <= 40; ++n)
    if (n != 7) target.push_back(entry(n, "03.02.2024", " E0101", " C0101", "Opfer", 1000, 0));
  stmttest::writeYear(folder, "202401", target);
  // Without opening entries no source can be read from the target, so the user has to choose one;
  // that choice is the first line passed to carryIntoYear.
  ASSERT_EQ(years::checkCarryForward(folder.values, line("2024-01"), prompter).result,
            UpdateCheck::Result::ChooseSource);
  const CarryResult result = years::carryIntoYear(folder.values, line("2023-01"), line("2024-01"), prompter);
  ASSERT_EQ(result.outcome, Outcome::Done);
  const std::vector<std::string> got = journal("kr202401.dbf");
  // Checked first, because the ranges below start at position 39. Nothing is replaced here, so 39
  // old rows and 5 new ones must be there.
  ASSERT_EQ(got.size(), 39u + 5u);
  // The gap 7 is filled first, then the numbers go on after 40.
  EXPECT_EQ(std::vector<std::string>(got.begin() + 39, got.end()),
            withNumbers(carriedRows(), {7, 41, 42, 43, 44}));
}

TEST_F(YearClosing, CarryingAYearIntoItselfIsRefused) {
  stmttest::writeYear(folder, "202401", targetYear());
  const std::string before = bytes("kr202401.dbf");
  // mode 2 with one year chosen twice, and mode 1 whose opening entries name their own year
  const CarryResult into = years::carryIntoYear(folder.values, line("2024-01"), line("2024-01"), prompter);
  EXPECT_EQ(into.outcome, Outcome::Refused);
  // The source is given by name here and not as a line from the list, so the comparison with the
  // target has to work for both forms.
  const CarryResult update =
      years::updateCarryForward(folder.values, line("2024-01"), "kr202401.dbf", prompter);
  EXPECT_EQ(update.outcome, Outcome::Refused);
  EXPECT_EQ(bytes("kr202401.dbf"), before);
  ASSERT_EQ(messages().size(), 2);
  for (const QString& m : messages())
    EXPECT_EQ(m,
              QStringLiteral("Das Jahr 2024-01 kann nicht in sich selbst übertragen werden. Wählen Sie als "
                             "Quelle ein anderes Rechnungsjahr!"));
  // The refusal comes before the automatic backup; not even its root folder has been created.
  EXPECT_FALSE(fs::exists(years::backupRoot(folder.values.dataFolder)));
}

TEST_F(YearClosing, BalancesBeyondTheTableAreRefusedBeforeAnythingChanges) {
  // Each amount is 600,000,000,000.00 and can still be written to the journal. Their sum on C0201,
  // twice as much, no longer fits, so the balance is what fails and not the source year.
  stmttest::writeYear(folder, "202301",
                      {entry(1, "02.01.2023", " E0101", " C0201", "a", 60'000'000'000'000, 0),
                       entry(2, "03.01.2023", " E0101", " C0201", "b", 60'000'000'000'000, 0)});
  stmttest::writeYear(folder, "202401", targetYear());
  const std::string before = bytes("kr202401.dbf");
  const CarryResult result = years::carryIntoYear(folder.values, line("2023-01"), line("2024-01"), prompter);
  EXPECT_EQ(result.outcome, Outcome::Refused);
  EXPECT_EQ(bytes("kr202401.dbf"), before);
  ASSERT_EQ(messages().size(), 1);
  // The message has to name the account, so that the user can find the entries behind the balance.
  EXPECT_TRUE(messages()[0].contains(QStringLiteral("C0201"))) << messages()[0].toStdString();
}

// A write that fails after the first entries: the target is put back byte for byte, a new
// year is removed again, and the message says which.
TEST_F(YearClosing, AFailureHalfWayLeavesTheTargetAsItWas) {
  stmttest::writeYear(folder, "202301", sourceYear());
  stmttest::writeYear(folder, "202401", targetYear());
  const std::string dbf = bytes("kr202401.dbf");
  const std::string mdx = bytes("kr202401.mdx");

  // Planning and applying are separate steps. The test can therefore spoil an entry after the
  // checks of the planning and reach a failure during writing.
  std::optional<years::CarryPlan> into =
      years::planCarryInto(folder.values, line("2023-01"), line("2024-01"), prompter);
  ASSERT_TRUE(into);
  // Entry 2 is changed next, and two good entries must come before it so that something has
  // already been written when it fails.
  ASSERT_GE(into->entries.size(), 3u);
  into->entries[2].einnahme = 100'000'000'000'000'000;  // does not fit EINNAHME
  const CarryResult failed = years::applyCarryPlan(*into, prompter);
  EXPECT_EQ(failed.outcome, Outcome::Failed);
  EXPECT_EQ(bytes("kr202401.dbf"), dbf);
  // The index must go back together with the table, or its tags would point to rows that no longer
  // exist.
  EXPECT_EQ(bytes("kr202401.mdx"), mdx);
  ASSERT_EQ(messages().size(), 1);
  EXPECT_TRUE(messages()[0].endsWith(QStringLiteral("das Jahr 2024-01 ist unverändert.")))
      << messages()[0].toStdString();
  EXPECT_TRUE(dbase::Table::open(path("kr202401.dbf"), dbase::OpenMode::ReadOnly)->check().empty());

  prompter.clear();
  // 202401 is in use, so this plan aims at 202402, a year that does not exist yet. Undoing it
  // means removing files instead of putting old ones back.
  std::optional<years::CarryPlan> closing = years::planYearClosing(folder.values, line("2023-01"), prompter);
  ASSERT_TRUE(closing);
  closing->entries[2].ausgabe = 100'000'000'000'000'000;
  EXPECT_EQ(years::applyCarryPlan(*closing, prompter).outcome, Outcome::Failed);
  EXPECT_FALSE(exists("kr202402.dbf"));
  EXPECT_FALSE(exists("kw202402.dbf"));
  EXPECT_FALSE(exists("kr202402.mdx"));
  ASSERT_EQ(messages().size(), 1);
  EXPECT_TRUE(messages()[0].endsWith(QStringLiteral("das neue Jahr kr202402.dbf wurde wieder entfernt.")));
  // Only 202301 and 202401 are left in the list.
  EXPECT_EQ(years::buildYearList(folder.values).size(), 2u);
}

// ---- automatic backups -----------------------------------------------------------------------

TEST_F(YearClosing, BackupCopiesThePairAndKeepsTheNewestTwenty) {
  stmttest::writeYear(folder, "202301", sourceYear());
  const std::string root = years::backupRoot(folder.values.dataFolder);
  // 25 older backups, five more than are kept. The running number in the time part gives them a
  // clear order of age by name.
  for (int i = 0; i < 25; ++i) {
    char name[64];
    std::snprintf(name, sizeof name, "2020-01-01_0000%02d_kr202201", i);
    fs::create_directories(root + "/" + name);
  }
  // A folder of the user's whose name does not have the form of a backup; it must be neither
  // counted nor removed.
  fs::create_directories(root + "/eigene Sicherung");

  // A fixed time makes the folder names predictable, and the year 2030 makes them newer than those
  // created above.
  const QDateTime now(QDate(2030, 5, 6), QTime(7, 8, 9));
  const std::string folder1 = years::backupYearPair(folder.values.dataFolder, "Kr202301.dbf", now);
  // The journal was given with a capital K; the folder name has it in small letters.
  EXPECT_EQ(fs::path(folder1).filename(), "2030-05-06_070809_kr202301");
  for (const char* file : {"kr202301.dbf", "kr202301.mdx", "kw202301.dbf", "kw202301.mdx"})
    EXPECT_EQ(stmttest::fileBytes(folder1 + "/" + file), bytes(file)) << file;
  // Nothing changed since: the backup there is the one, and nothing older is pushed out.
  EXPECT_EQ(years::backupYearPair(folder.values.dataFolder, "kr202301.dbf", now), folder1);
  // The journal now differs from the last backup, so a new one is due. The time is still the same,
  // so its folder needs the ending _2 to stay apart from the first.
  testsupport::appendEntries(path("kr202301.dbf"), {printtest::entry(9, "04.03.2023", " E0101", " C0201", "b", 100, 0)});
  const std::string folder2 = years::backupYearPair(folder.values.dataFolder, "kr202301.dbf", now);
  EXPECT_EQ(fs::path(folder2).filename(), "2030-05-06_070809_kr202301_2");

  std::vector<std::string> kept;
  for (const auto& e : fs::directory_iterator(root)) kept.push_back(e.path().filename().string());
  // A directory is listed in no fixed order; the positions checked below need a sorted list.
  std::sort(kept.begin(), kept.end());
  ASSERT_EQ(kept.size(), 21u);  // twenty backups and the folder that is none
  // With the two new ones there were 27 backups, so the seven oldest, 00 to 06, are gone. The 18
  // from 07 to 24 fill positions 0 to 17, and the new ones follow.
  EXPECT_EQ(kept.front(), "2020-01-01_000007_kr202201");
  EXPECT_EQ(kept[17], "2020-01-01_000024_kr202201");
  EXPECT_EQ(kept[18], "2030-05-06_070809_kr202301");
  EXPECT_EQ(kept[19], "2030-05-06_070809_kr202301_2");
  EXPECT_EQ(kept[20], "eigene Sicherung");

  // A year that does not exist is an error, and no empty folder may stay behind, since it would
  // look like a backup and count among the twenty.
  EXPECT_THROW(years::backupYearPair(folder.values.dataFolder, "kr209901.dbf", now), years::Error);
  EXPECT_FALSE(fs::exists(root + "/2030-05-06_070809_kr209901"));
}

}  // namespace
