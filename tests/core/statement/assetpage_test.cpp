// The asset statement page on a recorder: rows and signs, rules, page breaks.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <set>

#include "support/formfixture.h"
#include "support/printfixture.h"

namespace {

using formtest::FormRun;
using printtest::entry;
using statement::FormChoice;

// A bottom margin so far down that the whole form stays on one page, with no repeated heads or
// page breaks between the rows compared.
constexpr int kLongSheet = -20000;

// The rows of part B's table, from "I. AKTIVA" to "     Änderung zum Vorjahr".
QStringList capitalRows(const data::Entries& journal) {
  FormRun run(kLongSheet);
  run.produce(FormChoice::AssetStatement, journal, formtest::plan());
  const QStringList rows = run.allRows();
  const int from = rows.indexOf(QStringLiteral("I. AKTIVA"));
  const int to = printtest::findRow(rows, QStringLiteral("Änderung zum Vorjahr"));
  // When a boundary row is missing, the full page is returned; the comparison then fails and
  // prints what was really drawn.
  if (from < 0 || to < from) return rows;
  // The + 1 includes the closing row itself: from 8 to 20 are 13 rows.
  return rows.mid(from, to - from + 1);
}

// A journal and the complete table expected from it, in printed order, so that an extra row fails
// as surely as a missing one.
struct CapitalCase {
  const char* name;
  data::Entries journal;
  QStringList rows;
};

class CapitalTable : public ::testing::TestWithParam<CapitalCase> {};

TEST_P(CapitalTable, ShowsTheseRows) { EXPECT_EQ(capitalRows(GetParam().journal), GetParam().rows); }

// The first amount in a row is the figure of 1 January, the second that of 31 December. In the
// typical year 620 - 150 = 470 is liquid, 300 of other assets make 770, and less 250 of
// liabilities 520 remain, 120 more than the 400 at the start. With the overpaid loan the net line
// follows the signed amounts: 1050 - 100 + 50 = 1000, although the absolute asset total reads
// 1.150,00.
const CapitalCase kCases[] = {
    // Other assets with their own sign (AUSGABE - EINNAHME), total assets adding them; the
    // liability group netting to zero has no row.
    {"TypicalYear",
     formtest::typicalYear(),
     {"I. AKTIVA", "Kassa -  C01 | 500,00 | 620,00", "Bank -  C02 | 0,00 | -150,00",
      "Wertpapiere -  C05 | 200,00 | 300,00", "     Summe Liquidität | 500,00 | 470,00",
      "     Summe anderes Vermögen | 200,00 | 300,00", "     SUMME AKTIVA | 700,00 | 770,00", "I. PASSIVA",
      "Bankdarlehen -  P02 | 300,00 | 250,00", "     SUMME PASSIVA | 300,00 | 250,00",
      "     AKTIVA - PASSIVA | 400,00 | 520,00", "     Änderung zum Vorjahr | 120,00"}},
    // More withdrawals than deposits: the asset row turns negative, its total stays absolute.
    // A liability paid back beyond what was borrowed: the row absolute, the total not.
    {"WithdrawalsAndOverpaidLoan",
     {entry(1, "01.01.2023", " C0201", " C0201", "Übertrag", 100000, 0, 2),
      entry(2, "05.02.2023", " C0501", " C0201", "Anleihe verkauft", 10000, 0),
      entry(3, "06.02.2023", " P0201", " C0201", "Rate", 0, 5000)},
     {"I. AKTIVA", "Bank -  C02 | 1.000,00 | 1.050,00", "Wertpapiere -  C05 | 0,00 | -100,00",
      "     Summe Liquidität | 1.000,00 | 1.050,00", "     Summe anderes Vermögen | 0,00 | 100,00",
      "     SUMME AKTIVA | 1.000,00 | 1.150,00", "I. PASSIVA", "Bankdarlehen -  P02 | 0,00 | 50,00",
      "     SUMME PASSIVA | 0,00 | -50,00", "     AKTIVA - PASSIVA | 1.000,00 | 1.000,00",
      "     Änderung zum Vorjahr | 0,00"}},
    // No other asset: straight from the liquid rows to the totals, which show 0,00.
    {"NoOtherAssets",
     {entry(1, "02.01.2023", " E0101", " C0101", "Sammlung", 1234567, 0)},
     {"I. AKTIVA", "Kassa -  C01 | 0,00 | 12.345,67", "     Summe Liquidität | 0,00 | 12.345,67",
      "     Summe anderes Vermögen | 0,00 | 0,00", "     SUMME AKTIVA | 0,00 | 12.345,67", "I. PASSIVA",
      "     SUMME PASSIVA | 0,00 | 0,00", "     AKTIVA - PASSIVA | 0,00 | 12.345,67",
      "     Änderung zum Vorjahr | 12.345,67"}},
    {"EmptyJournal",
     {},
     {"I. AKTIVA", "     Summe Liquidität | 0,00 | 0,00", "     Summe anderes Vermögen | 0,00 | 0,00",
      "     SUMME AKTIVA | 0,00 | 0,00", "I. PASSIVA", "     SUMME PASSIVA | 0,00 | 0,00",
      "     AKTIVA - PASSIVA | 0,00 | 0,00", "     Änderung zum Vorjahr | 0,00"}},
};

INSTANTIATE_TEST_SUITE_P(AssetPage, CapitalTable, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Compares the two fixed ends of the form, the head down to the column titles and the office block
// down to the page number. The table between them is covered by CapitalTable.
TEST(AssetPage, HeadQuestionsAndOfficeBlock) {
  FormRun run(kLongSheet);
  run.produce(FormChoice::AssetStatement, formtest::typicalYear(), formtest::plan());
  const QStringList rows = run.allRows();
  const QStringList head = {"Ort: Brixen",
                            "Pfarrei: ST. MARTIN | (Formular 2 von 4)",
                            "VERMÖGENSSTAND",
                            "A. IMMOBILIEN",
                            "Sind Besitzstands-Veränderungen zu verzeichnen?   ",
                            "Genehmigung des Bisch. Quendales: ",
                            "B. KAPITALIEN",
                            "     Stand vom 01.01.2023 |      Stand vom 31.12.2023"};
  EXPECT_EQ(rows.mid(0, head.size()), head);
  const int office = rows.indexOf(QStringLiteral("Dem Bischöflichen Quendal vorbehalten"));
  ASSERT_GT(office, 0);
  // Takes the rows up to the end of the form, so a text printed after the office block would fail
  // here as well.
  EXPECT_EQ(rows.mid(office), (QStringList{"Dem Bischöflichen Quendal vorbehalten", "RECHNUNGSERLEDIGUNG",
                                           "am | Einnahmen:", "Prot.Nr. | Abzüge:", "Taxierbar 3%",
                                           "Taxierbar 4%", "Diözesane Abgaben 3%", "Diözesane Abgaben 4%",
                                           "Abgaben insgesamt", "für die Rechnungsrevision", "- 1 -"}));
  // The sample that sets the blank fields' length is never printed.
  EXPECT_EQ(run.find(QStringLiteral("AMAMAM 03.03.3333")), nullptr);
  // fromUtf8 keeps the umlauts intact, and the leading spaces are part of the printed labels and
  // must be given for find() to match.
  for (const char* bold : {"A. IMMOBILIEN", "RECHNUNGSERLEDIGUNG", "Einnahmen:", "Abgaben insgesamt",
                           "     SUMME AKTIVA", "     AKTIVA - PASSIVA"}) {
    const auto* op = run.find(QString::fromUtf8(bold));
    // find() gives a null pointer for a text that was not drawn; stopping here avoids reading
    // through it.
    ASSERT_NE(op, nullptr) << bold;
    EXPECT_TRUE(op->bold) << bold;
  }
  for (const char* regular : {"am", "Taxierbar 3%", "     Summe Liquidität", "     Änderung zum Vorjahr"}) {
    const auto* op = run.find(QString::fromUtf8(regular));
    ASSERT_NE(op, nullptr) << regular;
    EXPECT_FALSE(op->bold) << regular;
  }
}

// Sorts the recorded lines by shape and pen: equal x at both ends makes a vertical, pen 3 a thick
// rule. The long sheet keeps the table in one piece, so the page holds exactly one set of
// verticals.
TEST(AssetPage, TableIsRuledWithFourVerticalsAndAThickDoubleRuleBelow) {
  FormRun run(kLongSheet);
  run.produce(FormChoice::AssetStatement, formtest::typicalYear(), formtest::plan());
  const auto& page = run.rec.pages()[0];
  std::vector<const print::Recorder::Op*> verticals, thick;
  for (const auto* line : page.lines()) {
    if (line->x == line->x2) verticals.push_back(line);
    if (line->pen == 3) thick.push_back(line);
  }
  ASSERT_EQ(verticals.size(), 4u);
  // The first vertical sets the measure; the others must start and end at the same heights, or the
  // frame would not meet its rules.
  const int top = verticals[0]->y;
  const int bottom = verticals[0]->y2;
  for (const auto* v : verticals) {
    EXPECT_EQ(v->y, top);
    EXPECT_EQ(v->y2, bottom);
    EXPECT_EQ(v->pen, 2);
  }
  EXPECT_EQ(verticals.back()->x, run.e.xExpense);
  // Three columns of one width from the table's left edge.
  const int third = verticals[1]->x - verticals[0]->x;
  // The coordinates are whole numbers, so a table width that does not divide by three may leave
  // the columns one unit apart.
  EXPECT_NEAR(verticals[2]->x - verticals[1]->x, third, 1);
  EXPECT_NEAR(verticals[3]->x - verticals[2]->x, third, 1);
  // Every table text lies between the top and the bottom of the verticals (paper: y grows upward).
  const auto* change = run.find(QStringLiteral("     Änderung zum Vorjahr"));
  const auto* heads = run.find(QStringLiteral("     Stand vom 01.01.2023"));
  ASSERT_TRUE(change && heads);
  EXPECT_LT(change->y, top);
  EXPECT_GT(change->y, bottom);
  EXPECT_LT(heads->y, top);
  // The change has no 1 January figure: its row holds the text and one amount, on the last column.
  const auto* changeAmount = run.find(QStringLiteral("120,00"));
  ASSERT_NE(changeAmount, nullptr);
  EXPECT_EQ(changeAmount->y, change->y);
  // The third vertical is the left edge of the last column, so an amount to the right of it
  // belongs to 31 December.
  EXPECT_GT(changeAmount->x, verticals[2]->x);
  ASSERT_EQ(thick.size(), 2u);
  EXPECT_EQ(thick[0]->y - thick[1]->y, 6);  // 0,6 mm apart
  EXPECT_LT(thick[0]->y, bottom);
}

// On the screen the form is split by its parts, each starting a page of its own. That gives two
// waits between the three pages and one at the end.
TEST(AssetPage, TakesThreeScreenPages) {
  FormRun run(-2700, 800, 600);
  run.produce(FormChoice::AssetStatement, formtest::typicalYear(), formtest::plan());
  const std::vector<QStringList> pages = run.pages();
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_EQ(pages[0].first(), QStringLiteral("Ort: Brixen"));
  EXPECT_EQ(pages[0].last(), QStringLiteral("Genehmigung des Bisch. Quendales: "));
  EXPECT_EQ(pages[1].first(), QStringLiteral("B. KAPITALIEN"));
  EXPECT_EQ(pages[1].last(), QStringLiteral("     Änderung zum Vorjahr | 120,00"));
  EXPECT_EQ(pages[2].first(), QStringLiteral("Dem Bischöflichen Quendal vorbehalten"));
  EXPECT_EQ(run.pageWaits, 2);
  EXPECT_EQ(run.endWaits, 1);
}

TEST(AssetPage, ALongTableGoesOnUnderItsHeadsOnTheNextSheet) {
  data::Entries journal;
  for (int g = 1; g <= 40; ++g) {
    // Pads the group to two digits, so 7 becomes " P0701" and 40 becomes " P4001". The same code
    // on both sides, with 2 as last argument, makes an opening balance that touches no cash
    // account.
    const std::string code = " P" + std::string(g < 10 ? "0" : "") + std::to_string(g) + "01";
    journal.push_back(entry(g, "01.01.2023", code.c_str(), code.c_str(), "Übertrag", 10000 + g, 0, 2));
  }
  const int bottom = -1500;
  FormRun run(bottom);
  run.produce(FormChoice::AssetStatement, journal, formtest::plan());
  int tablePages = 0;
  int groupRows = 0;
  // Matches the group rows alone, such as "... -  P07 | ", and not the totals or headings. Being
  // static, the pattern is compiled once.
  static const QRegularExpression groupRow(QStringLiteral(" -  P\\d\\d \\| "));
  for (const auto& page : run.rec.pages()) {
    const QStringList rows = formtest::plainRows(page.rows());
    const int groups = static_cast<int>(rows.filter(groupRow).size());
    groupRows += groups;
    int verticals = 0;
    for (const auto* line : page.lines())
      if (line->x == line->x2) ++verticals;
    if (groups > 0) {
      ++tablePages;
      // A sheet that has group rows must show the column titles too, as the amounts could not be
      // read without them.
      EXPECT_TRUE(rows.contains(QStringLiteral("     Stand vom 01.01.2023 |      Stand vom 31.12.2023")));
      EXPECT_EQ(verticals, 4);
    }
    // Nothing but the page number below the bottom margin.
    for (const auto* t : page.texts()) {
      // Twenty units of tolerance are allowed below the margin; a text further down must be the
      // page number.
      if (t->y < bottom - 20) {
        EXPECT_TRUE(t->text.startsWith(QStringLiteral("- "))) << t->text.toStdString();
      }
    }
  }
  // Added up over all sheets, this proves that no group is dropped or printed twice where the
  // table breaks.
  EXPECT_EQ(groupRows, 40);
  EXPECT_GE(tablePages, 2);
}

// Wherever the sheet ends, each part of the table is closed: its verticals start and end on a
// rule across the whole table, also when the break falls between "SUMME AKTIVA" and the
// liabilities.
TEST(AssetPage, EveryPartOfASplitTableIsClosedAtItsFoot) {
  data::Entries journal;
  int n = 0;
  // Starts at C05, the first group that the tables above treat as other assets; C01 and C02 count
  // as liquid. The amounts are given as expense, because an asset's value is expense less income.
  // The liabilities in the next loop are given as income for the opposite reason.
  for (int g = 5; g <= 10; ++g) {
    const std::string code = " C" + std::string(g < 10 ? "0" : "") + std::to_string(g) + "01";
    journal.push_back(entry(++n, "01.01.2023", code.c_str(), code.c_str(), "Übertrag", 0, 1000 * g, 2));
  }
  for (int g = 1; g <= 12; ++g) {
    const std::string code = " P" + std::string(g < 10 ? "0" : "") + std::to_string(g) + "01";
    journal.push_back(entry(++n, "01.01.2023", code.c_str(), code.c_str(), "Übertrag", 1000 * g, 0, 2));
  }
  int splits = 0;
  // Tries 61 margins from -1100 to -2000. Small steps of 15 move the break through the table, so
  // that it falls at many different rows.
  for (int bottom = -1100; bottom >= -2000; bottom -= 15) {
    FormRun run(bottom);
    run.produce(FormChoice::AssetStatement, journal, formtest::plan());
    int tablePages = 0;
    for (const auto& page : run.rec.pages()) {
      std::vector<const print::Recorder::Op*> verticals;
      // Heights of the horizontal rules that span the whole table. A set is enough, since it only
      // matters whether a rule exists at a given height.
      std::set<int> acrossTable;
      for (const auto* line : page.lines())
        if (line->x == line->x2) verticals.push_back(line);
      // A page without verticals holds no part of the table, and front() below needs at least one.
      if (verticals.empty()) continue;
      ++tablePages;
      for (const auto* line : page.lines())
        if (line->y == line->y2 && line->x == verticals.front()->x && line->x2 == run.e.xExpense)
          acrossTable.insert(line->y);
      for (const auto* v : verticals) {
        // Compares exact coordinates: a vertical that stops a single unit before or after a rule
        // counts as open.
        EXPECT_TRUE(acrossTable.count(v->y)) << "bottom " << bottom << ": top of a vertical at " << v->y;
        EXPECT_TRUE(acrossTable.count(v->y2)) << "bottom " << bottom << ": foot of a vertical at " << v->y2;
      }
    }
    if (tablePages > 1) ++splits;
  }
  // Makes sure the sweep really splits the table in more than ten of the runs; if it always fitted
  // on one sheet, the checks above would say nothing about breaks.
  EXPECT_GT(splits, 10);
}

}  // namespace
