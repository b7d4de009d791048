// A treasurer working with the keyboard only: every key goes to the widget that has the focus.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTableView>
#include <QTest>

#include "core/data/journaltable.h"
#include "gui/main/accountchoicewindow.h"
#include "gui/main/mainwindow.h"
#include "gui/main/searchwindow.h"
#include "gui/print/journalrangedialog.h"
#include "gui/utilities/qtprompter.h"
#include "gui/utilities/scalewindow.h"
#include "gui/utilities/settingswindow.h"
#include "gui/years/yearfileswindow.h"
#include "support/control.h"
#include "support/guifixture.h"
#include "support/windowdriver.h"

namespace {

using testsupport::Gui;

using testsupport::typeHere;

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
  typeHere(QStringLiteral("02.01.2024"), testsupport::control<QLineEdit>(m, "dateInput"));
  typeHere(QStringLiteral("Opferstock"), testsupport::control<QLineEdit>(m, "textEdit"));
  typeHere(QStringLiteral("E0101"), testsupport::control<QLineEdit>(m, "accountInput"));
  typeHere(QStringLiteral("C0201"), testsupport::control<QLineEdit>(m, "cashInput"));
  typeHere(QStringLiteral("12,50"), testsupport::control<QLineEdit>(m, "amountInput"));
  const data::JournalEntry entry = current(m);
  EXPECT_EQ(entry.datum, (dbase::Date{2024, 1, 2}));
  EXPECT_EQ(entry.text, "Opferstock");
  EXPECT_EQ(entry.cod, " E0101");
  EXPECT_EQ(entry.codd, " C0201");
  EXPECT_EQ(entry.ausgabe + entry.einnahme, 1250);
  EXPECT_EQ(QApplication::focusWidget(), testsupport::control<QLineEdit>(m, "dateInput"));
  EXPECT_EQ(testsupport::control<QLineEdit>(m, "dateInput")->selectedText(), QStringLiteral("02.01.2024"));
}

// Enter confirms the new year and each header field and opens the year chosen on the list.
TEST(Keyboard, YearFilesWindowByEnter) {
  Gui gui;
  testsupport::createFirstYearThroughWindow(gui);
  gui.onModal([](QDialog& dialog) {
    auto& w = static_cast<years::YearFilesWindow&>(dialog);
    Gui::click(testsupport::control<QPushButton>(w, "newYearButton"));
    Gui::click(testsupport::control<QRadioButton>(w, "firstOpeningRadio"));
    typeHere(QStringLiteral("2025"), testsupport::control<QLineEdit>(w, "newYearInput"));
    EXPECT_TRUE(testsupport::control<QLineEdit>(w, "parishEdit")->hasSelectedText() || testsupport::control<QLineEdit>(w, "parishEdit")->text().isEmpty());
    typeHere(QStringLiteral("St. Josef"), testsupport::control<QLineEdit>(w, "parishEdit"));
    typeHere(QStringLiteral("Meran"), testsupport::control<QLineEdit>(w, "placeEdit"));
    typeHere(QStringLiteral("Burggrafenamt"), testsupport::control<QLineEdit>(w, "deaneryEdit"));
    ASSERT_EQ(testsupport::control<QListWidget>(w, "yearList")->count(), 2);
    testsupport::control<QListWidget>(w, "yearList")->setFocus();
    QTest::keyClick(testsupport::control<QListWidget>(w, "yearList"), Qt::Key_Home);
    QTest::keyClick(testsupport::control<QListWidget>(w, "yearList"), Qt::Key_Return);
  });
  QTest::mouseClick(testsupport::control<QPushButton>(gui.main(), "switchYearButton"), Qt::LeftButton);
  Gui::settle();
  EXPECT_EQ(gui.main().values().journalFile, "Kr202501.dbf");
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

// Presses a key on the widget that has the focus.
void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QWidget* focus = QApplication::focusWidget();
  ASSERT_TRUE(focus);
  QTest::keyClick(focus, key, modifiers);
  Gui::settle();
}

// A button pressed by its underlined letter clicks after a short animation.
void pressAccelerator(QWidget* window, Qt::Key key) {
  QTest::keyClick(window, key, Qt::AltModifier);
  QTest::qWait(300);
  Gui::settle();
}

