// The utilities reached from the main window: calculator, date picker, settings, info window,
// help and the two documents, worked with real clicks and key presses.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include "core/data/journaltable.h"
#include "core/data/yeardata.h"
#include "core/print/listrun.h"
#include "core/print/programsettings.h"
#include "gui/main/mainwindow.h"
#include "gui/utilities/calculatorwindow.h"
#include "gui/utilities/datepickerwindow.h"
#include "gui/utilities/documentopener.h"
#include "gui/utilities/helpviewer.h"
#include "gui/utilities/helpwindow.h"
#include "gui/utilities/infowindow.h"
#include "gui/utilities/settingswindow.h"
#include "gui/years/yearfileswindow.h"
#include "support/control.h"
#include "support/guifixture.h"
#include "support/onlinewindowfixture.h"
#include "support/helpfixture.h"
#include "support/recorder.h"

namespace {

using testsupport::Gui;

// Reads the row the window's journal view stands on, so tests can compare the stored entry with
// what an input field shows. The two differ while an amount is still being edited.
data::JournalEntry current(app::MainWindow& m) {
  return data::readJournalEntry(m.views().journal().current());
}

// A first year whose first entry is an expense of 5,00 dated 31.01.2024.
void startWithExpense(Gui& gui) {
  testsupport::createFirstYearThroughWindow(gui);
  // Amounts are whole cents: the 500 here is the 5,00 that the amount tests later find in the
  // input field and in ausgabe.
  testsupport::writeEntries(gui.main(),
                            {{1, dbase::Date{2024, 1, 31}, " A0201", " C0101", "Kerzen", 0, 500, 1, 0}});
}

// Clicks a menu bar entry that has no menu of its own.
void clickMenuBar(app::MainWindow& m, const char* name) {
  QAction* action = m.findChild<QAction*>(QString::fromLatin1(name));
  // A fatal assertion in a void helper ends only the helper. The calling test runs on, and its own
  // expectations then fail as well.
  ASSERT_TRUE(action && action->isEnabled()) << name;
  // The click goes to the middle of the entry in menu bar coordinates, so the real mouse path is
  // tested and not a direct trigger. A test that expects a dialog registers its onModal script
  // before calling this, because it reads the script's results right afterwards.
  QTest::mouseClick(m.menuBar(), Qt::LeftButton, {}, m.menuBar()->actionGeometry(action).center());
  Gui::settle();
}

// Opens a menu of the menu bar and clicks one of its entries.
void clickMenu(app::MainWindow& m, const char* menu, const char* name) {
  // Despite its name, help is whichever menu the caller asked for; the plan test passes
  // extrasMenu.
  auto* help = m.findChild<QMenu*>(QString::fromLatin1(menu));
  QAction* action = m.findChild<QAction*>(QString::fromLatin1(name));
  ASSERT_TRUE(help && action && action->isEnabled()) << name;
  QTest::mouseClick(m.menuBar(), Qt::LeftButton, {},
                    m.menuBar()->actionGeometry(help->menuAction()).center());
  Gui::settle();
  // The menu has to be open before the second click, which is aimed at a place inside the popup.
  ASSERT_TRUE(help->isVisible());
  // The geometry is now relative to the popup, so the click goes to the menu itself and no longer
  // to the menu bar.
  QTest::mouseClick(help, Qt::LeftButton, {}, help->actionGeometry(action).center());
  Gui::settle();
}

void clickHelpMenu(app::MainWindow& m, const char* name) { clickMenu(m, "helpMenu", name); }

// Clicks in list order, so the list reads like the keys of a sum: 1, 2, add, 3, 0 enters 12 + 30.
void clickAll(std::initializer_list<QPushButton*> buttons) {
  for (QPushButton* b : buttons) QTest::mouseClick(b, Qt::LeftButton);
}

// Follows one result all the way: the calculator puts 42,00 into the amount field, the row still
// holds 500, and only Enter in the field writes 4200 to the row.
TEST(Calculator, ResultClickedTogetherBecomesTheAmount) {
  Gui gui;
  startWithExpense(gui);
  app::MainWindow& m = gui.main();
  QString shownFirst;
  bool equalsFocused = false;
  // The script runs while the dialog is open and captures by reference. It notes what it sees in
  // locals declared before it, and the test checks them once the dialog is gone.
  gui.onModal([&](QDialog& d) {
    // The cast is unchecked: the script relies on the calculator being the dialog that comes up
    // for it.
    auto& c = static_cast<util::CalculatorWindow&>(d);
    shownFirst = c.resultLabel->text();
    clickAll({c.digitButtons[1], c.digitButtons[2], c.addButton, c.digitButtons[3], c.digitButtons[0]});
    equalsFocused = QApplication::focusWidget() == c.equalsButton;
    QTest::mouseClick(c.okButton, Qt::LeftButton);  // completes 12 + 30
  });
  clickMenuBar(m, "calculatorAction");
  EXPECT_EQ(shownFirst, QStringLiteral("0,00"));
  EXPECT_TRUE(equalsFocused);
  EXPECT_EQ(testsupport::control<QLineEdit>(m, "amountInput")->text(), QStringLiteral("42,00"));
  ASSERT_EQ(m.focusWidget(), testsupport::control<QLineEdit>(m, "amountInput"));
  EXPECT_EQ(current(m).ausgabe, 500);  // reaches the row when the field is left
  Gui::enter(testsupport::control<QLineEdit>(m, "amountInput"));
  EXPECT_EQ(current(m).ausgabe, 4200);
  // The result replaces the amount on the expense side; the income side has to stay at zero.
  EXPECT_EQ(current(m).einnahme, 0);
}

// The keyboard way: keys go to whatever has the focus when the calculator opens, so no click is
// needed first. 7,5 * 4 gives 30,00 in the field and 3000 cents in the row, and a single Return
// both completes the sum and accepts it.
TEST(Calculator, TypedSumAndEnterBecomeTheAmount) {
  Gui gui;
  startWithExpense(gui);
  app::MainWindow& m = gui.main();
  gui.onModal([](QDialog&) {
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("7,5*4"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  });
  clickMenuBar(m, "calculatorAction");
  EXPECT_EQ(testsupport::control<QLineEdit>(m, "amountInput")->text(), QStringLiteral("30,00"));
  Gui::enter(testsupport::control<QLineEdit>(m, "amountInput"));
  EXPECT_EQ(current(m).ausgabe, 3000);
}

// One way of leaving the calculator that must not change the amount: the keys typed, the button
// pressed, and the message expected afterwards.
struct Ending {
  const char* name;
  const char* keys;
  // True leaves with OK, false with Cancel.
  bool ok;
  const char* error;  // the message in the main window, or none
};

// Holds no state of its own; each case builds a new Gui with the same 5,00 expense.
class CalculatorLeavesTheAmount : public ::testing::TestWithParam<Ending> {};

// Whatever the ending, the field must still show 5,00, and Enter in it must write back the same
// 500.
TEST_P(CalculatorLeavesTheAmount, WhenCancelledOrNoNumber) {
  Gui gui;
  startWithExpense(gui);
  app::MainWindow& m = gui.main();
  const Ending& e = GetParam();
  gui.onModal([&](QDialog& d) {
    auto& c = static_cast<util::CalculatorWindow&>(d);
    QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(e.keys));
    QTest::mouseClick(e.ok ? c.okButton : c.cancelButton, Qt::LeftButton);
  });
  clickMenuBar(m, "calculatorAction");
  EXPECT_EQ(testsupport::control<QLineEdit>(m, "amountInput")->text(), QStringLiteral("5,00"));
  Gui::enter(testsupport::control<QLineEdit>(m, "amountInput"));
  EXPECT_EQ(current(m).ausgabe, 500);
  // Compares the whole list of messages: a null error demands that nothing was said, and a second
  // message would fail the case too.
  EXPECT_EQ(gui.prompter.texts(), e.error ? QStringList{QString::fromUtf8(e.error)} : QStringList{});
}

// A result of zero (5-5) is dropped without a word, whereas a calculator display that holds no
// number is quoted in a message. The overflow case needs no operator, its 18 digits alone are too
// many. The name of each row becomes part of the test name, so it has to be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Utilities, CalculatorLeavesTheAmount,
                         ::testing::Values(Ending{"Cancelled", "12+30", false, nullptr},
                                           Ending{"ZeroResult", "5-5", true, nullptr},
                                           Ending{"DivisionByZero", "7/0=", true,
                                                  "„Error“ ist kein gültiger Betrag; der Betrag bleibt."},
                                           Ending{"Overflow", "123456789012345678", true,
                                                  "„Overflow“ ist kein gültiger Betrag; der Betrag bleibt."}),
                         [](const auto& info) { return std::string(info.param.name); });

