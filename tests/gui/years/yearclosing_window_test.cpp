// Year closing and carry-forward through the year files window, as the treasurer does it.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "core/data/cp1252.h"
#include "core/data/journaltable.h"
#include "gui/main/mainwindow.h"
#include "gui/years/yearfileswindow.h"
#include "support/control.h"
#include "support/guifixture.h"

namespace {

using testsupport::Gui;

// Takes the year files window through its two ways of carrying balances into a year, closing and
// updating, and checks the journal that comes out. Each script is queued with gui.onModal before
// the press on switchYearButton, because it works the dialog while that dialog is up, and it ends
// by opening a year. Expectations inside the script see the window between its steps; those after
// the press see the main window on the reopened journal, which is read here in NUMMER order. A
// pendingScripts() of 0 at the end shows that the queued scripts were used.
std::vector<data::JournalEntry> allEntries(app::MainWindow& m) {
  std::vector<data::JournalEntry> result;
  dbase::View view(m.views().journalTable());
  view.setOrder("NUMMER");
  // If first() finds no record the body never runs, so the result is empty and the size checks
  // catch it.
  for (bool more = view.first(); more; more = view.next())
    result.push_back(data::readJournalEntry(view.current()));
  return result;
}

// 2024 holds 1500 income and 400 expense on the cash account C0201; closing it gives 2025 with
// one opening entry of 1100, and updating 2025 afterwards still leaves one.
TEST(YearClosingWindow, CloseThenUpdate) {
  Gui gui;
  testsupport::createFirstYearThroughWindow(gui);
  app::MainWindow& m = gui.main();
  // Amounts are whole hundredths: 150000 income less 40000 expense leaves the 110000 expected in
  // 2025. The leading blank belongs to the account code, and the checks below compare with it.
  testsupport::writeEntries(m, {{1, dbase::Date{2024, 3, 1}, " E0101", " C0201", "Kollekte", 150000, 0, 2, 0},
                                {2, dbase::Date{2024, 3, 2}, " A0201", " C0201", "Kerzen", 0, 40000, 1, 0}});
  gui.onModal([](QDialog& dialog) {
    auto& w = static_cast<years::YearFilesWindow&>(dialog);
    Gui::click(testsupport::control<QPushButton>(w, "newYearButton"));
    Gui::click(testsupport::control<QRadioButton>(w, "closeYearRadio"));
    // A failing ASSERT inside the lambda returns from the script only; the test body after the
    // press still runs.
    ASSERT_TRUE(testsupport::control<QComboBox>(w, "sourceYearBox")->isVisible());
    EXPECT_FALSE(testsupport::control<QComboBox>(w, "targetYearBox")->isVisible());
    EXPECT_TRUE(testsupport::control<QComboBox>(w, "sourceYearBox")->currentText().startsWith(QStringLiteral("2024-01")));
    QTest::mouseClick(testsupport::control<QPushButton>(w, "carryOkButton"), Qt::LeftButton);
    Gui::settle();
    ASSERT_EQ(testsupport::control<QListWidget>(w, "yearList")->count(), 2);
    EXPECT_TRUE(testsupport::control<QListWidget>(w, "yearList")->item(0)->text().startsWith(QStringLiteral("2025-01")));
    EXPECT_EQ(w.carryMode(), 0);
    // The list runs from the newest year down, so row 0 is now 2025-01 and no longer the year that
    // was open.
    testsupport::control<QListWidget>(w, "yearList")->setCurrentRow(0);
    QTest::mouseClick(testsupport::control<QPushButton>(w, "openYearButton"), Qt::LeftButton);
  });
  QTest::mouseClick(testsupport::control<QPushButton>(m, "switchYearButton"), Qt::LeftButton);
  Gui::settle();
  ASSERT_EQ(m.values().journalFile, "Kr202501.dbf");
  std::vector<data::JournalEntry> entries = allEntries(m);
  ASSERT_EQ(entries.size(), 1u);
  // An opening entry names the balance account on both sides, in cod as well as in codd.
  EXPECT_EQ(entries[0].cod, " C0201");
  EXPECT_EQ(entries[0].codd, " C0201");
  EXPECT_EQ(entries[0].einnahme, 110000);
  EXPECT_EQ(entries[0].ea, 2);
  EXPECT_EQ(entries[0].eroeffnung, 2);
  EXPECT_EQ(entries[0].datum, (dbase::Date{2025, 1, 1}));
  // The stored text is cp1252, where "Ü" is one byte, so it is converted before being compared
  // with the UTF-8 literal. rfind with position 0 matches at the start only, which makes this a
  // prefix test.
  EXPECT_EQ(data::cp1252ToUtf8(entries[0].text).rfind("Übertrag:2024/01 - ", 0), 0u);

  // The update finds the year the opening entries name and recomputes them: still one.
  gui.onModal([](QDialog& dialog) {
    auto& w = static_cast<years::YearFilesWindow&>(dialog);
    testsupport::control<QListWidget>(w, "yearList")->setCurrentRow(0);
    Gui::click(testsupport::control<QPushButton>(w, "updateFromPreviousButton"));
    ASSERT_TRUE(testsupport::control<QWidget>(w, "updatePanel")->isVisible());
    EXPECT_TRUE(testsupport::control<QComboBox>(w, "updateYearBox")->currentText().startsWith(QStringLiteral("2025-01")));
    QTest::mouseClick(testsupport::control<QPushButton>(w, "updateOkButton"), Qt::LeftButton);
    Gui::settle();
    EXPECT_FALSE(testsupport::control<QWidget>(w, "updatePanel")->isVisible());
    testsupport::control<QListWidget>(w, "yearList")->setCurrentRow(0);
    QTest::mouseClick(testsupport::control<QPushButton>(w, "openYearButton"), Qt::LeftButton);
  });
  QTest::mouseClick(testsupport::control<QPushButton>(m, "switchYearButton"), Qt::LeftButton);
  Gui::settle();
  entries = allEntries(m);
  // Two entries here would mean that the update had added an opening entry beside the old one. The
  // amount stays at 110000 because nothing in 2024 has changed since the closing.
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].einnahme, 110000);
  EXPECT_EQ(gui.pendingScripts(), 0u);
}