// A first year 2024 whose first entry is an expense on A0201 paid from the parish cash C0101.
class Keys : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::createFirstYearThroughWindow(gui);
    testsupport::writeEntries(m(), {{1, dbase::Date{2024, 1, 2}, " A0201", " C0101", "Kerzen", 0, 1250, 1, 0}});
  }
  app::MainWindow& m() { return gui.main(); }
  data::JournalEntry row() { return current(m()); }
  Gui gui;
};

// "A9999" and Enter: the choice window opens near it, Enter there takes an account of the plan.
TEST_F(Keys, UnknownAccountIsRefusedAndChosenFromThePlan) {
  QString opened;
  QWidget* focusInChoice = nullptr;
  gui.onModal([&](QDialog& dialog) {
    auto& w = static_cast<app::AccountChoiceWindow&>(dialog);
    opened = w.subGroupList->currentItem() ? w.subGroupList->currentItem()->text() : QString();
    focusInChoice = QApplication::focusWidget();
    press(Qt::Key_Return);
  });
  m().focusControl(testsupport::control<QLineEdit>(m(), "accountField"));
  typeHere(QStringLiteral("A9999"), testsupport::control<QLineEdit>(m(), "accountInput"));
  EXPECT_EQ(gui.pendingScripts(), 0u);
  EXPECT_TRUE(opened.startsWith(QStringLiteral("01-"))) << opened.toStdString();
  EXPECT_EQ(focusInChoice, gui.windows.accountChoice->subGroupList);
  EXPECT_EQ(row().cod, " A0101");
  EXPECT_TRUE(m().views().planHasCode(row().cod));
  EXPECT_TRUE(m().statusBar()->currentMessage().contains(QStringLiteral("A-99-99")));
}

// Esc in the choice window keeps the code the entry had, for the account and for the cash.
TEST_F(Keys, EscKeepsTheOldCodes) {
  for (QLineEdit* input : {testsupport::control<QLineEdit>(m(), "accountInput"), testsupport::control<QLineEdit>(m(), "cashInput")}) {
    gui.onModal([](QDialog&) { press(Qt::Key_Escape); });
    m().focusControl(input == testsupport::control<QLineEdit>(m(), "accountInput") ? testsupport::control<QLineEdit>(m(), "accountField") : testsupport::control<QLineEdit>(m(), "cashField"));
    typeHere(QStringLiteral("X9999"), input);
    EXPECT_EQ(gui.pendingScripts(), 0u);
  }
  EXPECT_EQ(row().cod, " A0201");
  EXPECT_EQ(row().codd, " C0101");
}

// An entry written by another program with a code the plan lacks says so in the panel.
TEST_F(Keys, CodeOutsideThePlanIsShownAsSuch) {
  testsupport::writeEntries(m(), {{1, dbase::Date{2024, 1, 2}, " A9999", " Q0101", "Fremd", 0, 100, 1, 0}});
  EXPECT_EQ(testsupport::control<QLabel>(m(), "accountKindLabel")->text(), QString::fromUtf8("Unbekanntes Konto – nicht im Kontenplan"));
  EXPECT_EQ(testsupport::control<QLabel>(m(), "cashAccountLabel")->text(), QString::fromUtf8("Unbekannte Kassa – nicht im Kontenplan"));
  EXPECT_EQ(testsupport::control<QLineEdit>(m(), "accountField")->text(), QStringLiteral("A-99-99"));
  const QLabel* kind = testsupport::control<QLabel>(m(), "accountKindLabel");
  EXPECT_EQ(kind->palette().color(QPalette::Active, QPalette::WindowText), QColor(170, 0, 0));
}

// Known codes' texts are in the window's text colour, also when the panel was shown anew while the
// window was disabled, as while a year is being opened (they stayed grey).
TEST_F(Keys, KnownCodesAreShownInTheTextColour) {
  m().setEnabled(false);
  m().activate();
  m().setEnabled(true);
  const QColor text = m().palette().color(QPalette::Active, QPalette::WindowText);
  for (const char* name : {"accountKindLabel", "cashAccountLabel"}) {
    const QLabel* label = testsupport::control<QLabel>(m(), name);
    EXPECT_EQ(label->palette().color(QPalette::Active, QPalette::WindowText), text) << name;
  }
}

struct ChooserCase {
  const char* name;
  Qt::Key key;
  app::AccountChoice::List list;
};

class ChoiceFocus : public Keys, public ::testing::WithParamInterface<ChooserCase> {};

