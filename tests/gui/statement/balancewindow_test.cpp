// The balance window "Zusammenfassung" on the offscreen platform.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "core/util/scriptedprompter.h"
#include "gui/statement/balancewindow.h"
#include "gui/utilities/modal.h"
#include "support/printfixture.h"
#include "support/statementfixture.h"

namespace {

using printtest::entry;
using statement::BalanceWindow;

// Writes small journals and plans into a data folder, opens the balance window on their paths and
// checks its labels, rule lines and scroll area. The expected rows are mostly not typed out:
// coreRows() computes them from the same two files, and the tests compare them with the window's
// rowTexts(). A year has to be written before the window is shown or filled and before coreRows()
// is called. Dialogs end up in the scripted prompter installed for the test, and positions are
// checked relative to BalanceWindow::rowTop() and neighbouring labels.
class BalanceWindowTest : public ::testing::Test {
 protected:
  void SetUp() override { util::setPrompter(&prompter); }
  // Both hooks are global and would outlive the test: the prompter is a member of this fixture,
  // and a modal driver may hold references to a test's local variables.
  void TearDown() override {
    util::setPrompter(nullptr);
    util::setModalDriver({});
  }
  std::string journalPath() const { return folder.file("kr202301.dbf"); }
  std::string planPath() const { return folder.file("kw202301.dbf"); }
  // Reads both files anew on each call, so the result follows whatever writeYear() wrote last. A
  // row has the form text | opening | closing.
  QStringList coreRows() const {
    return stmttest::dump(statement::balanceWindowRows(statement::computeBalance(journalPath(), planPath())));
  }