// The 31st has no counterpart in February, so one month on from 31.01.2024 is 29.02.2024, the last
// day of that month in a leap year. The date is then stored at once, without Enter in the date
// field, and the focus moves on to the text.
TEST(DatePicker, PickedDateBecomesTheEntrysDate) {
  Gui gui;
  startWithExpense(gui);
  app::MainWindow& m = gui.main();
  QStringList titles;
  std::vector<QDate> dates;
  gui.onModal([&](QDialog& d) {
    auto& p = static_cast<util::DatePickerWindow&>(d);
    titles << p.titleLabel->text();
    dates.push_back(p.date());
    QTest::mouseClick(p.nextMonthButton, Qt::LeftButton);
    titles << p.titleLabel->text();
    dates.push_back(p.date());
    QTest::mouseClick(p.okButton, Qt::LeftButton);
  });
  // A click on a disabled button would do nothing, and the script would never run.
  ASSERT_TRUE(testsupport::control<QToolButton>(m, "datePickerButton")->isEnabled());
  QTest::mouseClick(testsupport::control<QToolButton>(m, "datePickerButton"), Qt::LeftButton);
  Gui::settle();
  EXPECT_EQ(titles, (QStringList{QStringLiteral("Januar, 2024"), QStringLiteral("Februar, 2024")}));
  EXPECT_EQ(dates, (std::vector<QDate>{QDate(2024, 1, 31), QDate(2024, 2, 29)}));
  EXPECT_EQ(current(m).datum, (dbase::Date{2024, 2, 29}));
  EXPECT_EQ(testsupport::control<QLineEdit>(m, "dateField")->text(), QStringLiteral("29.02.2024"));
  EXPECT_EQ(m.focusWidget(), testsupport::control<QLineEdit>(m, "textEdit"));
}