// Each button opens the window with the keys in the list it names, however the last use ended,
// and that list shows it has them.
TEST_P(ChoiceFocus, OpensOnTheListTheButtonNames) {
  app::AccountChoiceWindow* w = gui.windows.accountChoice;
  QWidget* focused = nullptr;
  QStringList boldCaptions;
  // The last use ends with the keys in another list.
  gui.onModal([&](QDialog&) {
    w->openingBox->setFocus();
    press(Qt::Key_Escape);
  });
  pressAccelerator(&m(), Qt::Key_U);
  gui.onModal([&](QDialog& dialog) {
    focused = QApplication::focusWidget();
    for (QLabel* caption : dialog.findChildren<QLabel*>())
      if (caption->objectName().endsWith(QStringLiteral("ListCaption")) && caption->font().bold())
        boldCaptions << caption->objectName();
    press(Qt::Key_Escape);
  });
  pressAccelerator(&m(), GetParam().key);
  EXPECT_EQ(gui.pendingScripts(), 0u);
  QListWidget* expected = w->list(GetParam().list);
  EXPECT_EQ(focused, expected);
  EXPECT_EQ(boldCaptions, QStringList{expected->objectName() + QStringLiteral("Caption")});
}

INSTANTIATE_TEST_SUITE_P(Keyboard, ChoiceFocus,
                         ::testing::Values(ChooserCase{"Art", Qt::Key_R, app::AccountChoice::KindList},
                                           ChooserCase{"Hauptgruppe", Qt::Key_H, app::AccountChoice::MainGroupList},
                                           ChooserCase{"Untergruppe", Qt::Key_U, app::AccountChoice::SubGroupList},
                                           ChooserCase{"Kassa", Qt::Key_K, app::AccountChoice::CashGroupList}),
                         [](const auto& info) { return std::string(info.param.name); });

// From the parish cash to the bank: Alt+K, Down, Enter.
TEST_F(Keys, CashToBankInThreeKeys) {
  gui.onModal([](QDialog&) {
    press(Qt::Key_Down);
    press(Qt::Key_Return);
  });
  pressAccelerator(&m(), Qt::Key_K);
  EXPECT_EQ(gui.pendingScripts(), 0u);
  EXPECT_EQ(row().codd, " C0201");
  EXPECT_EQ(row().cod, " A0201");
}

// F5, F6 and F7 for the direction and the opening mark; the grid, the order box and the
// balance by their keys; Tab leaves the grid.
TEST_F(Keys, DirectionOpeningGridOrderAndBalanceByKeys) {
  m().focusControl(testsupport::control<QLineEdit>(m(), "textEdit"));
  press(Qt::Key_F5);
  EXPECT_EQ(row().ea, 2);
  EXPECT_EQ(row().einnahme, 1250);
  EXPECT_TRUE(testsupport::control<QRadioButton>(m(), "incomeRadio")->isChecked());
  press(Qt::Key_F6);
  EXPECT_EQ(row().ea, 1);
  EXPECT_EQ(row().ausgabe, 1250);
  bool choiceShown = false;
  gui.onModal([&](QDialog& dialog) {
    choiceShown = dialog.objectName() == QStringLiteral("AccountChoiceWindow");
    press(Qt::Key_Escape);
  });
  press(Qt::Key_F7);
  EXPECT_TRUE(choiceShown);

  QTest::keyClick(&m(), Qt::Key_J, Qt::AltModifier);
  Gui::settle();
  EXPECT_EQ(QApplication::focusWidget(), testsupport::control<QTableView>(m(), "journalGrid"));
  press(Qt::Key_Tab);
  EXPECT_NE(QApplication::focusWidget(), testsupport::control<QTableView>(m(), "journalGrid"));
  QTest::keyClick(&m(), Qt::Key_G, Qt::AltModifier);
  Gui::settle();
  EXPECT_EQ(QApplication::focusWidget(), testsupport::control<QComboBox>(m(), "orderBox"));

  QString balance;
  gui.onModal([&](QDialog& dialog) {
    balance = dialog.objectName();
    press(Qt::Key_Escape);
  });
  pressAccelerator(&m(), Qt::Key_V);
  EXPECT_EQ(balance, QStringLiteral("BalanceWindow"));
  EXPECT_EQ(gui.pendingScripts(), 0u);
}

