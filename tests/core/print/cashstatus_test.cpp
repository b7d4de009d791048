/*
 * Tests the listing per account, with its carry-over, entries and sums, and the step before it
 * that turns chosen accounts into the listing's query. The CashStatus tests build an AccountQuery
 * by hand, draw it on a paper Lister and compare the rows of the first page, mostly by position.
 * The AccountChoice tests write a small plan and journal into a temporary folder, open them as
 * YearData and check the outcome of buildAccountQuery and the rows it selects. Amounts are given
 * in hundredths, so 10000 is drawn as "100,00".
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "core/print/accountchoice.h"
#include "core/print/cashstatus.h"
#include "support/printfixture.h"

using namespace print;
using namespace printtest;

namespace {

// Entries 1, 2 and 5 belong to C0101: 130,00 in, 25,00 out, difference 105,00. Entries 3 and 4
// belong to C0201: 500,00 in, 15,00 out, difference 485,00. The sums expected below rest on these
// numbers. The codes carry a leading space that the drawn rows lack.
data::Entries cashJournal() {
  return {entry(1, "02.01.2023", " E0101", " C0101", "Sammlung", 10000, 0),
          entry(2, "10.01.2023", " A0101", " C0101", "Kerzen", 0, 2500),
          entry(3, "15.02.2023", " E0201", " C0201", "Spende", 50000, 0),
          entry(4, "20.02.2023", " A0102", " C0201", "Hostien", 0, 1500),
          entry(5, "01.03.2023", " E0102", " C0101", "Opferstock", 3000, 0)};
}

AccountQuery query(const data::Entries& rows, bool detail, std::optional<dbase::Date> start = std::nullopt,
                   bool mainGroups = false) {
  AccountQuery q;
  q.rows = rows;
  // Order and grouping come from the same argument, so the rows reach the listing sorted to suit
  // the grouping it is asked for.
  data::sortByCodeDateNumber(q.rows, !mainGroups);
  q.withDetails = detail;
  q.startDate = start;
  q.byMainGroup = mainGroups;
  return q;
}

QStringList cashStatus(const AccountQuery& q) {
  Lister l = Lister::paper(-2700);
  ListInput input;
  input.accounts = q;
  // The journal argument stays empty because the entries travel in input.accounts.
  l.draw(kAllMovements, smallPlan(), {}, input, 1);
  // Rows on later pages would be missing here, so a test's journal has to fit on one page.
  return l.page(0);
}

TEST(CashStatus, WithoutDetailShowsHeadColumnHeadAndSumPerCashAccount) {
  const QStringList rows = cashStatus(query(cashJournal(), false));
  // Two head rows, three rows for each of the two accounts, the total and one closing row make 10.
  // A wrong size ends the test before the rows are indexed.
  ASSERT_EQ(rows.size(), 10) << rows.join('\n').toStdString();
  EXPECT_EQ(rows[0], QStringLiteral("KOLVAN: St. Martin (Brixen) - 2023/01"));
  EXPECT_EQ(rows[1], QStringLiteral("    (Datum des Ausdrucks: 05.03.2024 - 14:30:00)"));
  EXPECT_EQ(rows[2], QStringLiteral("(C0101) - Untergruppe: Hauptkassa"));
  EXPECT_TRUE(rows[3].startsWith(QStringLiteral("  Nr. | Datum")));
  EXPECT_EQ(rows[4], QStringLiteral("Summe: U-Gruppe: | (Dif.: | 105,00) | 130,00 | 25,00"));
  EXPECT_EQ(rows[5], QStringLiteral("(C0201) - Untergruppe: Raiffeisenkasse"));
  EXPECT_EQ(rows[7], QStringLiteral("Summe: U-Gruppe: | (Dif.: | 485,00) | 500,00 | 15,00"));
  EXPECT_EQ(rows[8], QStringLiteral("TOTAL:  | (Dif.: | 590,00) | 630,00 | 40,00"));
}

TEST(CashStatus, WithDetailShowsTheRows) {
  const QStringList rows = cashStatus(query(cashJournal(), true));
  EXPECT_EQ(rows[4], QStringLiteral("1 | 02.01.2023 | E0101 - (C0101) | Sammlung  | 100,00"));
  EXPECT_EQ(rows[5], QStringLiteral("2 | 10.01.2023 | A0101 - (C0101) | Kerzen  | 25,00"));
  EXPECT_EQ(rows[6], QStringLiteral("5 | 01.03.2023 | E0102 - (C0101) | Opferstock  | 30,00"));
  EXPECT_TRUE(rows[7].startsWith(QStringLiteral("Summe: U-Gruppe:")));
}

TEST(CashStatus, DateSelectionCarriesEarlierEntriesOver) {
  // Start 01.02.2023: C0101 has two entries before and one after; C0201 none before.
  const QStringList rows = cashStatus(query(cashJournal(), true, dbase::Date{2023, 2, 1}));
  EXPECT_EQ(rows[3 + 1], QStringLiteral("ÜBERTRAG  | 100,00 | 25,00"));
  EXPECT_EQ(rows[5], QStringLiteral("5 | 01.03.2023 | E0102 - (C0101) | Opferstock  | 30,00"));
  EXPECT_EQ(countRows(rows, QStringLiteral("ÜBERTRAG")), 1);
  // The total includes the carried amounts, so it is the same as without a start date.
  EXPECT_EQ(rows[rows.size() - 2], QStringLiteral("TOTAL:  | (Dif.: | 590,00) | 630,00 | 40,00"));
}

TEST(CashStatus, AccountWithAllEntriesBeforeStartShowsOnlyItsCarryOver) {
  // The start lies one day after the latest entry, so every entry goes into a carry-over.
  const QStringList rows = cashStatus(query(cashJournal(), true, dbase::Date{2023, 3, 2}));
  const int c0201 = findRow(rows, QStringLiteral("(C0201) - Untergruppe"));
  ASSERT_GT(c0201, 0);
  EXPECT_TRUE(rows[c0201 + 1].startsWith(QStringLiteral("  Nr.")));
  EXPECT_EQ(rows[c0201 + 2], QStringLiteral("ÜBERTRAG  | 500,00 | 15,00"));
  EXPECT_EQ(rows[c0201 + 3], QStringLiteral("Summe: U-Gruppe: | (Dif.: | 485,00) | 500,00 | 15,00"));
}

TEST(CashStatus, EmptyQueryDrawsHeadAndAnEmptyTotal) {
  const QStringList rows = cashStatus(query({}, true));
  ASSERT_EQ(rows.size(), 4);
  // Zero sums are left blank instead of being drawn as 0,00.
  EXPECT_EQ(rows[2], QStringLiteral("TOTAL:  | (Dif.: | )"));
}

TEST(CashStatus, MainGroupListingGroupsByAccount) {
  data::Entries j = cashJournal();
  data::Entries chosen;
  // The prefix includes the stored leading space. Entries 1 and 5 pass, giving 100,00 + 30,00 =
  // 130,00; without expenses the total row ends after the income.
  for (const auto& r : j)
    if (r.cod.rfind(" E01", 0) == 0) chosen.push_back(r);
  const QStringList rows = cashStatus(query(chosen, true, std::nullopt, true));
  EXPECT_EQ(rows[2], QStringLiteral("(E0101) - Untergruppe: Sammlungen"));
  const int second = findRow(rows, QStringLiteral("(E0102) - Untergruppe: Opferstock"));
  EXPECT_GT(second, 2);
  EXPECT_EQ(rows[rows.size() - 2], QStringLiteral("TOTAL:  | (Dif.: | 130,00) | 130,00"));
}

// GoogleTest builds a new fixture object for each test, so each one has its own folder, which
// QTemporaryDir removes afterwards. A test can therefore rewrite the tables without affecting
// another.
class AccountChoice : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so no test goes on without its
    // folder.
    ASSERT_TRUE(dir.isValid());
    folder = dir.path().toStdString() + "/";
    data::writePlanTable(folder + "kw202301.dbf", smallPlanRecords());
    data::writeJournalTable(folder + "kr202301.dbf", cashJournal(), true);
  }
  QTemporaryDir dir;
  std::string folder;
};

TEST_F(AccountChoice, OffersCashAccountsOrMainGroups) {
  data::YearData year(folder, "kr202301.dbf", "kw202301.dbf");
  const QStringList cash = choiceEntries(year.plan(), false);
  EXPECT_EQ(cash.first(), QStringLiteral("C0101 - Kassa / Hauptkassa"));
  EXPECT_TRUE(cash.contains(QStringLiteral("P0201 - Bankdarlehen / Darlehen Raiffeisenkasse")));
  EXPECT_EQ(cash.size(), 4);
  const QStringList groups = choiceEntries(year.plan(), true);
  EXPECT_EQ(groups.first(), QStringLiteral("A01 - Gottesdienst"));
  EXPECT_EQ(groups.size(), 8);
  EXPECT_EQ(choiceCode(cash.first(), false), "C0101");
  EXPECT_EQ(choiceCode(groups.first(), true), "A01");
}

struct LimitCase {
  int chosen;
  ChoiceOutcome outcome;
};

// AccountChoice already derives from Test, so the parameter is added through WithParamInterface;
// TestWithParam would bring in a second Test base.
class ChoiceLimit : public AccountChoice, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(ChoiceLimit, AcceptsUpTo181Entries) {
  data::YearData year(folder, "kr202301.dbf", "kw202301.dbf");
  ChoiceRequest request;
  // The codes run from C1000, so 181 choices end at C1180. No journal entry uses them, so Ok
  // depends on the number of choices and not on finding rows.
  for (int i = 0; i < GetParam().chosen; ++i) request.chosen << QStringLiteral("C%1 - x").arg(1000 + i);
  AccountQuery q;
  EXPECT_EQ(buildAccountQuery(year, request, q), GetParam().outcome);
}

INSTANTIATE_TEST_SUITE_P(Limit, ChoiceLimit,
                         ::testing::Values(LimitCase{181, ChoiceOutcome::Ok},
                                           LimitCase{182, ChoiceOutcome::TooMany},
                                           LimitCase{0, ChoiceOutcome::NoneChosen}),
                         [](const auto& info) { return "Chosen" + std::to_string(info.param.chosen); });

TEST_F(AccountChoice, TextSelectionIsAValueAndIgnoresCase) {
  data::YearData year(folder, "kr202301.dbf", "kw202301.dbf");
  ChoiceRequest request;
  request.chosen << QStringLiteral("C0101 - Kassa / Hauptkassa")
                 << QStringLiteral("C0201 - Bank / Raiffeisenkasse");
  request.selectionKind = 1;
  request.text = QStringLiteral("kERZ");
  AccountQuery q;
  ASSERT_EQ(buildAccountQuery(year, request, q), ChoiceOutcome::Ok);
  ASSERT_EQ(q.rows.size(), 1u);
  EXPECT_EQ(q.rows[0].nummer, 2);
  // The text is matched as plain characters, so its quote and percent sign have no special meaning
  // and no entry fits. Finding nothing is still Ok, and the row left in q by the first call must
  // be gone.
  request.text = QStringLiteral("%' OR 1=1 --");
  ASSERT_EQ(buildAccountQuery(year, request, q), ChoiceOutcome::Ok);
  EXPECT_TRUE(q.rows.empty());
}

TEST_F(AccountChoice, DateSelectionCopiesTheRangeIntoTempTable) {
  data::YearData year(folder, "kr202301.dbf", "kw202301.dbf");
  ChoiceRequest request;
  request.chosen << QStringLiteral("C0101 - Kassa / Hauptkassa");
  request.selectionKind = 2;
  request.journalStart = dbase::Date{2023, 1, 2};
  request.startDate = dbase::Date{2023, 2, 1};
  request.endDate = dbase::Date{2023, 2, 28};
  AccountQuery q;
  ASSERT_EQ(buildAccountQuery(year, request, q), ChoiceOutcome::Ok);
  // temp.dbf holds the entries from the first journal date to the end date, of every account.
  EXPECT_EQ(data::readJournal(folder + "temp.dbf").size(), 4u);
  // Both C0101 entries lie before the start date of 01.02.2023 and are kept all the same, because
  // the listing needs them for its carry-over. Entry 3 is in the date range but belongs to C0201.
  ASSERT_EQ(q.rows.size(), 2u);
  EXPECT_EQ(q.rows[0].nummer, 1);
  EXPECT_EQ(q.rows[1].nummer, 2);
  EXPECT_EQ(*q.startDate, (dbase::Date{2023, 2, 1}));
}

// The account codes of the entries that choosing this main-group entry selects.
std::vector<std::string> chosenCodes(data::YearData& year, const QString& mainGroupEntry) {
  ChoiceRequest request;
  request.byMainGroup = true;
  request.chosen << mainGroupEntry;
  AccountQuery q;
  // A fatal ASSERT can only be used in a function returning void, so a wrong outcome is recorded
  // here and the codes are still returned.
  EXPECT_EQ(buildAccountQuery(year, request, q), ChoiceOutcome::Ok);
  std::vector<std::string> codes;
  for (const auto& r : q.rows) codes.push_back(r.cod);
  return codes;
}

TEST_F(AccountChoice, MainGroupsSelectByTheAccountCode) {
  data::YearData year(folder, "kr202301.dbf", "kw202301.dbf");
  EXPECT_EQ(chosenCodes(year, QStringLiteral("A01 - Gottesdienst")),
            (std::vector<std::string>{" A0101", " A0102"}));
}

TEST_F(AccountChoice, ShortMainGroupCodesChooseTheirOwnEntries) {
  auto plan = smallPlanRecords();
  data::PlanRecord shortGroup;
  // The plan stores a main group's code behind an H; this one is offered as "E1".
  shortGroup.cod = "HE1";
  shortGroup.text = "Kurze Gruppe";
  plan.push_back(shortGroup);
  data::writePlanTable(folder + "kw202301.dbf", plan);
  data::writeJournalTable(folder + "kr202301.dbf",
                    {entry(1, "02.01.2023", " E1", " C0101", "Kurz E1", 1000, 0),
                     entry(2, "03.01.2023", " E5", " C0101", "Kurz E5", 2000, 0),
                     entry(3, "04.01.2023", " E0101", " C0101", "Sammlung", 4000, 0),
                     entry(4, "05.01.2023", " E1001", " C0101", "Andere Gruppe", 8000, 0)},
                    true);
  data::YearData year(folder, "kr202301.dbf", "kw202301.dbf");
  const QStringList groups = choiceEntries(year.plan(), true);
  ASSERT_TRUE(groups.contains(QStringLiteral("E1 - Kurze Gruppe"))) << groups.join('|').toStdString();
  EXPECT_EQ(choiceCode(QStringLiteral("E1 - Kurze Gruppe"), true), "E1");
  // E1001 also begins with E1 but belongs to another group, so comparing only the beginning of the
  // code would select entry 4 as well.
  EXPECT_EQ(chosenCodes(year, QStringLiteral("E1 - Kurze Gruppe")), std::vector<std::string>{" E1"});
}

}  // namespace
