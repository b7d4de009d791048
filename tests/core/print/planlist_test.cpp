/*
 * Prints the chart of accounts from plan records and checks its headings, order, indentation and
 * page breaks. The records go through a PlanLookup into Lister::draw, and the recorded rows and
 * texts are read back. A record's code decides where it lands: its letter gives the kind, the
 * characters after it the main group and the rest the account.
 */
#include <gtest/gtest.h>

#include "core/print/planlist.h"
#include "support/printfixture.h"

using namespace print;
using namespace printtest;

namespace {

// Draws the plan on paper with room for the whole small plan on one page. The journal argument is
// empty, as this list shows no entries.
Lister planListing(const std::vector<data::PlanRecord>& records) {
  Lister l = Lister::paper(-2700);
  l.draw(kAccountPlan, data::PlanLookup(records), {});
  return l;
}

TEST(PlanListing, HeadThenKindsMainGroupsAndIndentedAccounts) {
  Lister l = planListing(smallPlanRecords());
  const QStringList rows = l.page(0);
  EXPECT_EQ(rows[0], QStringLiteral("Ort: Brixen"));
  EXPECT_EQ(rows[1], QStringLiteral("Pfarrei: ST. MARTIN | Kontenplan 2023/01"));
  EXPECT_EQ(rows[2], QStringLiteral("AUSGABEN"));
  EXPECT_EQ(rows[3], QStringLiteral("A01 Gottesdienst"));
  EXPECT_EQ(rows[4], QStringLiteral("01. Liturgischer Bedarf"));
  EXPECT_EQ(rows[5], QStringLiteral("02. Kerzen"));
  EXPECT_EQ(rows[6], QStringLiteral("AKTIVA"));
  // Kinds in code order: " A", " C", " E", " P", " V".
  QStringList kinds;
  // A row that equals its own upper-case form is taken for a kind heading, since group and account
  // names contain small letters. The page number has no letters and would pass as well, so it is
  // excluded. EINNAHMEN comes twice because " E" and " V" share that heading.
  for (const QString& r : rows)
    if (r == r.toUpper() && !r.startsWith(QStringLiteral("- "))) kinds << r;
  EXPECT_EQ(kinds, (QStringList{"AUSGABEN", "AKTIVA", "EINNAHMEN", "PASSIVA", "EINNAHMEN"}));
  EXPECT_EQ(rows.last(), QStringLiteral("- 1 -"));
  // The rule under the head.
  ASSERT_EQ(l.rec.pages()[0].lines().size(), 1u);
}

TEST(PlanListing, AccountsAreIndentedByTheWidthOfTheirGroupCode) {
  Lister l = planListing(smallPlanRecords());
  for (const auto* t : l.rec.pages()[0].texts()) {
    if (t->text != QStringLiteral("01. Liturgischer Bedarf")) continue;
    l.rec.setBold(false);
    // The width depends on the font set on the recorder, so weight and size of the account line
    // are restored before measuring the code.
    l.rec.setFontSize(t->size);
    EXPECT_EQ(t->x, l.e.xLeft + l.rec.textWidth(QStringLiteral(" A01")));
    // Leaves at the first match; the FAIL below is reached only when the account line was not
    // drawn.
    return;
  }
  FAIL() << "account line missing";
}

TEST(PlanListing, HeaderKindAndMainGroupRecordsAreNoLinesOfTheirOwn) {
  const QStringList rows = planListing(smallPlanRecords()).page(0);
  // The head prints the parish in capitals, so the mixed-case spelling could only come from a
  // record printed as a line of its own.
  EXPECT_EQ(countRows(rows, QStringLiteral("St. Martin")), 0);
  EXPECT_EQ(countRows(rows, QStringLiteral("PFAR")), 0);
  // One line per main group, even for a group with one account (C01 Kassa / 01. Hauptkassa).
  const int kassa = rows.indexOf(QStringLiteral("C01 Kassa"));
  ASSERT_GT(kassa, 0);
  EXPECT_EQ(rows[kassa + 1], QStringLiteral("01. Hauptkassa"));
  EXPECT_EQ(rows[kassa + 2], QStringLiteral("C02 Bank"));
  EXPECT_EQ(countRows(rows, QStringLiteral("Hauptkassa")), 1);
}

// Keeps the records whose code does not begin with a space, and the "  PFAR" record that the head
// needs. No kind is left, so the page number follows the head directly.
TEST(PlanListing, PlanWithoutListedKindShowsOnlyTheHead) {
  std::vector<data::PlanRecord> records;
  for (const auto& r : smallPlanRecords())
    if (r.cod[0] != ' ' || r.cod == "  PFAR") records.push_back(r);
  const QStringList rows = planListing(records).page(0);
  EXPECT_EQ(rows, (QStringList{"Ort: Brixen", "Pfarrei: ST. MARTIN | Kontenplan 2023/01", "- 1 -"}));
}

// Only the first page has the head; later pages simply go on with the next plan line.
TEST(PlanListing, BreaksPagesWithoutRepeatingTheHead) {
  Lister l = Lister::paper(-500);
  l.draw(kAccountPlan, smallPlan(), {});
  ASSERT_GE(l.pageCount(), 2u);
  EXPECT_EQ(countRows(l.all(), QStringLiteral("Ort: ")), 1);
  EXPECT_EQ(l.page(0).last(), QStringLiteral("- 1 -"));
}

// A code such as " E1" is too short for a two-digit group and an account number. The group is then
// called E1 and the account number stays empty, which leaves ". KontoE1". Both groups come after
// E02 because codes are ordered as text and '1' sorts after '0'.
TEST(PlanListing, ShortCodesFormTheGroupsTheirCharactersHold) {
  auto records = smallPlanRecords();
  for (const char* code : {" E1", " E5"}) {
    data::PlanRecord r;
    r.cod = code;
    r.text = std::string("Konto") + (code + 1);
    r.texth = std::string("Gruppe") + (code + 1);
    records.push_back(r);
  }
  const QStringList rows = planListing(records).page(0);
  const int e1 = rows.indexOf(QStringLiteral("E1 GruppeE1"));
  const int e5 = rows.indexOf(QStringLiteral("E5 GruppeE5"));
  ASSERT_GT(e1, rows.indexOf(QStringLiteral("E02 Beiträge"))) << rows.join('\n').toStdString();
  EXPECT_EQ(rows[e1 + 1], QStringLiteral(". KontoE1"));
  // Each of the two groups takes a heading and one account row, so the second starts two rows
  // after the first.
  EXPECT_EQ(e5, e1 + 2);
  EXPECT_EQ(rows[e5 + 1], QStringLiteral(". KontoE5"));
}

}  // namespace