// A year without opening entries: the update asks for source and target (mode 2), proposing
// the line below as source.
TEST(YearClosingWindow, UpdateWithoutOpeningEntriesChoosesSourceAndTarget) {
  Gui gui;
  testsupport::createFirstYearThroughWindow(gui);
  gui.folder.createYear("2023", "St. Martin", "Brixen", "Eisacktal");
  app::MainWindow& m = gui.main();
  gui.onModal([](QDialog& dialog) {
    auto& w = static_cast<years::YearFilesWindow&>(dialog);
    // Row 0 is 2024-01, which becomes the target; 2023-01 in the row below it is the proposed
    // source.
    testsupport::control<QListWidget>(w, "yearList")->setCurrentRow(0);
    Gui::click(testsupport::control<QPushButton>(w, "updateFromPreviousButton"));
    QTest::mouseClick(testsupport::control<QPushButton>(w, "updateOkButton"), Qt::LeftButton);
    Gui::settle();
    EXPECT_EQ(w.carryMode(), 2);
    ASSERT_TRUE(testsupport::control<QComboBox>(w, "targetYearBox")->isVisible());
    EXPECT_TRUE(testsupport::control<QComboBox>(w, "sourceYearBox")->currentText().startsWith(QStringLiteral("2023-01")));
    EXPECT_TRUE(testsupport::control<QComboBox>(w, "targetYearBox")->currentText().startsWith(QStringLiteral("2024-01")));
    // Source and target boxes are shared with the closing, but in this mode the choice of closing
    // a year is hidden.
    EXPECT_FALSE(testsupport::control<QRadioButton>(w, "closeYearRadio")->isVisible());
    QTest::mouseClick(testsupport::control<QPushButton>(w, "carryOkButton"), Qt::LeftButton);
    Gui::settle();
    // The mode falls back to 0 once the carry is done, as it does after a closing.
    EXPECT_EQ(w.carryMode(), 0);
    testsupport::control<QListWidget>(w, "yearList")->setCurrentRow(0);
    QTest::mouseClick(testsupport::control<QPushButton>(w, "openYearButton"), Qt::LeftButton);
  });
  QTest::mouseClick(testsupport::control<QPushButton>(m, "switchYearButton"), Qt::LeftButton);
  Gui::settle();
  EXPECT_EQ(m.values().journalFile, "Kr202401.dbf");
  EXPECT_EQ(gui.pendingScripts(), 0u);
  EXPECT_TRUE(m.views().journalOpen());
}

}  // namespace
