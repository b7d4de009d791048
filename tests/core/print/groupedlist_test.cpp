/*
 * Tests the listing that arranges journal entries by section, main group and sub group and adds
 * sums and overall totals. The helper grouped() draws a journal on a paper Lister, and the tests
 * then find rows by their text or count them. Most expected sums come from the eight entries of
 * year(), with amounts in hundredths; smaller journals cover edge cases such as empty or balanced
 * sections. The listing kind decides which heads and rows appear, while a text or date selection
 * filters the entries and ends the listing after the Ausgaben section.
 */
#include <gtest/gtest.h>

#include "core/print/groupedlist.h"
#include "support/printfixture.h"

using namespace print;
using namespace printtest;

namespace {

// Entries 6 and 7, on C0501 and P0201, count in two sections: among the liquid funds, and with the
// opposite sign under AKTIVA or PASSIVA. They therefore cancel out in the last total. Entry 8 has
// no amount and tests how zero groups are drawn.
data::Entries year() {
  return {entry(1, "02.01.2023", " E0101", " C0101", "Sammlung", 10000, 0),
          entry(2, "03.01.2023", " E0101", " C0101", "Opfer Kirche", 5000, 0),
          entry(3, "04.02.2023", " E0102", " C0201", "Opferstock", 2000, 0),
          entry(4, "05.02.2023", " A0101", " C0101", "Kerzen", 0, 3000),
          entry(5, "06.02.2023", " C0101", " C0201", "Behebung", 4000, 0),
          entry(6, "07.03.2023", " C0501", " C0201", "Anleihe gekauft", 0, 20000),
          entry(7, "08.03.2023", " P0201", " C0201", "Darlehen erhalten", 100000, 0),
          entry(8, "09.03.2023", " E0201", " C0101", "Spende ohne Betrag", 0, 0)};
}

Lister grouped(ListKind listKind, const data::Entries& journal, SelectionKind selectionKind = kNoSelection,
               const Selection& selection = {}) {
  Lister l = Lister::paper(-2700);
  // The kind of selection is set on the lister while its text or dates travel in input, so callers
  // have to pass a matching pair.
  l.e.selectionKind = selectionKind;
  ListInput input;
  input.selection = selection;
  l.draw(listKind, smallPlan(), journal, input);
  return l;
}

QString totalRow(const QStringList& rows, const QString& start) {
  const int i = findRow(rows, start);
  return i < 0 ? QString() : rows[i];
}

TEST(Grouped, AllMovementsShowsGroupsRowsSumsAndTotals) {
  Lister l = grouped(kAllMovements, year());
  const QStringList rows = l.all();
  const int income = findRow(rows, QStringLiteral("Einnahmen"));
  ASSERT_GT(income, 0);
  EXPECT_EQ(rows[income + 1], QStringLiteral("(E01) - Hauptgruppe: Kirchliche Einnahmen"));
  EXPECT_EQ(rows[income + 2], QStringLiteral("(E0101) - Untergruppe: Sammlungen"));
  EXPECT_TRUE(rows[income + 3].startsWith(QStringLiteral("  Nr. | Datum")));
  EXPECT_EQ(rows[income + 4], QStringLiteral("1 | 02.01.2023 | E0101 - (C0101) | Sammlung  | 100,00"));
  EXPECT_EQ(rows[income + 6], QStringLiteral("Summe: U-Gruppe: | 150,00"));
  EXPECT_EQ(totalRow(rows, QStringLiteral("Summe: H-Gruppe: ")),
            QStringLiteral("Summe: H-Gruppe: Kirchliche Einnahmen  | 170,00"));

  EXPECT_TRUE(rowHas(totalRow(rows, QStringLiteral("SUMME   .")), {"| 170,00"}));
  EXPECT_TRUE(
      totalRow(rows, QStringLiteral("SALDO EINNAHME / AUSGABE.")).endsWith(QStringLiteral("| 140,00")));
  // The totals build on each other: 170,00 - 30,00 = 140,00, then + 840,00 = 980,00 for liquidity,
  // then + 200,00 - 1.000,00 = 180,00.
  EXPECT_TRUE(totalRow(rows, QStringLiteral("GESAMTSUMME LIQUIDITÄT.")).endsWith(QStringLiteral("| 980,00")));
  EXPECT_TRUE(totalRow(rows, QStringLiteral("GESAMTSUMME VERMÖGEN.")).endsWith(QStringLiteral("| 180,00")));
  QStringList sums;
  for (const QString& r : rows)
    if (r.startsWith(QStringLiteral("SUMME   ."))) sums << r.section(QStringLiteral(" | "), 1);
  // The third sum is made of entries 5, 6 and 7: 40,00 - 200,00 + 1.000,00 = 840,00.
  EXPECT_EQ(sums, (QStringList{"170,00", "-30,00", "840,00", "200,00", "-1.000,00"}));
  const QStringList titles = {
      QStringLiteral("Einnahmen"), QStringLiteral("Ausgaben"), QStringLiteral("Weitere flüssige Mittel"),
      QStringLiteral("AKTIVA (Obligationen, Wertpapieren usw."),
      QStringLiteral("PASSIVA (Aufgenommene Darlehen und Rückstellungen als Verbindlichkeiten)")};
  int at = 0;
  for (const QString& t : titles) {
    // Each search starts at the row of the title before, so the titles must also appear in this
    // order.
    at = rows.indexOf(t, at);
    EXPECT_GE(at, 0) << t.toStdString();
  }
}

TEST(Grouped, SectionAmountsStandInTheIncomeColumn) {
  Lister l = grouped(kAllMovements, year());
  // A negative section sum stays in the income column instead of moving to the expense column.
  EXPECT_EQ(rightEdge(l, QStringLiteral("-30,00")), l.e.xIncome);
  EXPECT_EQ(rightEdge(l, QStringLiteral("180,00")), l.e.xIncome);
}

TEST(Grouped, ZeroSubGroupAndBalancedMainGroupGetNoSumLine) {
  const QStringList rows = grouped(kAllMovements, year()).all();
  const int e0201 = findRow(rows, QStringLiteral("(E0201) - Untergruppe"));
  ASSERT_GT(e0201, 0);
  // The column head stands between the sub-group head and this entry. The entry is drawn although
  // its amount is zero; only the sum line after it is left out.
  EXPECT_TRUE(rows[e0201 + 2].contains(QStringLiteral("Spende ohne Betrag")));
  EXPECT_FALSE(rows[e0201 + 3].startsWith(QStringLiteral("Summe: ")));
  EXPECT_EQ(countRows(rows, QStringLiteral("Summe: H-Gruppe: Beiträge")), 0);
}

// The counts belong to year(). Eight main heads appear because C05 and P02 each stand in two
// sections, and eight entries give ten rows because entries 6 and 7 are drawn twice.
struct KindCase {
  const char* name;
  ListKind listKind;
  int subHeads;
  int entryRows;
  int mainHeads;
};

class Kinds : public ::testing::TestWithParam<KindCase> {};

TEST_P(Kinds, ShowWhatTheirKindShows) {
  const QStringList rows = grouped(GetParam().listKind, year()).all();
  EXPECT_EQ(countRows(rows, QStringLiteral(") - Untergruppe: ")), GetParam().subHeads);
  // This pattern matches the date column of an entry row but not the "2023/01" in the page head.
  EXPECT_EQ(countRows(rows, QStringLiteral(".2023 | ")), GetParam().entryRows);
  EXPECT_EQ(countRows(rows, QStringLiteral(") - Hauptgruppe: ")), GetParam().mainHeads);
  // Every kind reads every record: the totals are the same.
  EXPECT_TRUE(totalRow(rows, QStringLiteral("GESAMTSUMME VERMÖGEN.")).endsWith(QStringLiteral("| 180,00")));
}

// Sections: E01(E0101,E0102) E02(E0201) | A01(A0101) | C01(C0101) C05(C0501) P02(P0201) | C05 | P02
INSTANTIATE_TEST_SUITE_P(Grouped, Kinds,
                         ::testing::Values(KindCase{"AllMovements", kAllMovements, 9, 10, 8},
                                           KindCase{"MainAndSubGroups", kMainAndSubGroups, 9, 0, 8},
                                           KindCase{"MainGroupsOnly", kMainGroupsOnly, 0, 0, 8}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Grouped, MainGroupsOnlyDrawsMainGroupSumsOnly) {
  const QStringList rows = grouped(kMainGroupsOnly, year()).all();
  EXPECT_EQ(countRows(rows, QStringLiteral("Summe: U-Gruppe:")), 0);
  // There are eight main heads but only seven sums, since E02 holds nothing but the zero entry.
  EXPECT_EQ(countRows(rows, QStringLiteral("Summe: H-Gruppe:")), 7);
}

// An empty income or expense text means that the section draws no sum line.
struct SelectionCase {
  const char* name;
  SelectionKind selectionKind;
  Selection selection;
  const char* income;
  const char* expense;
};

class Selections : public ::testing::TestWithParam<SelectionCase> {};

TEST_P(Selections, EndAfterAusgaben) {
  const QStringList rows =
      grouped(kAllMovements, year(), GetParam().selectionKind, GetParam().selection).all();
  EXPECT_EQ(findRow(rows, QStringLiteral("SALDO EINNAHME")), -1);
  EXPECT_EQ(findRow(rows, QStringLiteral("Weitere flüssige Mittel")), -1);
  EXPECT_EQ(findRow(rows, QStringLiteral("GESAMTSUMME")), -1);
  QStringList sums;
  for (const QString& r : rows)
    if (r.startsWith(QStringLiteral("SUMME   ."))) sums << r.section(QStringLiteral(" | "), 1);
  QStringList expected;
  if (*GetParam().income) expected << QString::fromUtf8(GetParam().income);
  if (*GetParam().expense) expected << QString::fromUtf8(GetParam().expense);
  EXPECT_EQ(sums, expected);
}

// "opfer" finds "Opfer Kirche" with 50,00 and "Opferstock" with 20,00, together 70,00. February
// holds entries 3 and 4, giving 20,00 and -30,00; entry 5 is also in range, but its section is not
// drawn under a selection. The text with quotes matches no entry, so neither sum appears.
INSTANTIATE_TEST_SUITE_P(
    Grouped, Selections,
    ::testing::Values(SelectionCase{"Text", kTextSelection, {QStringLiteral("opfer"), {}, {}}, "70,00", ""},
                      SelectionCase{
                          "TextWithQuote", kTextSelection, {QStringLiteral("' OR ''='"), {}, {}}, "", ""},
                      SelectionCase{"Date",
                                    kDateSelection,
                                    {{}, dbase::Date{2023, 2, 1}, dbase::Date{2023, 2, 28}},
                                    "20,00",
                                    "-30,00"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Grouped, EmptySectionDrawsNothingNotEvenItsTitle) {
  data::Entries onlyIncome = {entry(1, "02.01.2023", " E0101", " C0101", "Sammlung", 10000, 0)};
  const QStringList rows = grouped(kAllMovements, onlyIncome).all();
  EXPECT_EQ(rows.indexOf(QStringLiteral("Ausgaben")), -1);
  // C0101 is only the cash account of this entry; sections are formed from its account code,
  // E0101.
  EXPECT_EQ(rows.indexOf(QStringLiteral("Weitere flüssige Mittel")), -1);
  EXPECT_TRUE(
      totalRow(rows, QStringLiteral("SALDO EINNAHME / AUSGABE.")).endsWith(QStringLiteral("| 100,00")));
}

TEST(Grouped, SectionWhoseEntriesCancelOutKeepsItsTitle) {
  // Both amounts are expenses, 30,00 and -30,00, and add up to zero. The title depends on there
  // being entries, the sum line on an amount other than zero.
  data::Entries j = {entry(1, "02.01.2023", " A0101", " C0101", "Kerzen", 0, 3000),
               entry(2, "03.01.2023", " A0101", " C0101", "Storno Kerzen", 0, -3000)};
  const QStringList rows = grouped(kAllMovements, j).all();
  EXPECT_GE(rows.indexOf(QStringLiteral("Ausgaben")), 0);
  EXPECT_EQ(findRow(rows, QStringLiteral("SUMME   .")), -1);
}

TEST(Grouped, LongMainGroupTextIsCutBeforeTheDifferenceColumn) {
  auto records = smallPlanRecords();
  for (auto& r : records)
    if (r.cod.rfind(" E01", 0) == 0) r.texth = std::string(60, 'W');
  Lister l = Lister::paper(-2700);
  ListInput input;
  l.draw(kAllMovements, data::PlanLookup(records), year(), input);
  for (const auto* t : l.rec.pages()[0].texts()) {
    if (!t->text.startsWith(QStringLiteral("Summe: H-Gruppe: WW"))) continue;
    // Text width depends on the font, so the recorder gets the weight and size of the sum row
    // before measuring.
    l.rec.setBold(true);
    l.rec.setFontSize(t->size);
    EXPECT_LE(l.rec.textWidth(t->text), l.e.xDifference);
    // One more letter would pass the column, so the text is cut no shorter than necessary.
    EXPECT_GT(l.rec.textWidth(t->text + u'W'), l.e.xDifference);
    return;
  }
  // Reached when the first page has no such row, so the test cannot pass without having measured
  // anything.
  FAIL() << "no main-group sum";
}

TEST(Grouped, ScreenPagesRepeatTheAccountListingHead) {
  // A height of 250 is too small for the whole listing, which forces at least one page change and
  // the wait that goes with it.
  Lister l = Lister::screen(800, 250);
  l.draw(kAllMovements, smallPlan(), year());
  ASSERT_GE(l.pageWaits, 1);
  EXPECT_EQ(l.page(1)[0], QStringLiteral("KOLVAN: St. Martin (Brixen) - 2023/01"));
  EXPECT_EQ(l.endWaits, 1);
}

struct ShortCodeCase {
  const char* name;
  ListKind listKind;
  int subHeads;
};

class ShortCodes : public ::testing::TestWithParam<ShortCodeCase> {};

TEST_P(ShortCodes, FormTheGroupsTheirCharactersHold) {
  const QStringList rows = grouped(GetParam().listKind, shortCodes()).all();
  QStringList heads;
  for (const QString& r : rows)
    if (r.contains(QStringLiteral(") - Hauptgruppe: "))) heads << r.section(QStringLiteral(" - "), 0, 0);
  // A main group is normally named by three characters, as in E01. Shorter codes form groups from
  // the characters they have, so E, E1 and E5 stand on their own and are not merged with each
  // other or with E01.
  EXPECT_EQ(heads, (QStringList{"(E)", "(E01)", "(E1)", "(E5)"}));
  EXPECT_EQ(countRows(rows, QStringLiteral("Summe: H-Gruppe: ")), 4);
  EXPECT_EQ(countRows(rows, QStringLiteral(") - Untergruppe: ")), GetParam().subHeads);
  EXPECT_TRUE(totalRow(rows, QStringLiteral("SUMME   .")).endsWith(QStringLiteral("| 150,00")));
}

INSTANTIATE_TEST_SUITE_P(Grouped, ShortCodes,
                         ::testing::Values(ShortCodeCase{"AllMovements", kAllMovements, 4},
                                           ShortCodeCase{"MainAndSubGroups", kMainAndSubGroups, 4},
                                           ShortCodeCase{"MainGroupsOnly", kMainGroupsOnly, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
