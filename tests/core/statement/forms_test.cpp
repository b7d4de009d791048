// The statement forms drawn on a recorder: texts, figures, fonts, positions and page breaks.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "core/data/amount.h"
#include "core/data/cp1252.h"
#include "core/print/rounding.h"
#include "core/statement/balance.h"
#include "support/formfixture.h"
#include "support/printfixture.h"
#include "support/sampleyear.h"
#include "support/statementfixture.h"

namespace {

using formtest::FormRun;
using formtest::typicalYear;
using printtest::entry;
using statement::FormChoice;

// A sheet long enough for any form of these tests.
constexpr int kLongSheet = -20000;

// Drops the rows that hold nothing but a page number such as "- 1 -", so the expected lists
// describe the form's own content. The pattern is anchored at both ends, which keeps headings like
// "C01 - Kassa".
QStringList withoutPageNumbers(QStringList rows) {
  static const QRegularExpression number(QStringLiteral("^- \\d+ -$"));
  rows.removeIf([](const QString& r) { return number.match(r).hasMatch(); });
  return rows;
}

// Draws one form on the long sheet and returns its rows as text, the texts of one line joined by "
// | ". Tests that need positions, fonts or pages keep a FormRun of their own, because this one is
// gone when the function returns.
QStringList formRows(FormChoice choice, const data::Entries& journal,
                     const data::PlanLookup& plan = formtest::plan()) {
  FormRun run(kLongSheet);
  run.produce(choice, journal, plan);
  return withoutPageNumbers(run.allRows());
}

// Formats computed cents for comparison with a drawn row, for figures that come from a Balance and
// cannot be written as literals.
QString amount(int64_t cents) { return data::formatAmount(cents); }

// The three rows at the top of the summary, the same whether the journal has entries or not.
const QStringList kSummaryHead = {"Ort: Brixen", "Pfarrei: ST. MARTIN | (Formular 1 von 4)",
                                  "Z U S A M M E N F A S S U N G"};

TEST(Summary, ListsEverySectionWithItsTotals) {
  // The totals build on each other. Section 1 gives 500 + 200 - 300 = 400, and income less expense
  // 150 - 30 = 120. The other liquid funds give 500 - 100 - 50 = 350, and with the 120 that makes
  // 470. Adding the assets of 300 and the liabilities of -250 gives 520, which is also the 400
  // carried over plus the year's 120.
  const QStringList expected =
      kSummaryHead +
      QStringList{
          "Kassastand am 01.01.2023 (Übertrag Vorjahr)",
          "C01 Kassa | 500,00",
          "C05 Wertpapiere | 200,00",
          "P02 Bankdarlehen | -300,00",  // the zero-net group P01 has no line
          "SUMME | 400,00",
          "* * *",
          "Einnahmen",
          "E01 Kirchliche Einnahmen | 150,00",  // E02 nets to zero: no line, but its entries count
          "SUMME | 150,00",
          "Ausgaben",
          "A01 Gottesdienst | -30,00",
          "SUMME | -30,00",
          "SALDO EINNAHME / AUSGABE | 120,00",
          "Weitere flüssige Mittel",
          "C01 Kassa | 500,00",
          "C05 Wertpapiere | -100,00",
          "P02 Bankdarlehen | -50,00",
          "SUMME | 350,00",
          "GESAMTSUMME LIQUIDITÄT | 470,00",
          "AKTIVA (Obligationen, Wertpapieren usw.",
          "C05 Wertpapiere | 300,00",
          "SUMME | 300,00",
          "PASSIVA (Aufgenommene Darlehen und Rückstellungen als Verbindlichkeiten)",
          "P02 Bankdarlehen | -250,00",
          "SUMME | -250,00",
          "GESAMTSUMME VERMÖGEN | 520,00",
      };
  EXPECT_EQ(formRows(FormChoice::Summary, typicalYear()), expected);
}

TEST(Summary, GrandTotalsAreTheBalanceFigures) {
  // Sample years keep every cash entry on an account of kind E, A, C or P, and open the year
  // with the closing's own entries, so the summary's totals are the balance's.
  data::Entries journal = print::sampleJournal(600, 2023, 7);
  // A cash entry on a V account changes the liquid funds of the balance but has no section in the
  // summary, so the two totals would drift apart if such entries stayed in.
  std::erase_if(journal, [](const data::JournalEntry& e) { return e.cod.starts_with(" V"); });
  // These opening entries name the cash account on both sides. The first code gives them a line in
  // section 1, the second makes them count as liquid funds in the balance.
  journal.push_back(entry(900, "01.01.2023", " C0101", " C0101", "Übertrag", 152035, 0, 2));
  journal.push_back(entry(901, "01.01.2023", " C0201", " C0201", "Übertrag", 4876410, 0, 2));
  const data::PlanLookup plan(print::samplePlan());
  const statement::Balance b = statement::computeBalance(journal, plan);
  const QStringList rows = formRows(FormChoice::Summary, journal, plan);
  // The separator belongs to the prefix, so a label drawn without an amount does not match. The
  // three skipped characters are " | ". A label that is not found returns a text no amount can
  // equal, which makes the failure easy to read.
  const auto totalOf = [&rows](const QString& label) {
    for (const QString& r : rows)
      if (r.startsWith(label + QStringLiteral(" | "))) return r.mid(label.size() + 3);
    return QStringLiteral("(missing)");
  };
  // The form adds up its sections while the balance sums the journal by group, so agreement here
  // ties two separate computations together.
  EXPECT_EQ(totalOf(QStringLiteral("GESAMTSUMME LIQUIDITÄT")), amount(b.liquidTotal.closing));
  EXPECT_EQ(totalOf(QStringLiteral("GESAMTSUMME VERMÖGEN")), amount(b.netWorth().closing));
  // Section 1's sum is the net worth carried over.
  const int first = printtest::findRow(rows, QStringLiteral("SUMME | "));
  // The first SUMME row belongs to section 1 only because opening entries were added above.
  // Without them that section shows just its title, and the first sum would be that of the income.
  ASSERT_GE(first, 0);
  EXPECT_EQ(rows[first], QStringLiteral("SUMME | ") + amount(b.netWorth().opening));
}

TEST(Summary, AYearWithoutOpeningEntriesShowsSectionOneByItsTitleOnly) {
  const data::Entries journal = {entry(1, "02.01.2023", " E0101", " C0101", "Sammlung", 4000, 0),
                                  entry(2, "03.01.2023", " A0101", " C0101", "Kerzen", 0, 1500)};
  const QStringList rows = formRows(FormChoice::Summary, journal);
  const int title = printtest::findRow(rows, QStringLiteral("Kassastand am 01.01.2023"));
  ASSERT_GE(title, 0);
  // The row after the title must already be the next section's heading. QStringList::value returns
  // an empty string past the end, so a form that stops too early fails the comparison instead of
  // reading out of range.
  EXPECT_EQ(rows.value(title + 1), QStringLiteral("Einnahmen"));
  EXPECT_FALSE(rows.contains(QStringLiteral("* * *")));
  EXPECT_TRUE(rows.contains(QStringLiteral("A01 Gottesdienst | -15,00")));
  // 40,00 of income less 15,00 of expense. The balance line is still drawn when section 1 is
  // empty.
  EXPECT_TRUE(rows.contains(QStringLiteral("SALDO EINNAHME / AUSGABE | 25,00")));
}

TEST(Summary, EmptyJournalGivesTitlesAndEmptyTotals) {
  // With no entries the totals keep their labels but carry no figure at all, not even 0,00, and
  // the SUMME rows vanish. The year in the first title cannot come from an entry here.
  const QStringList rows = formRows(FormChoice::Summary, {});
  EXPECT_EQ(rows,
            (kSummaryHead + QStringList{
                                "Kassastand am 01.01.2023 (Übertrag Vorjahr)",
                                "Einnahmen",
                                "Ausgaben",
                                "SALDO EINNAHME / AUSGABE",
                                "Weitere flüssige Mittel",
                                "GESAMTSUMME LIQUIDITÄT",
                                "AKTIVA (Obligationen, Wertpapieren usw.",
                                "PASSIVA (Aufgenommene Darlehen und Rückstellungen als Verbindlichkeiten)",
                                "GESAMTSUMME VERMÖGEN",
                            }));
}

TEST(Summary, AmountsStandInTheirColumnsAndTotalsAreBold) {
  FormRun run(kLongSheet);
  run.produce(FormChoice::Summary, typicalYear(), formtest::plan());
  // The column positions are read from the engine that drew the form, so the checks hold for
  // whatever scale it chose.
  const print::PageEngine& e = run.e;
  const auto* groupAmount = run.find(QStringLiteral("150,00"));  // E01 and the section's SUMME
  ASSERT_NE(groupAmount, nullptr);
  // Amounts are set flush right, so it is the right edge that must meet the column. The left edge
  // moves with the number of digits.
  EXPECT_EQ(run.rightEdge(*groupAmount), e.xIncome);
  EXPECT_TRUE(groupAmount->bold);
  const auto* worth = run.find(QStringLiteral("520,00"));
  ASSERT_NE(worth, nullptr);
  EXPECT_EQ(run.rightEdge(*worth), e.xExpense);
  // Sections 4 to 6 put their sum on the expense column, 1 to 3 on the income column.
  const auto* liquidSum = run.find(QStringLiteral("350,00"));
  ASSERT_NE(liquidSum, nullptr);
  EXPECT_EQ(run.rightEdge(*liquidSum), e.xExpense);
  const auto* title = run.find(QStringLiteral("Z U S A M M E N F A S S U N G"));
  ASSERT_NE(title, nullptr);
  EXPECT_TRUE(title->bold);
  // The expected size goes through the same scaling and half-even rounding as the engine's own
  // sizes, since a plain 12 would hold only at a scale of 1.
  EXPECT_EQ(title->size, print::roundHalfEven(12 * e.fontScale));
  // Dotted fills end where the room for the amount begins.
  FormRun measure(kLongSheet);
  // Widths depend on the device, the size and the weight, so the second engine has to be set up
  // for the printer before anything is measured. The room for the amount is measured in normal
  // weight, and bold is switched on only afterwards for the dot.
  measure.e.beginPrinter(measure.rec);
  measure.e.setSize(11);
  const int fillEnd = measure.e.xIncome - measure.e.textWidth(QStringLiteral("100.000.000.000"));
  measure.e.setBold(true);
  const int dot = measure.e.textWidth(QStringLiteral("."));
  int fills = 0;
  for (const auto* op : run.rec.pages()[0].texts()) {
    // Two dots mark a fill. A title that merely ends in an abbreviation, such as "Wertpapieren
    // usw.", has one and is passed over.
    if (!op->text.endsWith(QStringLiteral(".."))) continue;
    ++fills;
    // A fill grows by whole dots until it reaches the room for the amount, so its end lies at that
    // point or less than one dot beyond it.
    EXPECT_GE(run.rightEdge(*op), fillEnd) << op->text.toStdString();
    EXPECT_LT(run.rightEdge(*op), fillEnd + dot) << op->text.toStdString();
  }
  // Without a minimum the loop would also pass on a form that draws no fills at all.
  EXPECT_GE(fills, 10);
}

TEST(Summary, LongTextsAreCutBeforeTheAmount) {
  std::vector<data::PlanRecord> records = stmttest::planRecords();
  // The summary labels a line with the group's text and the breakdown with the account's text, so
  // both fields are made too long. The different letters show which of the two was drawn.
  for (data::PlanRecord& r : records)
    if (r.cod == " E0101" || r.cod == " E0102") {
      r.texth = std::string(60, 'W');
      r.text = std::string(60, 'M');
    }
  const data::PlanLookup plan(records);
  for (FormChoice form : {FormChoice::Summary, FormChoice::AccountBreakdown}) {
    FormRun run(kLongSheet);
    run.produce(form, typicalYear(), plan);
    // Drawing is finished at this point, so changing the font affects only the measurements below
    // and not the recorded operations.
    run.e.setSize(11);
    run.e.setBold(false);
    const int amountRoom = run.e.textWidth(QStringLiteral("100.000.000.000"));
    run.e.setBold(true);
    const int dot = run.e.textWidth(QStringLiteral("."));  // a fill may pass the room by less than a dot
    int cut = 0;
    for (const auto* op : run.rec.pages()[0].texts()) {
      // Three letters in a row are enough to recognise a long text, even after most of its 60
      // letters have been cut away.
      const bool isLong =
          op->text.contains(QStringLiteral("WWW")) || op->text.contains(QStringLiteral("MMM"));
      // Group headings have the line to themselves.
      if (!isLong || op->text.contains(QStringLiteral(" - "))) continue;
      ++cut;
      EXPECT_LT(run.rightEdge(*op), run.e.xIncome - amountRoom + dot) << op->text.toStdString();
    }
    // Each of the two forms must contain at least one text that was checked, otherwise the limit
    // above would prove nothing.
    EXPECT_GT(cut, 0);
  }
}

TEST(AccountBreakdown, BreaksEveryGroupDownIntoItsAccounts) {
  // The first figure on a line is the account's, the second the group's total, which stands only
  // beside the last account: E0101 shows 100,00 alone, and E0102 shows 50,00 with 150,00. A group
  // with a single account therefore shows the same amount twice. The sums and grand totals equal
  // those of the summary for the same year.
  const QStringList expected = {
      "Ort: Brixen",
      "Pfarrei: ST. MARTIN | (Formular 3 von 4)",
      "SPEZIFIZIERUNG DER EINZELNEN GRUPPEN-POSTEN Jahr - 2023",
      "Kassastand am 01.01.2023 (Übertrag Vorjahr)",
      "C01 - Kassa",
      "C0101 Hauptkassa | 500,00 | 500,00",
      "C05 - Wertpapiere",
      "C0501 Staatsanleihen | 200,00 | 200,00",
      "P01 - Hypotheken",  // a group netting to zero keeps its heading
      "P02 - Bankdarlehen",
      "P0201 Darlehen Raiffeisenkasse | -300,00 | -300,00",
      "SUMME | 400,00",
      "* * *",
      "Einnahmen",
      "E01 - Kirchliche Einnahmen",
      "E0101 Sammlungen | 100,00",
      "E0102 Opferstock | 50,00 | 150,00",  // the group total beside its last account
      "E02 - Beiträge",
      "SUMME | 150,00",
      "Ausgaben",
      "A01 - Gottesdienst",
      "A0101 Liturgischer Bedarf | -30,00 | -30,00",
      "SUMME | -30,00",
      "SALDO EINNAHME / AUSGABE | 120,00",
      "Weitere flüssige Mittel",
      "C01 - Kassa",
      "C0101 Hauptkassa | 500,00 | 500,00",
      "C05 - Wertpapiere",
      "C0501 Staatsanleihen | -100,00 | -100,00",
      "P02 - Bankdarlehen",
      "P0201 Darlehen Raiffeisenkasse | -50,00 | -50,00",
      "SUMME | 350,00",
      "GESAMTSUMME LIQUIDITÄT | 470,00",
      "AKTIVA (Obligationen, Wertpapieren usw.",
      "C05 - Wertpapiere",
      "C0501 Staatsanleihen | 300,00 | 300,00",
      "SUMME | 300,00",
      "PASSIVA (Aufgenommene Darlehen und Rückstellungen als Verbindlichkeiten)",
      "P01 - Hypotheken",
      "P02 - Bankdarlehen",
      "P0201 Darlehen Raiffeisenkasse | -250,00 | -250,00",
      "SUMME | -250,00",
      "GESAMTSUMME VERMÖGEN | 520,00",
  };
  EXPECT_EQ(formRows(FormChoice::AccountBreakdown, typicalYear()), expected);
}

TEST(AccountBreakdown, AccountMissingFromThePlanTakesTheNextRecordsText) {
  // " E0105" is not in the plan: the nearest record after it is " E0201" "Spenden".
  const data::Entries journal = {entry(1, "02.01.2023", " E0101", " C0101", "Sammlung", 4000, 0),
                                  entry(2, "03.01.2023", " E0105", " C0101", "Stipendium", 1000, 0),
                                  entry(3, "04.01.2023", " E0105", " C0101", "Stipendium", 0, 1000)};
  const QStringList rows = formRows(FormChoice::AccountBreakdown, journal);
  // E0105 receives 10,00 and gives back 10,00, so the group's total is that of E0101 alone, 40,00.
  // It has to stand on that line because no line for E0105 follows.
  EXPECT_TRUE(rows.contains(QStringLiteral("E0101 Sammlungen | 40,00 | 40,00")));
  // An account netting to zero has no line; the group total stays on the line drawn last.
  EXPECT_EQ(printtest::countRows(rows, QStringLiteral("E0105")), 0);
  // With a net of 10,00 the same account does get a line. It keeps its own code and borrows only
  // the text of the record that follows in the plan.
  const data::Entries unknown = {entry(1, "02.01.2023", " E0105", " C0101", "Stipendium", 1000, 0)};
  EXPECT_TRUE(formRows(FormChoice::AccountBreakdown, unknown)
                  .contains(QStringLiteral("E0105 Spenden | 10,00 | 10,00")));
}

TEST(AccountBreakdown, AmountsStandOnBothColumns) {
  FormRun run(kLongSheet);
  run.produce(FormChoice::AccountBreakdown, typicalYear(), formtest::plan());
  const auto* account = run.find(QStringLiteral("50,00"));
  const auto* group = run.find(QStringLiteral("150,00"));
  ASSERT_NE(account, nullptr);
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(run.rightEdge(*account), run.e.xIncome);
  EXPECT_FALSE(account->bold);
  EXPECT_EQ(run.rightEdge(*group), run.e.xExpense);
  EXPECT_TRUE(group->bold);
  // Equal heights show that the group's total shares the line of its last account, here E0102, and
  // does not get a line of its own.
  EXPECT_EQ(account->y, group->y);
}

TEST(TitlePage, PrintsTheParishInCapitalsAndTheYearOfTheFileName) {
  FormRun run;
  // Entries of another year do not change the year the file name gives.
  const data::Entries journal = {entry(1, "05.05.2019", " E0101", " C0101", "Sammlung", 100, 0)};
  // The year is passed in as the file name would give it, while the only entry is dated 2019. The
  // form must follow the argument, which the row "über das Jahr 2023" below confirms.
  run.produce(FormChoice::TitlePage, journal, formtest::plan(), "2023");
  const std::vector<QStringList> pages = run.pages();
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0],
            (QStringList{
                "DIÖZESE LENDRIA | (Vers. 4.78) | Dekanat: EISACKTAL", "Pfarrei ST. MARTIN", "in BRIXEN",
                "RECHNUNG", "über die ordentliche Verwaltung der Pfarrei", "über das Jahr 2023",
                "vom Vermögensverwaltungsrat der Pfarrei", "genehmigt am _______________________",
                "der Pfarrer - gesetzlicher Vertreter | für den Pfarrverwaltungsrat, stellv. Vorsitzender",
                "L.S", "Datum",
                "- 1 -",  // printed alone, the title page is a document of one numbered sheet
            }));
  const print::PageEngine& e = run.e;
  const auto* diocese = run.find(QStringLiteral("DIÖZESE LENDRIA"));
  const auto* deanery = run.find(QStringLiteral("Dekanat: EISACKTAL"));
  const auto* big = run.find(QStringLiteral("RECHNUNG"));
  const auto* approval = run.find(QStringLiteral("über das Jahr 2023"));
  const auto* signature = run.find(QStringLiteral("für den Pfarrverwaltungsrat, stellv. Vorsitzender"));
  // All five texts are looked up first and checked together, because the pointers are dereferenced
  // from here on and a text that was not drawn gives a null pointer.
  ASSERT_TRUE(diocese && deanery && big && approval && signature);
  EXPECT_TRUE(diocese->bold);
  EXPECT_EQ(diocese->size, print::roundHalfEven(12 * e.fontScale));
  EXPECT_EQ(big->size, print::roundHalfEven(20 * e.fontScale));
  EXPECT_TRUE(big->bold);
  EXPECT_FALSE(approval->bold);
  EXPECT_EQ(diocese->x, big->x);                                            // both at the indent
  // The indent is the distance from the date column to the left edge of the diocese's name. Adding
  // it to the right edge of the deanery must reach the expense column, which makes both margins
  // equally wide.
  EXPECT_EQ(run.rightEdge(*deanery) + (diocese->x - e.xDate), e.xExpense);  // right margin = indent
  EXPECT_EQ(run.rightEdge(*signature), e.xExpense);
}

TEST(TitlePage, TakesTwoScreenPages) {
  // At 800 by 600 the title page does not fit on one screen, unlike on the sheet used in the test
  // above.
  FormRun run(-2700, 800, 600);
  run.produce(FormChoice::TitlePage, typicalYear(), formtest::plan());
  const std::vector<QStringList> pages = run.pages();
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0].first(), QStringLiteral("DIÖZESE LENDRIA | (Vers. 4.78) | Dekanat: EISACKTAL"));
  // The break falls between the large heading and the line after it. As the heading is the last
  // row, no page number follows it on the screen.
  EXPECT_EQ(pages[0].last(), QStringLiteral("RECHNUNG"));
  EXPECT_EQ(pages[1].first(), QStringLiteral("über die ordentliche Verwaltung der Pfarrei"));
  // Two pages mean one pause between them, and the pause after the last page is counted
  // separately.
  EXPECT_EQ(run.pageWaits, 1);
  EXPECT_EQ(run.endWaits, 1);
}

}  // namespace