// The month is moved on before Cancel, so that there is a changed date to discard.
TEST(DatePicker, CancelLeavesTheDate) {
  Gui gui;
  startWithExpense(gui);
  app::MainWindow& m = gui.main();
  gui.onModal([&](QDialog& d) {
    auto& p = static_cast<util::DatePickerWindow&>(d);
    QTest::mouseClick(p.nextMonthButton, Qt::LeftButton);
    QTest::mouseClick(p.cancelButton, Qt::LeftButton);
  });
  QTest::mouseClick(testsupport::control<QToolButton>(m, "datePickerButton"), Qt::LeftButton);
  Gui::settle();
  EXPECT_EQ(current(m).datum, (dbase::Date{2024, 1, 31}));
  // Proves that the picker really opened. Without this the unchanged date would pass even if the
  // click had done nothing.
  EXPECT_EQ(gui.pendingScripts(), 0u);
}

// The open year's day journal drawn on paper as the print window does; the rules it drew.
size_t journalRules(app::MainWindow& m) {
  // The values are taken from the window on every call, so a second call draws with the settings
  // as they are by then.
  const util::ProgramValues& v = m.values();
  // Opens the year from its files again instead of using the window's own tables.
  data::YearData year(v.dataFolder, v.journalFile, v.planFile);
  print::PageEngine e;
  e.settings = print::printSettings(v);
  e.header = year.header();
  e.listKind = print::kDayJournal;
  e.output = print::kPrinter;
  print::Recorder paper = print::Recorder::printer();
  e.beginPrinter(paper);
  print::ListInput input;
  input.journal = print::prepareJournal(year.journal(), {false, QStringLiteral("1"), QStringLiteral("99")});
  print::drawList(e, year.plan(), year.journal(), input);
  // Adds up the lines of all pages; the tests only care whether there are some or none.
  size_t rules = 0;
  for (const auto& page : paper.pages()) rules += page.lines().size();
  return rules;
}

