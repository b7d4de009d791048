// The year files window by keys: where the focus is, what Esc and the arrows do, and that the
// open year stands selected when the year is to be switched.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

#include "core/data/journaltable.h"
#include "core/years/newyear.h"
#include "gui/main/mainwindow.h"
#include "gui/years/yearfileswindow.h"
#include "support/control.h"
#include "support/guifixture.h"

namespace {

using testsupport::Gui;

void press(Qt::Key key) {
  QWidget* focus = QApplication::focusWidget();
  ASSERT_TRUE(focus);
  QTest::keyClick(focus, key);
  Gui::settle();
}

void pressAccelerator(QWidget* window, Qt::Key key) {
  QTest::keyClick(window, key, Qt::AltModifier);
  QTest::qWait(300);
  Gui::settle();
}

// The year 2024 is open, a later year 2025 exists beside it.
class YearKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::createFirstYearThroughWindow(gui);
    ASSERT_TRUE(years::createYear(m().values(), "2025"));
    testsupport::writeEntries(m(), {{1, dbase::Date{2024, 1, 2}, " A0201", " C0101", "Kerzen", 0, 100, 1, 0}});
  }
  app::MainWindow& m() { return gui.main(); }
  Gui gui;
};

// "Jahr wechseln" stands on the open year, so Enter keeps it; afterwards the keys rest on the
// journal, where typing changes no entry.
TEST_F(YearKeys, SwitchPreselectsTheOpenYearAndLeavesTheKeysOnTheJournal) {
  QString selected;
  gui.onModal([&](QDialog& dialog) {
    auto& w = static_cast<years::YearFilesWindow&>(dialog);
    EXPECT_EQ(QApplication::focusWidget(), testsupport::control<QListWidget>(w, "yearList"));
    selected = testsupport::control<QListWidget>(w, "yearList")->currentItem() ? testsupport::control<QListWidget>(w, "yearList")->currentItem()->text().left(7) : QString();
    press(Qt::Key_Return);
  });
  pressAccelerator(&m(), Qt::Key_W);
  EXPECT_EQ(gui.pendingScripts(), 0u);
  EXPECT_EQ(selected, QStringLiteral("2024-01"));
  EXPECT_EQ(m().values().journalFile, "Kr202401.dbf");
  EXPECT_EQ(QApplication::focusWidget(), testsupport::control<QTableView>(m(), "journalGrid"));
  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("xyz"));
  Gui::settle();
  EXPECT_EQ(data::readJournalEntry(m().views().journal().current()).text, "Kerzen");
}

// Esc closes the window and keeps the open year; the program goes on.
TEST_F(YearKeys, EscLeavesTheWindowWithTheOpenYear) {
  gui.onModal([](QDialog& dialog) {
    auto& w = static_cast<years::YearFilesWindow&>(dialog);
    testsupport::control<QListWidget>(w, "yearList")->setCurrentRow(0);  // 2025 chosen, not opened
    press(Qt::Key_Escape);
  });
  pressAccelerator(&m(), Qt::Key_W);
  EXPECT_EQ(gui.pendingScripts(), 0u);
  EXPECT_FALSE(gui.windows.yearFiles->isVisible());
  EXPECT_FALSE(m().terminated());
  EXPECT_EQ(m().values().journalFile, "Kr202401.dbf");
  EXPECT_TRUE(m().views().journalOpen());
}

// "Neues Jahr" gives the keys to the first way of opening; Esc closes that panel and then the
// year input, each back to the list.
TEST_F(YearKeys, NewYearByKeysAndEscBackToTheList) {
  QWidget* afterNewYear = nullptr;
  QWidget* afterEsc = nullptr;
  QWidget* inYearInput = nullptr;
  bool stillOpen = false;
  gui.onModal([&](QDialog& dialog) {
    auto& w = static_cast<years::YearFilesWindow&>(dialog);
    pressAccelerator(&w, Qt::Key_J);  // "Neues &Jahr"
    afterNewYear = QApplication::focusWidget();
    press(Qt::Key_Escape);
    afterEsc = QApplication::focusWidget();
    pressAccelerator(&w, Qt::Key_J);
    press(Qt::Key_Return);  // Enter chooses the focused way: the year input opens
    inYearInput = QApplication::focusWidget();
    press(Qt::Key_Escape);
    stillOpen = w.isVisible();
    testsupport::control<QListWidget>(w, "yearList")->setFocus();
    press(Qt::Key_Escape);
  });
  pressAccelerator(&m(), Qt::Key_W);
  EXPECT_EQ(gui.pendingScripts(), 0u);
  EXPECT_EQ(afterNewYear, testsupport::control<QRadioButton>(*gui.windows.yearFiles, "firstOpeningRadio"));
  EXPECT_EQ(afterEsc, testsupport::control<QListWidget>(*gui.windows.yearFiles, "yearList"));
  EXPECT_EQ(inYearInput, testsupport::control<QLineEdit>(*gui.windows.yearFiles, "newYearInput"));
  EXPECT_TRUE(stillOpen);
  EXPECT_FALSE(m().terminated());
}