// "Ent&fernen", Enter, Enter: the real question box answers "Nein" and the entry stays.
TEST_F(Keys, DeleteQuestionsDefaultToNein) {
  util::QtPrompter boxes;
  boxes.setParent(&m());
  util::setPrompter(&boxes);
  QString asked;
  gui.onModal([&](QDialog& box) {
    asked = static_cast<QMessageBox&>(box).text();
    QTest::keyClick(&box, Qt::Key_Return);
  });
  pressAccelerator(&m(), Qt::Key_F);
  util::setPrompter(&gui.prompter);
  EXPECT_EQ(gui.pendingScripts(), 0u);
  EXPECT_EQ(asked.toStdString(), "Wollen Sie den Eintrag Nr. 1 vom 02.01.2024 „Kerzen“ wirklich löschen? ");
  EXPECT_EQ(m().views().journal().table().liveCount(), 1u);
  // Ctrl+Del in the grid asks the same way.
  util::setPrompter(&boxes);
  gui.onModal([&](QDialog& box) { QTest::keyClick(&box, Qt::Key_Return); });
  m().focusControl(testsupport::control<QTableView>(m(), "journalGrid"));
  press(Qt::Key_Delete, Qt::ControlModifier);
  util::setPrompter(&gui.prompter);
  EXPECT_EQ(m().views().journal().table().liveCount(), 1u);
}

// A number searched from a row after it is found by going on from the top, and the window says so.
TEST_F(Keys, SearchWrapsAndSaysSo) {
  std::vector<data::JournalEntry> entries;
  for (int i = 1; i <= 5; ++i)
    entries.push_back({i, dbase::Date{2024, 1, i}, " A0201", " C0101", "Eintrag", 0, 100, 1, 0});
  testsupport::writeEntries(m(), entries);
  QString said;
  int64_t found = 0;
  gui.onModal([&](QDialog& dialog) {
    auto& s = static_cast<app::SearchWindow&>(dialog);
    EXPECT_EQ(QApplication::focusWidget(), s.searchTermEdit);
    pressAccelerator(&s, Qt::Key_N);  // "&Nummer" starts at the top
    typeHere(QStringLiteral("4"), s.searchTermEdit);
    EXPECT_EQ(current(m()).nummer, 4);
    EXPECT_TRUE(s.wrapLabel->text().isEmpty());
    s.searchTermEdit->selectAll();
    typeHere(QStringLiteral("2"), s.searchTermEdit);
    said = s.wrapLabel->text();
    found = current(m()).nummer;
    press(Qt::Key_Escape);
  });
  pressAccelerator(&m(), Qt::Key_S);
  EXPECT_EQ(gui.pendingScripts(), 0u);
  EXPECT_EQ(found, 2);
  EXPECT_EQ(current(m()).nummer, 2);
  EXPECT_EQ(said, app::JournalSearch::wrappedMessage());
  EXPECT_TRUE(gui.prompter.texts().isEmpty());
}

// The settings window opens with its first field selected; Esc gives back what was typed,
// Alt+E ("&Ende") keeps it; after the scale's restart message the main window has the keys.
TEST_F(Keys, SettingsByKeys) {
  QAction* settings = m().findChild<QAction*>(QStringLiteral("settingsAction"));
  const auto open = [&] {
    QTest::mouseClick(m().menuBar(), Qt::LeftButton, {}, m().menuBar()->actionGeometry(settings).center());
    Gui::settle();
  };
  QString selected;
  QString typed;
  gui.onModal([&](QDialog& dialog) {
    auto& w = static_cast<util::SettingsWindow&>(dialog);
    EXPECT_EQ(QApplication::focusWidget(), w.topMarginEdit);
    selected = w.topMarginEdit->selectedText();
    press(Qt::Key_3);
    typed = w.topMarginEdit->text();
    press(Qt::Key_Tab);
    press(Qt::Key_Escape);
  });
  open();
  EXPECT_EQ(selected, QStringLiteral("2,5"));
  EXPECT_EQ(typed, QStringLiteral("3"));
  EXPECT_EQ(m().values().pageTop, -150);
  EXPECT_FALSE(testsupport::control<util::SettingsWindow>(*gui.windows.main, "SettingsWindow")->isVisible());

  gui.onModal([&](QDialog& dialog) {
    press(Qt::Key_3);
    press(Qt::Key_Tab);
    pressAccelerator(&dialog, Qt::Key_E);
  });
  open();
  EXPECT_EQ(m().values().pageTop, -200);
  EXPECT_FALSE(testsupport::control<util::SettingsWindow>(*gui.windows.main, "SettingsWindow")->isVisible());

  gui.onModal([&](QDialog& dialog) {
    auto& w = static_cast<util::SettingsWindow&>(dialog);
    w.scaleEdit->setFocus();
    w.scaleEdit->selectAll();
    QTest::keyClicks(w.scaleEdit, QStringLiteral("120"));
    press(Qt::Key_Return);
  });
  open();
  Gui::settle();
  EXPECT_EQ(gui.pendingScripts(), 0u);
  EXPECT_EQ(m().values().scale, 120);
  EXPECT_TRUE(gui.prompter.texts().contains(
      QString::fromUtf8("Um die Änderungen durchzuführen müssen Sie das Programm schließen und neu starten!")));
  ASSERT_TRUE(QApplication::focusWidget());
  EXPECT_EQ(QApplication::focusWidget()->window(), &m());
  EXPECT_EQ(QApplication::activeWindow(), &m());
}