TEST(Settings, FrameLinesSwitchedOffReachTheNextListAndTheSettingsFile) {
  Gui gui;
  startWithExpense(gui);
  app::MainWindow& m = gui.main();
  // Shows that lines are drawn to begin with, which gives the zero after the change its meaning.
  EXPECT_GT(journalRules(m), 0u);
  gui.onModal([](QDialog& d) {
    auto& s = static_cast<util::SettingsWindow&>(d);
    EXPECT_TRUE(s.frameLinesBox->isChecked());
    Gui::click(s.frameLinesBox);
    s.screenFontEdit->setFocus();
    // The comma does not reach the stored value: 1,2 typed here ends up as 12, in the program
    // values and in the file.
    Gui::type(s.screenFontEdit, QStringLiteral("1,2"), false);
    QTest::mouseClick(s.endButton, Qt::LeftButton);
  });
  QTest::keyClick(&m, Qt::Key_L, Qt::AltModifier);  // "Einste&llungen"
  Gui::settle();
  EXPECT_EQ(gui.pendingScripts(), 0u);
  EXPECT_EQ(m.values().frameLines, "0");
  EXPECT_EQ(m.values().screenFont, "12");
  EXPECT_EQ(journalRules(m), 0u);
  // The window is stopped before the settings file is read, so the check covers what remains on
  // disk after the program has ended.
  gui.stop();
  QFile ini(QString::fromStdString(m.values().dataFolder + "kolv.INI"));
  ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
  const QByteArray text = ini.readAll();
  EXPECT_TRUE(text.contains("Gr_linie=0")) << text.toStdString();
  EXPECT_TRUE(text.contains("Bildschirmfont=12")) << text.toStdString();
}

