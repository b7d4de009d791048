/*
 * Lists journal entries onto a recorder and compares the recorded rows, text positions and rules
 * with the expected page. A listing test builds entries, makes a Lister for paper or screen, runs
 * listJournal and reads the rows back with page() or all(). Frame settings and scripted answers
 * have to be in the Lister before listJournal runs, because the drawing reads them. Amounts go in
 * as whole cents and come out as German text, so 123450 reads 1.234,50, and a zero amount leaves
 * no cell in its row. The last two tests call prepareJournal and journalBounds directly and draw
 * nothing.
 */
#include <gtest/gtest.h>

#include "core/print/error.h"
#include "core/print/journallist.h"
#include "support/printfixture.h"

using namespace print;
using namespace printtest;

namespace {

// The total line holds difference, income and expense: 123450 - 2000 = 121450 cents gives
// 1.214,50. The codes are passed with a leading space that the printed row drops, so " E0101" and
// " C0101" appear as "E0101 - (C0101)".
TEST(Journal, FirstPageHasTitleHeadRowsAndTotal) {
  data::Entries j = {entry(1, "02.01.2023", " E0101", " C0101", "Sammlung", 123450, 0),
               entry(2, "03.01.2023", " A0101", " C0201", "Kerzen", 0, 2000)};
  Lister l = Lister::paper(-2700);
  listJournal(l, j, "1", "2");
  const QStringList rows = l.page(0);
  // Stops the test here if the page is too short, since the checks below index up to rows[4].
  ASSERT_GE(rows.size(), 5);
  EXPECT_EQ(rows[0], QStringLiteral("Journal der Pfarrei: St. Martin, Brixen - Rechnungsjahr 2023/01"));
  EXPECT_EQ(rows[1],
            QStringLiteral("  Nr. | Datum | Code  -  (Kassa) | Beschreibung | Einnahmen | Ausgaben"));
  EXPECT_EQ(rows[2], QStringLiteral("1 | 02.01.2023 | E0101 - (C0101) | Sammlung  | 1.234,50"));
  EXPECT_EQ(rows[3], QStringLiteral("2 | 03.01.2023 | A0101 - (C0201) | Kerzen  | 20,00"));
  EXPECT_EQ(rows[4], QStringLiteral("TOTAL:  | (Dif.: | 1.214,50) | 1.234,50 | 20,00"));
  EXPECT_EQ(rows.last(), QStringLiteral("- 1 -"));
  // A range that starts at the first entry has nothing before it to carry over.
  EXPECT_EQ(countRows(rows, QStringLiteral("ÜBERTRAG")), 0);
}

// One range start with the journal it is applied to. carryOver says whether the page must open
// with an ÜBERTRAG row.
struct OpeningCase {
  const char* name;
  data::Entries journal;
  const char* from;
  bool carryOver;
};

class OpeningCarryOver : public ::testing::TestWithParam<OpeningCase> {};

TEST_P(OpeningCarryOver, AppearsOnlyWhenEarlierEntriesDoNotBalance) {
  Lister l = Lister::paper(-2700);
  // The upper bound "99" lies beyond the highest entry number of the cases, so the range runs to
  // the end of the journal and only its start matters.
  listJournal(l, GetParam().journal, GetParam().from, "99");
  const QStringList rows = l.page(0);
  EXPECT_EQ(countRows(rows, QStringLiteral("ÜBERTRAG")), GetParam().carryOver ? 1 : 0)
      << rows.join('\n').toStdString();
}

// "Balanced" starts at 3, and entries 1 and 2 cancel out (500 in, 500 out), so no row is due
// although earlier entries exist. "Open" starts at 2 with 500 cents left over from entry 1, so the
// row appears.
INSTANTIATE_TEST_SUITE_P(
    Journal, OpeningCarryOver,
    ::testing::Values(
        OpeningCase{"FromOne", {entry(1, "02.01.2023", " E0101", " C0101", "a", 500, 0)}, "1", false},
        OpeningCase{"Balanced",
                    {entry(1, "02.01.2023", " E0101", " C0101", "a", 500, 0),
                     entry(2, "02.01.2023", " A0101", " C0101", "b", 0, 500),
                     entry(3, "03.01.2023", " E0101", " C0101", "c", 700, 0)},
                    "3",
                    false},
        OpeningCase{"Open",
                    {entry(1, "02.01.2023", " E0101", " C0101", "a", 500, 0),
                     entry(2, "03.01.2023", " E0101", " C0101", "c", 700, 0)},
                    "2",
                    true}),
    [](const auto& info) { return std::string(info.param.name); });

// Entries 1 and 2 lie before the range: 500 in and 200 out give a difference of 300 cents. The
// total includes them: income 500 + 700 = 1200, expense 200, difference 1000, printed as 12,00,
// 2,00 and 10,00.
TEST(Journal, OpeningCarryOverCarriesTheEarlierSums) {
  data::Entries j = {entry(1, "02.01.2023", " E0101", " C0101", "a", 500, 0),
               entry(2, "03.01.2023", " A0101", " C0101", "b", 0, 200),
               entry(3, "04.01.2023", " E0101", " C0101", "c", 700, 0)};
  Lister l = Lister::paper(-2700);
  listJournal(l, j, "3", "3");
  const QStringList rows = l.page(0);
  EXPECT_EQ(rows[2], QStringLiteral("ÜBERTRAG | (Dif.: | 3,00) | 5,00 | 2,00"));
  EXPECT_EQ(rows[3], QStringLiteral("3 | 04.01.2023 | E0101 - (C0101) | c  | 7,00"));
  EXPECT_EQ(rows[4], QStringLiteral("TOTAL:  | (Dif.: | 10,00) | 12,00 | 2,00"));
}

// The entries are not stored in date order: the one of 02.01. comes second, yet it counts as
// earlier than the start of 03.01. and supplies the 5,00 carried over. The one of 09.01. lies
// after the end and is left out, so the total follows straight after the row "spät".
TEST(Journal, DateRangeTakesEntriesBeforeTheStartDateAsCarryOver) {
  data::Entries j = {entry(2, "05.01.2023", " E0101", " C0101", "spät", 700, 0),
               entry(1, "02.01.2023", " E0101", " C0101", "früh", 500, 0),
               entry(3, "09.01.2023", " E0101", " C0101", "danach", 100, 0)};
  Lister l = Lister::paper(-2700);
  // The last argument makes the two bounds dates; without it the calls in the other tests pass
  // entry numbers.
  listJournal(l, j, "03.01.2023", "06.01.2023", true);
  const QStringList rows = l.page(0);
  EXPECT_EQ(rows[2], QStringLiteral("ÜBERTRAG | (Dif.: | 5,00) | 5,00"));
  EXPECT_TRUE(rowHas(rows[3], {"2", "05.01.2023", "spät"}));
  EXPECT_TRUE(rows[4].startsWith(QStringLiteral("TOTAL:")));
}

// On paper a full page closes with SUMME and the page number, and the next page repeats title,
// column head and the same sums under the label ÜBERTRAG. The bottom margin of -600 leaves a band
// short enough for thirty entries to need three pages or more.
TEST(Journal, PrintedPageEndsWithSummeAndNextStartsWithTitleHeadAndUebertrag) {
  Lister l = Lister::paper(-600);
  listJournal(l, thirtyEntries(), "1", "30");
  ASSERT_GE(l.pageCount(), 3u);
  const QStringList p1 = l.page(0);
  const QStringList p2 = l.page(1);
  ASSERT_EQ(p1.last(), QStringLiteral("- 1 -"));
  // The page number is the last row of a printed page, so the sum line is the one before it.
  const QString sumLine = p1[p1.size() - 2];
  ASSERT_TRUE(sumLine.startsWith(QStringLiteral("SUMME | (Dif.: | "))) << sumLine.toStdString();
  EXPECT_TRUE(p2[0].startsWith(QStringLiteral("Journal der Pfarrei: ")));
  EXPECT_TRUE(p2[1].startsWith(QStringLiteral("  Nr. | Datum")));
  // Only the label may differ between the two lines, so exchanging it must give the very same row,
  // amounts included.
  EXPECT_EQ(p2[2], QString(sumLine).replace(QStringLiteral("SUMME"), QStringLiteral("ÜBERTRAG")));
  // The sums are those of the rows on the pages before.
  const int rowsOnPage1 = static_cast<int>(p1.size()) - 4;  // title, head, SUMME, page number
  // Each of the thirty entries brings 1000 cents of income and no expense, so the difference
  // equals the income and one value fills both places of %1. With 8 entry rows on the page, for
  // example, both would read 80,00.
  EXPECT_EQ(sumLine, QStringLiteral("SUMME | (Dif.: | %1) | %1").arg(l.e.amountText(rowsOnPage1 * 1000)));
  const QStringList last = l.page(l.pageCount() - 1);
  EXPECT_EQ(last.last(), QStringLiteral("- %1 -").arg(l.pageCount()));
  // The total belongs to the end of the list and not to the end of a page, hence one match over
  // all pages.
  EXPECT_EQ(countRows(l.all(), QStringLiteral("TOTAL: ")), 1);
}

// On the screen a page ends without a page number and its closing line is already labelled
// ÜBERTRAG, so the third row of the next page must equal it unchanged.
TEST(Journal, ScreenPageEndsAndRestartsWithUebertrag) {
  Lister l = Lister::screen(800, 200);
  listJournal(l, thirtyEntries(), "1", "30");
  ASSERT_GE(l.pageWaits, 1);
  const QStringList p1 = l.page(0);
  const QStringList p2 = l.page(1);
  const QString end = p1.last();
  ASSERT_TRUE(end.startsWith(QStringLiteral("ÜBERTRAG | (Dif.: | "))) << end.toStdString();
  EXPECT_TRUE(p2[0].startsWith(QStringLiteral("Journal der Pfarrei: ")));
  EXPECT_EQ(p2[2], end);
  // The wait at the end of the list is counted apart from the waits at full pages and comes once.
  EXPECT_EQ(l.endWaits, 1);
}

// The scripted answer is given at the first full page. After it the list must neither start a
// second page, nor print a total, nor wait for the end of the list.
TEST(Journal, AbortedScreenListDrawsNothingMore) {
  Lister l = Lister::screen(800, 200);
  l.answers = {kAborted};
  listJournal(l, thirtyEntries(), "1", "30");
  EXPECT_EQ(l.pageWaits, 1);
  EXPECT_EQ(l.endWaits, 0);
  EXPECT_EQ(countRows(l.all(), QStringLiteral("TOTAL: ")), 0);
  EXPECT_EQ(l.pageCount(), 1u);
}

// An entry stays in the main list when one of its two codes is a cash account. Entries 1 and 5
// name C05 or P02 on both sides and move no cash, so they appear only in the sections below the
// total. Entry 3 has the cash account C01 on both sides and stays in the main list.
TEST(Journal, NonCashAndOtherAssetEntriesGoToTheirSections) {
  data::Entries j = {entry(1, "01.01.2023", " C0501", " C0501", "Anleihe Eröffnung", 0, 200000, 2),
               entry(2, "02.01.2023", " C0501", " C0201", "Anleihe gekauft", 0, 50000),
               entry(3, "03.01.2023", " C0101", " C0101", "Kassa an sich selbst", 1000, 0),
               entry(4, "04.01.2023", " P0201", " C0201", "Darlehen erhalten", 300000, 0),
               entry(5, "05.01.2023", " P0201", " P0201", "Darlehen Eröffnung", 100000, 0, 2)};
  Lister l = Lister::paper(-2700);
  listJournal(l, j, "1", "5");
  const QStringList rows = l.page(0);
  const int total = findRow(rows, QStringLiteral("TOTAL: "));
  ASSERT_GT(total, 0);
  // Main list: the asset purchase (cash), the cash account on itself, the loan (cash); not 1 and 5.
  const QStringList main = rows.mid(2, total - 2);
  // The slice skips title and column head and stops before the total, so it holds just the entry
  // rows.
  EXPECT_EQ(main.size(), 3);
  EXPECT_EQ(findRow(main, QStringLiteral("Anleihe Eröffnung")), -1);
  EXPECT_EQ(findRow(main, QStringLiteral("Darlehen Eröffnung")), -1);
  // Only the three cash entries are summed: income 1000 + 300000 = 301000, expense 50000,
  // difference 251000 cents.
  EXPECT_EQ(rows[total], QStringLiteral("TOTAL:  | (Dif.: | 2.510,00) | 3.010,00 | 500,00"));

  const int liabilities =
      findRow(rows, QStringLiteral("PASSIVA (aufgenommene Darlehen, Rückstellungen usw.)"));
  const int otherAssets = findRow(rows, QStringLiteral(" AKTIVA (Wertpapiere, Darlehen, Kautionen usw.)"));
  ASSERT_GT(liabilities, total);
  ASSERT_GT(otherAssets, liabilities);
  // Liability rows show income in the expense column (`drawExchangedEntryRow`).
  EXPECT_EQ(rows[liabilities + 1],
            QStringLiteral("4 | 04.01.2023 | P0201 - (C0201) | Darlehen erhalten  | 3.000,00"));
  // Entries 4 and 5 take the two rows after the heading, which puts the sum on the third: 300000 +
  // 100000 = 400000 cents. The asset section below is counted the same way, 200000 + 50000 =
  // 250000 cents.
  EXPECT_EQ(rows[liabilities + 3],
            QStringLiteral("SUMME aufgenommene Darlehen, Rückstellungen usw. | 4.000,00"));
  EXPECT_EQ(rows[otherAssets + 1],
            QStringLiteral("1 | 01.01.2023 | C0501 - (C0501) | Anleihe Eröffnung  | 2.000,00"));
  EXPECT_EQ(rows[otherAssets + 3], QStringLiteral("SUMME Wertpapiere, Darlehen, Kautionen usw. | 2.500,00"));
  // The liability sum stands in the expense column, the asset sum in the income column.
  EXPECT_EQ(rightEdge(l, QStringLiteral("4.000,00")), l.e.xExpense);
  // The joined row text does not tell which column an amount stands in, so the column is checked
  // by the right edge of the drawn text.
  EXPECT_EQ(rightEdge(l, QStringLiteral("2.500,00")), l.e.xIncome);
}

// Amounts in cents paid in and out for one liability and one other asset, with the sections that
// must then be printed.
struct SectionCase {
  const char* name;
  int64_t loanIn, loanOut, assetIn, assetOut;
  bool liabilities, otherAssets;
};

class Sections : public ::testing::TestWithParam<SectionCase> {};

// The two sections follow different rules. Liabilities appear while more came in than went out:
// 1000 - 400 shows them, but 1000 - 1000 and 1000 - 1500 do not. Other assets appear for a
// remainder of either sign, 500 in alone as well as 500 out alone, and vanish only when both sides
// are equal.
TEST_P(Sections, AreLeftOutWhenSettled) {
  const SectionCase& c = GetParam();
  data::Entries j = {entry(1, "01.01.2023", " P0201", " C0201", "Darlehen", c.loanIn, 0),
               entry(2, "02.01.2023", " P0201", " C0201", "Rückzahlung", 0, c.loanOut),
               entry(3, "03.01.2023", " C0501", " C0201", "Anleihe", c.assetIn, 0),
               entry(4, "04.01.2023", " C0501", " C0201", "Anleihe", 0, c.assetOut)};
  Lister l = Lister::paper(-2700);
  listJournal(l, j, "1", "4");
  const QStringList rows = l.all();
  // findRow gives -1 when no row matches, so an index of 0 or more means the heading was printed.
  EXPECT_EQ(findRow(rows, QStringLiteral("PASSIVA")) >= 0, c.liabilities);
  EXPECT_EQ(findRow(rows, QStringLiteral(" AKTIVA")) >= 0, c.otherAssets);
}

INSTANTIATE_TEST_SUITE_P(Journal, Sections,
                         ::testing::Values(SectionCase{"Repaid", 1000, 1000, 500, 0, false, true},
                                           SectionCase{"OverRepaid", 1000, 1500, 0, 500, false, true},
                                           SectionCase{"Open", 1000, 400, 500, 500, true, false},
                                           SectionCase{"Nothing", 0, 0, 0, 0, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The optional last argument of entry() decides the mark: 1 puts "(Eröffnung) - " before the
// description, while 2, which other opening entries here carry, adds nothing.
TEST(Journal, OpeningMarkOnlyForEroeffnungOne) {
  data::Entries j = {entry(1, "01.01.2023", " V0101", " C0101", "Eins", 100, 0, 1),
               entry(2, "01.01.2023", " V0101", " C0101", "Zwei", 100, 0, 2)};
  Lister l = Lister::paper(-2700);
  listJournal(l, j, "1", "2");
  const QStringList rows = l.page(0);
  EXPECT_TRUE(rows[2].contains(QStringLiteral("(Eröffnung) - Eins ")));
  EXPECT_FALSE(rows[3].contains(QStringLiteral("(Eröffnung)")));
}

// The text must be cut as late as possible: what was drawn fits between xText and xDifference, and
// one more W would no longer fit.
TEST(Journal, LongDescriptionIsCutToItsColumn) {
  const std::string longText(63, 'W');
  data::Entries j = {entry(1, "01.01.2023", " E0101", " C0101", longText.c_str(), 100, 0)};
  Lister l = Lister::paper(-2700);
  listJournal(l, j, "1", "1");
  for (const auto* t : l.rec.pages()[0].texts()) {
    if (!t->text.startsWith(QStringLiteral("WWW"))) continue;
    // textWidth measures with the font currently set on the recorder, and the list may have left
    // it bold; the description is to be measured in regular type.
    l.rec.setBold(false);
    EXPECT_LT(t->text.size(), 64);
    EXPECT_LE(l.rec.textWidth(t->text), l.e.xDifference - l.e.xText);
    EXPECT_GT(l.rec.textWidth(t->text + u'W'), l.e.xDifference - l.e.xText);
  }
}

// The setting is a string, and "0" removes the column head together with the lines, not the lines
// alone.
TEST(Journal, WithoutFrameLinesThereIsNoHeadAndNoRule) {
  data::Entries j = {entry(1, "01.01.2023", " E0101", " C0101", "a", 100, 0)};
  Lister l = Lister::paper(-2700);
  l.e.settings.frameLines = "0";
  listJournal(l, j, "1", "1");
  EXPECT_EQ(findRow(l.page(0), QStringLiteral("Beschreibung")), -1);
  EXPECT_TRUE(l.rec.pages()[0].lines().empty());
}

// The count breaks down into the 7 lines of a cell rule set, drawn once for the head and once for
// each entry row, the 2 extra lines of the head and the 5 of the sum box: 9 + 14 + 5 = 28. A new
// rule in any of these changes this number.
TEST(Journal, WithFrameLinesEveryRowHasItsCellRules) {
  data::Entries j = {entry(1, "01.01.2023", " E0101", " C0101", "a", 100, 0),
               entry(2, "01.01.2023", " E0101", " C0101", "b", 100, 0)};
  Lister l = Lister::paper(-2700);
  listJournal(l, j, "1", "2");
  // head: 7 + 2, two rows: 7 each, total box: 5
  EXPECT_EQ(l.rec.pages()[0].lines().size(), 9u + 14u + 5u);
}

// All thirty entries have numbers below 40, so they count as earlier and are carried over although
// none is listed. The five rows are title, head, ÜBERTRAG, TOTAL and page number.
TEST(Journal, EmptyRangeShowsTitleHeadAndTotal) {
  Lister l = Lister::paper(-2700);
  listJournal(l, thirtyEntries(), "40", "50");
  const QStringList rows = l.page(0);
  ASSERT_EQ(rows.size(), 5);
  EXPECT_TRUE(rows[2].startsWith(QStringLiteral("ÜBERTRAG")));
  EXPECT_TRUE(rows[3].startsWith(QStringLiteral("TOTAL: ")));
}

// The first field of the range tells dates (true) from entry numbers (false). "x" is no number and
// 32 January is no date; both must end in an Error and not in an empty list.
TEST(Journal, UnreadableRangeIsAnError) {
  const data::Entries journal = thirtyEntries();
  EXPECT_THROW(prepareJournal(journal, {false, "x", "3"}), print::Error);
  EXPECT_THROW(prepareJournal(journal, {true, "01.01.2023", "32.01.2023"}), print::Error);
}

// The higher number and the later date stand in the first entry, so the bounds must come from
// comparing values and not from the position in the journal.
TEST(Journal, BoundsAreLastNumberAndFirstAndLastDate) {
  data::Entries j = {entry(7, "05.03.2023", " E0101", " C0101", "a", 1, 0),
               entry(3, "01.02.2023", " E0101", " C0101", "b", 1, 0)};
  const JournalBounds b = journalBounds(j);
  EXPECT_EQ(b.lastNumber, 7);
  // The extra parentheses keep the commas inside the braces from being read as separators of macro
  // arguments.
  EXPECT_EQ(*b.firstDate, (dbase::Date{2023, 2, 1}));
  EXPECT_EQ(*b.lastDate, (dbase::Date{2023, 3, 5}));
}

}  // namespace
