// A treasurer working with the keyboard only: every key goes to the widget that has the focus.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "core/data/journaltable.h"
#include "gui/main/accountchoicewindow.h"
#include "gui/main/mainwindow.h"
#include "gui/utilities/scalewindow.h"
#include "gui/years/yearfileswindow.h"
#include "support/guifixture.h"

namespace {

using testsupport::Gui;

// Types into whatever has the focus, then presses Enter there.
void typeHere(const QString& text, QWidget* expected) {
  ASSERT_EQ(QApplication::focusWidget(), expected);
  QTest::keyClicks(QApplication::focusWidget(), text);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  Gui::settle();
}

data::JournalEntry current(app::MainWindow& m) {
  return data::readJournalEntry(m.views().journal().current());
}

TEST(Keyboard, WholeEntryReplacesWhatEachFieldHeld) {
  Gui gui;
  testsupport::createFirstYearThroughWindow(gui);
  app::MainWindow& m = gui.main();
  testsupport::writeEntries(m, {{1, dbase::Date{2026, 12, 16}, " A0201", " C0101", "Alt", 0, 999, 1, 0}});
  // Alt+T, the date label's key, opens the date field.
  QTest::keyClick(&m, Qt::Key_T, Qt::AltModifier);
  Gui::settle();
  typeHere(QStringLiteral("02.01.2024"), m.dateInput);
  typeHere(QStringLiteral("Opferstock"), m.textEdit);
  typeHere(QStringLiteral("E0101"), m.accountInput);
  typeHere(QStringLiteral("C0201"), m.cashInput);
  typeHere(QStringLiteral("12,50"), m.amountInput);
  const data::JournalEntry entry = current(m);
  EXPECT_EQ(entry.datum, (dbase::Date{2024, 1, 2}));
  EXPECT_EQ(entry.text, "Opferstock");
  EXPECT_EQ(entry.cod, " E0101");
  EXPECT_EQ(entry.codd, " C0201");
  EXPECT_EQ(entry.ausgabe + entry.einnahme, 1250);
  EXPECT_EQ(QApplication::focusWidget(), m.dateInput);
  EXPECT_EQ(m.dateInput->selectedText(), QStringLiteral("02.01.2024"));
}

// Enter confirms the new year and each header field and opens the year chosen on the list.
TEST(Keyboard, YearFilesWindowByEnter) {
  Gui gui;
  testsupport::createFirstYearThroughWindow(gui);
  gui.onModal([](QDialog& dialog) {
    auto& w = static_cast<years::YearFilesWindow&>(dialog);
    Gui::click(w.newYearButton);
    Gui::click(w.firstOpeningRadio);
    typeHere(QStringLiteral("2025"), w.newYearInput);
    EXPECT_TRUE(w.parishEdit->hasSelectedText() || w.parishEdit->text().isEmpty());
    typeHere(QStringLiteral("St. Josef"), w.parishEdit);
    typeHere(QStringLiteral("Meran"), w.placeEdit);
    typeHere(QStringLiteral("Burggrafenamt"), w.deaneryEdit);
    ASSERT_EQ(w.yearList->count(), 2);
    w.yearList->setFocus();
    QTest::keyClick(w.yearList, Qt::Key_Home);
    QTest::keyClick(w.yearList, Qt::Key_Return);
  });
  QTest::mouseClick(gui.main().switchYearButton, Qt::LeftButton);
  Gui::settle();
  EXPECT_EQ(gui.main().values().hauptdatei, "Kr202501.dbf");
  EXPECT_EQ(gui.pendingScripts(), 0u);
}

// The account choice window worked by arrows and Enter alone.
TEST(Keyboard, AccountChoiceByArrowsAndEnter) {
  Gui gui;
  testsupport::createFirstYearThroughWindow(gui);
  app::MainWindow& m = gui.main();
  const std::string before = current(m).cod;
  QString mainGroupBefore;
  QString subGroupAfter;
  gui.onModal([&](QDialog& dialog) {
    auto& w = static_cast<app::AccountChoiceWindow&>(dialog);
    w.mainGroupList->setFocus();
    mainGroupBefore = w.mainGroupList->currentItem()->text();
    QTest::keyClick(w.mainGroupList, Qt::Key_Down);
    Gui::settle();
    EXPECT_NE(w.mainGroupList->currentItem()->text(), mainGroupBefore);
    ASSERT_TRUE(w.subGroupList->currentItem());
    subGroupAfter = w.subGroupList->currentItem()->text();
    QTest::keyClick(w.mainGroupList, Qt::Key_Return);
  });
  QTest::keyClick(&m, Qt::Key_R, Qt::AltModifier);  // "A&rt"
  QTest::qWait(300);                                // a button pressed by its key clicks after a moment
  Gui::settle();
  EXPECT_EQ(gui.pendingScripts(), 0u);
  EXPECT_NE(current(m).cod, before);
  EXPECT_NE(current(m).cod.substr(0, 4), before.substr(0, 4));
}

// At Skala 100 the main window and the year files window fit common screens whole.
TEST(Keyboard, WindowsFitCommonScreens) {
  Gui gui;
  testsupport::createFirstYearThroughWindow(gui);
  struct Designed {
    QWidget* window;
    QSize size;
  };
  for (const QSize screen : {QSize(1280, 1024), QSize(1366, 768)}) {
    for (const Designed& d :
         {Designed{&gui.main(), QSize(1000, 700)}, Designed{gui.windows.yearFiles, QSize(900, 520)}}) {
      SCOPED_TRACE(d.window->objectName().toStdString() + " " + std::to_string(screen.width()));
      d.window->setFont(QApplication::font());
      d.window->resize(d.size);
      const QRect available(QPoint(0, 0), screen - QSize(0, 40));
      util::scaleWindow(*d.window, 100, QRect(QPoint(0, 0), screen), available);
      EXPECT_LE(d.window->width(), available.width());
      EXPECT_LE(d.window->height(), available.height());
      EXPECT_LE(d.window->minimumSizeHint().width(), available.width());
      EXPECT_LE(d.window->minimumSizeHint().height(), available.height());
    }
  }
}

}  // namespace