// Title and text are read before Return is pressed, as that key is what ends the window.
TEST(Info, MenuShowsTheInfoWindow) {
  Gui gui;
  startWithExpense(gui);
  QString title;
  QString firstLine;
  gui.onModal([&](QDialog& d) {
    auto& info = static_cast<util::InfoWindow&>(d);
    title = info.windowTitle();
    firstLine = info.infoText->toPlainText().section(QLatin1Char('\n'), 0, 0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  });
  clickHelpMenu(gui.main(), "infoAction");
  EXPECT_EQ(title, QStringLiteral("Info - Vizavodorodiriv"));
  EXPECT_EQ(firstLine, QStringLiteral("Version 4.75  Vista, Windows XP, Windows 7, Windows 10"));
  EXPECT_EQ(gui.pendingScripts(), 0u);
}

// The program with its help file beside it.
class Help : public ::testing::Test {
 protected:
  void SetUp() override {
    QString error;
    // An empty result means the help file could not be built; the helper's error text then
    // explains the failure. This comes before the first year is created, so the file is in the
    // program folder when the tests start working with the window.
    ASSERT_FALSE(
        testsupport::compileHelpFile(QString::fromStdString(gui.folder.values.programFolder), &error)
            .isEmpty())
        << error.toStdString();
    startWithExpense(gui);
  }
  // Gives an empty string when there is no help window or it is hidden, so one comparison covers
  // both the topic and whether it can be seen.
  QString shownTopic() {
    util::HelpWindow* w = gui.main().help().window();
    return w && w->isVisible() ? w->currentTopic() : QString();
  }
  // Hiding makes shownTopic() empty again, so a topic left from an earlier step cannot satisfy the
  // next check. The main window is then made active to receive the following keys and clicks.
  void hideHelp() {
    if (util::HelpWindow* w = gui.main().help().window()) w->hide();
    QApplication::setActiveWindow(&gui.main());
    Gui::settle();
  }
  Gui gui;
};

struct F1Case {
  const char* name;
  // A function and not a pointer, because the cases are set up before any test has created its
  // window.
  std::function<QWidget*(app::MainWindow&)> focus;
  const char* topic;  // empty: nothing visible
};

// Help is already a gtest Test, so only the parameter interface is added; TestWithParam would
// bring in a second Test base.
class HelpKey : public Help, public ::testing::WithParamInterface<F1Case> {};

TEST_P(HelpKey, OpensTheTopicOfTheFocusedControl) {
  app::MainWindow& m = gui.main();
  QWidget* target = GetParam().focus(m);
  m.focusControl(target);
  Gui::settle();
  // The focus may land on another widget than the target: focusing amountField, for instance,
  // hands it to amountInput. F1 therefore goes to the widget that really has the focus.
  QWidget* focused = QApplication::focusWidget();
  ASSERT_TRUE(focused);
  QTest::keyClick(focused, Qt::Key_F1);
  Gui::settle();
  EXPECT_EQ(shownTopic().toStdString(), GetParam().topic);
}

INSTANTIATE_TEST_SUITE_P(
    Utilities, HelpKey,
    ::testing::Values(
        F1Case{"AccountField", [](app::MainWindow& m) { return testsupport::control<QLineEdit>(m, "accountField"); }, "/konto.htm"},
        F1Case{"DateField", [](app::MainWindow& m) { return testsupport::control<QLineEdit>(m, "dateField"); }, "/eingabe.htm"},
        F1Case{"AmountField", [](app::MainWindow& m) { return testsupport::control<QLineEdit>(m, "amountField"); }, "/eingabe.htm"},
        F1Case{"TextEdit", [](app::MainWindow& m) { return testsupport::control<QLineEdit>(m, "textEdit"); }, "/eingabe.htm"},
        F1Case{"Grid", [](app::MainWindow& m) { return testsupport::control<QTableView>(m, "journalGrid"); }, "/arbeitsbereich.htm"},
        F1Case{"ManualButton", [](app::MainWindow& m) { return testsupport::control<QPushButton>(m, "manualButton"); }, "/bildschirm.htm"},
        F1Case{"GuidelinesButton", [](app::MainWindow& m) { return testsupport::control<QPushButton>(m, "guidelinesButton"); }, "/bildschirm.htm"},
        F1Case{"NewEntryButton", [](app::MainWindow& m) { return testsupport::control<QPushButton>(m, "newEntryButton"); }, "/arbeitsbereich.htm"}),
    [](const auto& info) { return std::string(info.param.name); });

// The help window object is still there after the stop and is only no longer visible, which is why
// it can be asked here.
TEST_F(Help, ClosingTheProgramClosesTheHelp) {
  ASSERT_TRUE(gui.main().help().showContext(1004));
  gui.stop();
  EXPECT_FALSE(gui.main().help().window()->isVisible());
}

// Here F1 is checked for the keyword side of the help window: the second tab is in front and the
// keyword is selected in its list.
TEST_F(Help, KeywordOnTheManualButtonOpensTheIndex) {
  app::MainWindow& m = gui.main();
  testsupport::control<QPushButton>(m, "manualButton")->setFocus();
  QTest::keyClick(testsupport::control<QPushButton>(m, "manualButton"), Qt::Key_F1);
  Gui::settle();
  util::HelpWindow* w = m.help().window();
  ASSERT_TRUE(w && w->isVisible());
  EXPECT_EQ(w->navigationTabs->currentIndex(), 1);
  ASSERT_TRUE(w->keywordList->currentItem());
  EXPECT_EQ(w->keywordList->currentItem()->text(), QStringLiteral("Bildschirm"));
}

TEST_F(Help, MenuEntriesOpenTheirTopics) {
  // guidelinesAction opens a help topic, while the guidelinesButton of the main window opens a PDF
  // document; the two are separate ways.
  const std::pair<const char*, const char*> entries[] = {{"helpContentsAction", "/anweisungen.htm"},
                                                         {"guidelinesAction", "/konto.htm"},
                                                         {"menuHelpAction", "/menue.htm"}};
  for (const auto& [action, topic] : entries) {
    hideHelp();
    clickHelpMenu(gui.main(), action);
    EXPECT_EQ(shownTopic().toStdString(), topic) << action;
  }
}

// The settings window is modal: its help window stays usable beside it.
TEST_F(Help, F1InsideTheSettingsWindow) {
  QString onEdit;
  QString onEnd;
  bool helpEnabled = false;
  gui.onModal([&](QDialog& d) {
    auto& s = static_cast<util::SettingsWindow&>(d);
    s.topMarginEdit->setFocus();
    QTest::keyClick(s.topMarginEdit, Qt::Key_F1);
    Gui::settle();
    onEdit = shownTopic();
    util::HelpWindow* w = gui.main().help().window();
    // Not blocked by the modal window: it takes what is typed.
    if (w && w->isVisible()) {
      // The keyword field is on the second tab, so that tab is brought forward before typing.
      w->navigationTabs->setCurrentIndex(1);
      QTest::keyClicks(w->keywordEdit, QStringLiteral("Be"));
      helpEnabled = w->keywordEdit->text() == QStringLiteral("Be");
    }
    // The help is hidden and the dialog made active again, so the second F1 starts with no topic
    // showing and an empty onEnd really means that nothing opened.
    if (w) w->hide();
    QApplication::setActiveWindow(&d);
    s.endButton->setFocus();
    QTest::keyClick(s.endButton, Qt::Key_F1);  // the window's own context 4 is not in the file
    Gui::settle();
    onEnd = shownTopic();
    QTest::mouseClick(s.endButton, Qt::LeftButton);
  });
  clickMenuBar(gui.main(), "settingsAction");
  EXPECT_EQ(onEdit, QStringLiteral("/einstellungen.htm"));
  EXPECT_TRUE(helpEnabled);
  EXPECT_EQ(onEnd, QString());
}

// F1 in a modal window: the key goes to the control that has the focus there.
void pressF1In(QDialog& dialog) {
  // Asks the dialog for its own focus widget, which it remembers even when it is not the active
  // window. If it has none, the dialog itself gets the key.
  QWidget* focused = dialog.focusWidget() ? dialog.focusWidget() : &dialog;
  QTest::keyClick(focused, Qt::Key_F1);
  Gui::settle();
}

// Three modal windows in turn. Each script is registered just before the click that opens its
// window, copies the topic while the help is visible, hides the help and then leaves the dialog.
TEST_F(Help, WindowsShownFromTheMainWindowHaveTheirTopics) {
  app::MainWindow& m = gui.main();
  QString inAccountChoice;
  QString inYearFiles;
  QString byYearFilesButton;
  QString inPlanChoice;
  gui.onModal([&](QDialog& d) {
    pressF1In(d);
    inAccountChoice = shownTopic();
    hideHelp();
    // Rejecting leaves the account choice without choosing anything.
    d.reject();
  });
  QTest::mouseClick(testsupport::control<QPushButton>(m, "chooseKindButton"), Qt::LeftButton);
  Gui::settle();
  gui.onModal([&](QDialog& d) {
    pressF1In(d);
    inYearFiles = shownTopic();
    hideHelp();
    auto& years = static_cast<years::YearFilesWindow&>(d);
    QTest::mouseClick(testsupport::control<QPushButton>(years, "helpButton"), Qt::LeftButton);
    Gui::settle();
    byYearFilesButton = shownTopic();
    hideHelp();
    testsupport::control<QListWidget>(years, "yearList")->setCurrentRow(0);  // the window is left by opening a year
    QTest::mouseClick(testsupport::control<QPushButton>(years, "openYearButton"), Qt::LeftButton);
  });
  QTest::mouseClick(testsupport::control<QPushButton>(m, "switchYearButton"), Qt::LeftButton);
  Gui::settle();
  gui.onModal([&](QDialog& d) {
    pressF1In(d);
    inPlanChoice = shownTopic();
    hideHelp();
    d.reject();
  });
  clickMenu(m, "extrasMenu", "changePlanAction");
  EXPECT_EQ(inAccountChoice.toStdString(), "/konto.htm");
  EXPECT_EQ(inYearFiles.toStdString(), "/jahre.htm");
  EXPECT_EQ(byYearFilesButton.toStdString(), "/jahre.htm");
  EXPECT_EQ(inPlanChoice.toStdString(), "/kontenplanwahl.htm");
  // All three scripts have run, so none of the windows failed to appear.
  EXPECT_EQ(gui.pendingScripts(), 0u);
}

// The same field opens /konto.htm when the help file is there. Without the file no help window is
// even created, and the user gets no message.
TEST(HelpWithoutFile, F1ShowsNothing) {
  Gui gui;
  startWithExpense(gui);
  app::MainWindow& m = gui.main();
  m.focusControl(testsupport::control<QLineEdit>(m, "accountField"));
  Gui::settle();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
  Gui::settle();
  EXPECT_EQ(m.help().window(), nullptr);
  EXPECT_TRUE(gui.prompter.shown().empty());
}

TEST(Documents, ManualAndGuidelinesOpenOrAreReportedMissing) {
  Gui gui;
  startWithExpense(gui);
  app::MainWindow& m = gui.main();
  // Has to exist before the first click, as it collects the names of the documents that are
  // opened.
  testsupport::RecordingOpener opener;
  QFile guidelines(QString::fromStdString(m.values().programFolder + "kolv_richtlinien.pdf"));
  // Opening for writing creates an empty file; the test needs it only to exist.
  ASSERT_TRUE(guidelines.open(QIODevice::WriteOnly));
  guidelines.close();
  // Makes sure the manual is missing, so that the button and the menu entry each report it once.
  QFile::remove(QString::fromStdString(m.values().programFolder + "kolv2023.pdf"));

  QTest::mouseClick(testsupport::control<QPushButton>(m, "guidelinesButton"), Qt::LeftButton);
  QTest::mouseClick(testsupport::control<QPushButton>(m, "manualButton"), Qt::LeftButton);
  clickHelpMenu(m, "manualAction");
  EXPECT_EQ(opener.fileNames(), QStringList{QStringLiteral("kolv_richtlinien.pdf")});
  const QString missing = QString::fromUtf8("Das Dokument „kolv2023.pdf“ ist nicht vorhanden.");
  EXPECT_EQ(gui.prompter.texts(), (QStringList{missing, missing}));

  // The manual appears while the program is running, and the next clicks find it: a document
  // reported missing earlier is looked for again.
  QFile manual(QString::fromStdString(m.values().programFolder + "kolv2023.pdf"));
  ASSERT_TRUE(manual.open(QIODevice::WriteOnly));
  manual.close();
  QTest::mouseClick(testsupport::control<QPushButton>(m, "manualButton"), Qt::LeftButton);
  clickHelpMenu(m, "manualAction");
  // The list keeps growing through the test: the guidelines from the first round, then the manual
  // once from the button and once from the menu.
  EXPECT_EQ(opener.fileNames(), (QStringList{QStringLiteral("kolv_richtlinien.pdf"),
                                        QStringLiteral("kolv2023.pdf"), QStringLiteral("kolv2023.pdf")}));
}

}  // namespace