  testsupport::DataFolder folder;
  util::ScriptedPrompter prompter;
};

// Turns a rule's position back into its row: the rule of row r lies 18 pixels below rowTop(r).
// Rows 1 to 199 are searched; a rule that fits none of them gives -1, which then fails the
// comparison with the expected row.
int ruleRow(const QFrame* rule) {
  for (int r = 1; r < 200; ++r)
    if (BalanceWindow::rowTop(r) + 18 == rule->y()) return r;
  return -1;
}

TEST_F(BalanceWindowTest, EmptyYearShowsTheTotalsAtTheirRowsWithTheirRules) {
  stmttest::writeYear(folder, "202301", {});
  BalanceWindow w(journalPath(), planPath());
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  EXPECT_EQ(w.windowTitle(), QStringLiteral("Zusammenfassung"));
  EXPECT_EQ(w.rowTexts(), coreRows());
  // Without groups twelve rows remain. Rows 5, 8 and 11 are spacers between the blocks; 13 and 26
  // lie past the last row and stay hidden as well.
  for (int r : {1, 2, 3, 4, 6, 7, 9, 10, 12}) EXPECT_TRUE(w.textLabel(r)->isVisibleTo(&w)) << r;
  for (int r : {5, 8, 11, 13, 26}) EXPECT_FALSE(w.textLabel(r)->isVisibleTo(&w)) << r;
  EXPECT_FALSE(w.openingLabel(10)->isVisibleTo(&w));  // "ÄNDERUNG ZUM VORJAHR": 31 December only
  EXPECT_EQ(w.closingLabel(10)->text(), QStringLiteral("0,00"));

  // Without groups the rules lie under "A K T I V A" and the liquidity sum.
  const std::pair<QFrame*, int> rules[] = {{w.liquidSumRule, 1},
                                           {w.otherAssetSumRule, 2},
                                           {w.totalAssetsRule, 3},
                                           {w.liabilitySumRule, 6},
                                           {w.netWorthRule, 9}};
  for (const auto& [rule, row] : rules) {
    EXPECT_TRUE(rule->isVisibleTo(&w)) << rule->objectName().toStdString();
    EXPECT_EQ(ruleRow(rule), row) << rule->objectName().toStdString();
    EXPECT_EQ(rule->height(), 1);
  }
  // The short rules lie under the two number columns, the long ones across the table; both end
  // just after the last column.
  const int column = w.closingLabel(9)->geometry().right() - w.openingLabel(9)->geometry().right();
  // Measured by the distance between the two right edges: with columns 100 pixels apart a short
  // rule is 190 pixels wide.
  EXPECT_EQ(w.liquidSumRule->width(), 2 * column - 10);
  EXPECT_EQ(w.liquidSumRule->geometry().right(), w.closingLabel(9)->geometry().right() + 3);
  EXPECT_EQ(w.totalAssetsRule->x(), 16);
  EXPECT_EQ(w.totalAssetsRule->geometry().right(), w.closingLabel(9)->geometry().right() + 5);

  // The bank balances: text bold and red, numbers bold; "Zurück" 40 pixels below.
  EXPECT_EQ(w.textLabel(12)->text(), QStringLiteral("SUMME DER BANKGUTHABEN"));
  EXPECT_TRUE(w.textLabel(12)->font().bold());
  EXPECT_EQ(w.textLabel(12)->palette().color(QPalette::WindowText), QColor(Qt::red));
  EXPECT_TRUE(w.openingLabel(12)->font().bold());
  EXPECT_FALSE(w.openingLabel(9)->font().bold());
  EXPECT_EQ(w.backButton->y(), BalanceWindow::rowTop(12) + 40);
  EXPECT_EQ(w.openingHeading->text(), QStringLiteral("Eröffnung 1. Jänner"));
  EXPECT_EQ(w.closingHeading->text(), QStringLiteral(" Abschluss 31. Dezember"));

  // Each heading on one line over its column.
  for (const QLabel* heading : {w.openingHeading, w.closingHeading}) {
    // Wide enough for the whole text and lower than two text lines, so the heading is neither cut
    // off nor wrapped.
    EXPECT_GE(heading->width(), heading->fontMetrics().horizontalAdvance(heading->text()))
        << heading->text().toStdString();
    EXPECT_LT(heading->height(), 2 * heading->fontMetrics().lineSpacing()) << heading->text().toStdString();
  }
  EXPECT_LE(w.closingHeading->geometry().right(), w.grid->width());

  // As high as its rows and "Zurück": nothing to scroll, nothing empty below.
  const int screen = QGuiApplication::primaryScreen()->geometry().height();
  // A tenth of the screen, rounded to the nearest pixel, has to stay free. For 768 pixels that is
  // 773 / 10 = 77, so the window may be 691 high.
  EXPECT_LE(w.height(), screen - (screen + 5) / 10);
  EXPECT_EQ(w.scrollArea->viewport()->height(), w.grid->height());
  EXPECT_EQ(w.scrollArea->viewport()->width(), w.grid->width());
  EXPECT_EQ(w.scrollArea->verticalScrollBar()->maximum(), 0);
  // QRect::bottom() is the last pixel row inside the button, so 19 pixels stay free below it.
  EXPECT_EQ(w.grid->height(), w.backButton->geometry().bottom() + 20);
}

TEST_F(BalanceWindowTest, GroupRowsFollowTheSelectionsAndTheRulesFollowThem) {
  // Amounts are in cents. Entries 1 and 2 give the opening balances; for C02 the year then comes
  // to 100000 - 30000 + 50000 = 120000, shown as 1.200,00.
  stmttest::writeYear(folder, "202301",
                      {entry(1, "01.01.2023", " V0101", " C0101", "Übertrag", 30000, 0, 2),
                       entry(2, "01.01.2023", " V0101", " C0201", "Übertrag", 100000, 0, 2),
                       entry(3, "05.03.2023", " C0501", " C0201", "Anleihe", 0, 30000),
                       entry(4, "10.03.2023", " P0201", " C0201", "Darlehen", 50000, 0)});
  BalanceWindow w(journalPath(), planPath());
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  const QStringList rows = w.rowTexts();
  EXPECT_EQ(rows, coreRows());
  // The twelve rows of the empty year plus the groups C01, C02, C05 and P02.
  ASSERT_EQ(rows.size(), 16);
  EXPECT_EQ(rows[1], QStringLiteral("Kassa -  C01 | 300,00 | 300,00"));
  EXPECT_EQ(rows[2], QStringLiteral("Bank -  C02 | 1.000,00 | 1.200,00"));
  // Compared with the empty year, a rule moves down by the number of groups above it: 1 + 2 = 3, 2
  // + 3 = 5, 3 + 3 = 6, 6 + 4 = 10 and 9 + 4 = 13.
  EXPECT_EQ(ruleRow(w.liquidSumRule), 3);
  EXPECT_EQ(ruleRow(w.otherAssetSumRule), 5);
  EXPECT_EQ(ruleRow(w.totalAssetsRule), 6);
  EXPECT_EQ(ruleRow(w.liabilitySumRule), 10);
  EXPECT_EQ(ruleRow(w.netWorthRule), 13);
  // Texts end at one right edge, the numbers at theirs.
  const int textRight = w.textLabel(1)->geometry().right();
  for (int r : {2, 4, 7, 16}) EXPECT_EQ(w.textLabel(r)->geometry().right(), textRight) << r;
  EXPECT_EQ(w.openingLabel(2)->geometry().right(), w.openingLabel(16)->geometry().right());
  EXPECT_LT(w.openingLabel(2)->geometry().right(), w.closingLabel(2)->geometry().left());
}

// More groups than the 26 design rows: the grid grows by rows of the same spacing and the
// window scrolls; nothing is cut.
TEST_F(BalanceWindowTest, MoreGroupsThanDesignRowsGrowTheGridAndScroll) {
  data::Entries entries;
  int n = 0;
  for (int g = 1; g <= 4; ++g)
    entries.push_back(
        entry(++n, "02.01.2023", " E0101", (" C0" + std::to_string(g) + "01").c_str(), "k", 100 * g, 0));
  for (int g = 5; g <= 19; ++g) {
    // The group number takes two digits, as in C09 and C10, so that the code keeps its length. The
    // string lives in a local variable because c_str() points into it during the call to entry().
    const std::string code = (g < 10 ? " C0" : " C") + std::to_string(g) + "01";
    entries.push_back(entry(++n, "02.01.2023", code.c_str(), " C0101", "a", 0, 100 * g));
  }
  for (int g = 1; g <= 9; ++g) {
    const std::string code = " P0" + std::to_string(g) + "01";
    entries.push_back(entry(++n, "02.01.2023", code.c_str(), " C0201", "p", 100 * g, 0));
  }
  stmttest::writeYear(folder, "202301", entries);
  BalanceWindow w(journalPath(), planPath());
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  const QStringList rows = w.rowTexts();
  EXPECT_EQ(rows, coreRows());
  // Twelve fixed rows, 4 + 15 asset groups and 9 liability groups make 40, well past the 26 of the
  // design.
  ASSERT_EQ(rows.size(), 12 + 4 + 15 + 9);
  // There may be more label rows than rows in use, but not fewer, since the loop below asks for a
  // label for each row.
  ASSERT_GE(w.rowCount(), rows.size());
  int previousTop = 0;
  for (int r = 1; r <= rows.size(); ++r) {
    // A spacer has an empty text, so its dumped row begins with the separator.
    const bool spacer = rows[r - 1].startsWith(QStringLiteral(" |"));
    EXPECT_EQ(w.textLabel(r)->isVisibleTo(&w), !spacer) << r;
    if (!spacer) {
      EXPECT_EQ(w.textLabel(r)->y(), BalanceWindow::rowTop(r));
    }
    EXPECT_GT(BalanceWindow::rowTop(r), previousTop);
    previousTop = BalanceWindow::rowTop(r);
  }
  // The step from the last design row to the first added one.
  EXPECT_EQ(BalanceWindow::rowTop(27) - BalanceWindow::rowTop(26), 23);
  EXPECT_EQ(w.textLabel(rows.size())->text(), QStringLiteral("SUMME DER BANKGUTHABEN"));
  EXPECT_GT(w.grid->height(), w.scrollArea->viewport()->height());
  EXPECT_GT(w.scrollArea->verticalScrollBar()->maximum(), 0);
  EXPECT_GT(w.backButton->y(), w.textLabel(rows.size())->y());
}

TEST_F(BalanceWindowTest, LabelsComeFromThePlanAsItIsNow) {
  const data::Entries entries = {entry(1, "02.01.2023", " E0101", " C0201", "x", 100, 0)};
  stmttest::writeYear(folder, "202301", entries);
  {
    // fill() loads the rows without showing the window. The block destroys this window before the
    // plan is rewritten.
    BalanceWindow w(journalPath(), planPath());
    w.fill();
    EXPECT_EQ(w.textLabel(2)->text(), QStringLiteral("Bank -  C02"));
  }
  auto plan = stmttest::planRecords();
  // Changes the records in memory; the new text reaches the window through the second writeYear()
  // and a fresh fill().
  for (auto& r : plan)
    if (r.cod == " C0201") r.texth = "Girokonten";
  stmttest::writeYear(folder, "202301", entries, plan);
  BalanceWindow w(journalPath(), planPath());
  w.fill();
  EXPECT_EQ(w.textLabel(2)->text(), QStringLiteral("Girokonten -  C02"));
}

TEST_F(BalanceWindowTest, ShownForTheOpenYearAndClosedByZurueck) {
  stmttest::writeYear(folder, "202301", {entry(1, "02.01.2023", " E0101", " C0201", "x", 4200, 0)});
  // These names begin with a capital, unlike those in journalPath() and planPath(), so the lookup
  // must not depend on the case of the letters.
  folder.values.journalFile = "Kr202301.dbf";
  folder.values.planFile = "Kw202301.dbf";
  QStringList seen;
  // Runs while showBalanceWindow() has the dialog open. The window is out of reach afterwards, so
  // its rows are copied out and its layout is checked here, before the click closes it.
  util::setModalDriver([&seen](QDialog& dialog) {
    auto* window = qobject_cast<BalanceWindow*>(&dialog);
    if (!window) {
      ADD_FAILURE() << "not the balance window";
      dialog.reject();
      return;
    }
    seen = window->rowTexts();
    // Shown as the main window shows it: all of it in view, no scroll bar.
    QApplication::processEvents();
    EXPECT_FALSE(window->scrollArea->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(window->scrollArea->verticalScrollBar()->isVisible());
    EXPECT_EQ(window->scrollArea->viewport()->size(), window->grid->size());
    QTest::mouseClick(window->backButton, Qt::LeftButton);
  });
  statement::showBalanceWindow(folder.values);
  // An empty list means that the driver met no filled balance window; stopping here keeps seen[1]
  // within range.
  ASSERT_FALSE(seen.isEmpty());
  // Index 1 is row 2. The entry of 2 January leaves the opening at 0,00 and brings 4200 cents,
  // 42,00, to the closing.
  EXPECT_EQ(seen[1], QStringLiteral("Bank -  C02 | 0,00 | 42,00"));
  EXPECT_TRUE(prompter.shown().empty());
}

TEST_F(BalanceWindowTest, AMissingJournalIsReportedAndNothingIsShown) {
  stmttest::writeYear(folder, "202301", {});
  BalanceWindow w(folder.file("kr209901.dbf"), planPath());
  w.fill();
  ASSERT_EQ(prompter.shown().size(), 1u);
  EXPECT_EQ(prompter.shown()[0].kind, QStringLiteral("dialog"));
  EXPECT_TRUE(w.rowTexts().isEmpty());
  // The window is not shown in this test, so isVisible() would be false for any label;
  // isVisibleTo() tells whether the label itself is hidden.
  EXPECT_FALSE(w.textLabel(1)->isVisibleTo(&w));
}

}  // namespace