// The arrows walk the button column but never land on "Ende Programm": Down, Return after
// "Hilfe" does not end the program.
TEST_F(YearKeys, ArrowsNeverReachEndProgram) {
  QStringList visited;
  gui.onModal([&](QDialog& dialog) {
    auto& w = static_cast<years::YearFilesWindow&>(dialog);
    testsupport::control<QPushButton>(w, "helpButton")->setFocus();
    for (int i = 0; i < 9; ++i) {
      press(Qt::Key_Down);
      visited << QApplication::focusWidget()->objectName();
    }
    for (int i = 0; i < 9; ++i) {
      press(Qt::Key_Up);
      visited << QApplication::focusWidget()->objectName();
    }
    testsupport::control<QPushButton>(w, "helpButton")->setFocus();
    press(Qt::Key_Right);
    visited << QApplication::focusWidget()->objectName();
    press(Qt::Key_Escape);
  });
  pressAccelerator(&m(), Qt::Key_W);
  EXPECT_EQ(gui.pendingScripts(), 0u);
  EXPECT_FALSE(visited.contains(QStringLiteral("quitProgramButton"))) << visited.join(' ').toStdString();
  EXPECT_EQ(visited.value(0), QStringLiteral("openYearButton"));
  EXPECT_FALSE(m().terminated());
}

// Ending the program while the parish texts of a year are typed but not stored asks first.
TEST_F(YearKeys, EndingWithUnsavedParishTextsAsks) {
  gui.prompter.answer(QStringLiteral("&Nein"));
  bool open = false;
  gui.onModal([&](QDialog& dialog) {
    auto& w = static_cast<years::YearFilesWindow&>(dialog);
    testsupport::control<QListWidget>(w, "yearList")->setCurrentRow(1);
    QTest::mouseClick(testsupport::control<QPushButton>(w, "editHeaderButton"), Qt::LeftButton);
    Gui::settle();
    QTest::keyClicks(testsupport::control<QLineEdit>(w, "parishEdit"), QStringLiteral("St. Josef"));
    QTest::mouseClick(testsupport::control<QPushButton>(w, "quitProgramButton"), Qt::LeftButton);
    Gui::settle();
    open = w.isVisible();
    press(Qt::Key_Escape);  // leaves the editing, nothing stored
    press(Qt::Key_Escape);
  });
  pressAccelerator(&m(), Qt::Key_W);
  EXPECT_TRUE(open);
  EXPECT_FALSE(m().terminated());
  ASSERT_EQ(gui.prompter.shown().size(), 1u);
  EXPECT_EQ(gui.prompter.shown()[0].buttons.value(0), QStringLiteral("&Nein"));
  EXPECT_TRUE(testsupport::control<QLabel>(m(), "titleLabel")->text().contains(QStringLiteral("St. Martin")));
}

// The year input and the parish fields start at one line.
TEST_F(YearKeys, NewYearRowInLineWithTheParishFields) {
  years::YearFilesWindow* w = gui.windows.yearFiles;
  const int yearInput = testsupport::control<QLineEdit>(*w, "newYearInput")->mapTo(w, QPoint(0, 0)).x();
  const int parish = testsupport::control<QLineEdit>(*w, "parishEdit")->mapTo(w, QPoint(0, 0)).x();
  EXPECT_EQ(yearInput, parish);
}

// At the first start there is no year to go back to: Esc leaves the window open.
TEST(YearFilesFirstStart, EscDoesNotEndTheProgram) {
  Gui gui;
  bool stayed = false;
  gui.onModal([&](QDialog& dialog) {
    QApplication::setActiveWindow(&dialog);
    dialog.activateWindow();
    auto& w = static_cast<years::YearFilesWindow&>(dialog);
    testsupport::control<QListWidget>(w, "yearList")->setFocus();
    press(Qt::Key_Escape);
    stayed = w.isVisible();
    Gui::click(testsupport::control<QPushButton>(w, "newYearButton"));
    Gui::click(testsupport::control<QRadioButton>(w, "firstOpeningRadio"));
    Gui::type(testsupport::control<QLineEdit>(w, "newYearInput"), QStringLiteral("2024"));
    Gui::type(testsupport::control<QLineEdit>(w, "parishEdit"), QStringLiteral("St. Martin"));
    Gui::type(testsupport::control<QLineEdit>(w, "placeEdit"), QStringLiteral("Brixen"));
    Gui::type(testsupport::control<QLineEdit>(w, "deaneryEdit"), QStringLiteral("Eisacktal"));
    testsupport::control<QListWidget>(w, "yearList")->setCurrentRow(0);
    press(Qt::Key_Return);
  });
  gui.start();
  EXPECT_TRUE(stayed);
  EXPECT_FALSE(gui.main().terminated());
  EXPECT_TRUE(gui.main().views().journalOpen());
}

}  // namespace