// On a 1280 pixel wide screen no line of the five lists is cut: each list gets room by its
// longest line, whatever kind is shown.
TEST_F(Keys, AccountChoiceListsShowTheirLongestLines) {
  QStringList cut;
  for (const char* code : {"A0701", "E0101"}) {
    m().focusControl(testsupport::control<QLineEdit>(m(), "accountField"));
    typeHere(QString::fromLatin1(code), testsupport::control<QLineEdit>(m(), "accountInput"));
    gui.onModal([&](QDialog& dialog) {
      dialog.setWindowState(Qt::WindowNoState);
      dialog.resize(1260, 900);
      Gui::settle();
      auto& w = static_cast<app::AccountChoiceWindow&>(dialog);
      for (int i = 0; i < app::AccountChoice::kLists; ++i) {
        QListWidget* list = w.list(static_cast<app::AccountChoice::List>(i));
        for (int row = 0; row < list->count(); ++row) {
          if (list->fontMetrics().horizontalAdvance(list->item(row)->text()) > list->viewport()->width())
            cut << list->item(row)->text();
        }
      }
      press(Qt::Key_Escape);
    });
    pressAccelerator(&m(), Qt::Key_U);
    EXPECT_EQ(gui.pendingScripts(), 0u);
  }
  EXPECT_TRUE(cut.isEmpty()) << cut.join(QStringLiteral(" | ")).toStdString();
}

// The journal's columns fill the grid: TEXT takes what the others leave, and no title is cut.
TEST_F(Keys, JournalColumnsFollowTheWindow) {
  for (const int width : {1000, 1900}) {
    m().setWindowState(Qt::WindowNoState);
    m().resize(width, 700);
    Gui::settle();
    QTableView* grid = testsupport::control<QTableView>(m(), "journalGrid");
    int sum = 0;
    for (int c = 0; c < 7; ++c) {
      sum += grid->columnWidth(c);
      const QString title = grid->model()->headerData(c, Qt::Horizontal).toString();
      EXPECT_GE(grid->columnWidth(c), grid->horizontalHeader()->fontMetrics().horizontalAdvance(title))
          << title.toStdString() << " at " << width;
    }
    EXPECT_EQ(sum, grid->viewport()->width()) << width;
  }
}

// In the journal range dialog Enter in "bis" shows the list on the screen; Esc cancels.
TEST(KeysInDialogs, JournalRangeByEnterAndEsc) {
  testsupport::ScriptedMessages messages;
  print::JournalRangeDialog dialog;
  dialog.resetFor({});
  const testsupport::ModalRun shown = testsupport::runModal(dialog, [](QDialog&) {
    press(Qt::Key_Return);  // "von" to "bis"
    press(Qt::Key_Return);
  });
  EXPECT_EQ(shown.result, QDialog::Accepted);
  EXPECT_EQ(dialog.chosenOutput(), print::kScreen);
  dialog.resetFor({});
  const testsupport::ModalRun cancelled = testsupport::runModal(dialog, [](QDialog&) { press(Qt::Key_Escape); });
  EXPECT_EQ(cancelled.result, QDialog::Rejected);
  EXPECT_FALSE(cancelled.stillOpen);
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
