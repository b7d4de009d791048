/*
 * Exercises the print window and its dialogs on a sample year, both as paged screen lists and as
 * printed PDF files. A list starts from the chosen radio buttons, may pass through a modal dialog
 * or a selection panel, and then either pauses page by page or goes through the print dialog.
 * Scripted prompter answers stand for the print dialog, modal drivers work the other dialogs, and
 * waits records each pause of a screen list. Nearly every path has to end in the state that
 * expectMenuReset() describes. The last fixture tests the account selection dialog alone, on a
 * plan of its own.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "core/util/scriptedprompter.h"
#include "gui/print/accountselectiondialog.h"
#include "gui/print/journalrangedialog.h"
#include "gui/print/printersurface.h"
#include "gui/print/printwindow.h"
#include "gui/print/screenpage.h"
#include "gui/utilities/modal.h"
#include "support/printwindowfixture.h"
#include "support/sampleyear.h"

using namespace print;

namespace {

// The print window on a sample year, shown, with scripted answers for every dialog.
class PrintWindowTest : public printtest::PrintWindowFixture {
 protected:
  // The state in which the window opens and to which it returns after a list, finished, aborted or
  // cancelled. The engine's two values are checked with the buttons, because a leftover kind or
  // listing would affect the next list.
  void expectMenuReset() {
    EXPECT_TRUE(window.radio(ListChoice::AllMovements)->isChecked());
    EXPECT_TRUE(window.noSelectionRadio()->isChecked());
    EXPECT_TRUE(window.screenRadio()->isChecked());
    EXPECT_TRUE(window.menuPanel()->isVisible());
    EXPECT_FALSE(window.pagingBar()->isVisible());
    EXPECT_EQ(window.engine().listKind, kAllMovements);
    EXPECT_EQ(window.engine().accountListing, 0);
  }
};

TEST_F(PrintWindowTest, OpensWithTheDefaultChoicesAndEveryKindEnabled) {
  expectMenuReset();
  EXPECT_EQ(window.windowTitle(), QStringLiteral("Vidozezi: Bildschirm - Drucken"));
  EXPECT_TRUE(window.radio(ListChoice::AnnualStatement)->isEnabled());
  EXPECT_TRUE(window.exportButton()->isEnabled());
  EXPECT_FALSE(window.statementBox()->isVisible());
  EXPECT_EQ(window.startButton()->text(), QStringLiteral("Start &Anzeige/Ausdruck"));
}

TEST_F(PrintWindowTest, ScreenListWaitsAtFullPagesAndTheMenuReturns) {
  window.startList();
  // At least one full page and the closing page, so both kinds of pause occur.
  ASSERT_GE(waits.size(), 2u);
  EXPECT_EQ(waits.front(), WaitKind::NextPage);
  EXPECT_EQ(waits.back(), WaitKind::EndOfList);
  expectMenuReset();
}

TEST_F(PrintWindowTest, AbortEndsTheListAtOnce) {
  // Replaces the fixture's observer, so the pause has to be recorded here as well. Aborting inside
  // the callback must prevent any further pause.
  window.setPageObserver([this](WaitKind kind) {
    waits.push_back(kind);
    window.abortList();
  });
  util::setModalDriver([](QDialog& d) { static_cast<JournalRangeDialog&>(d).chooseScreen(); });
  window.chooseDayJournal();
  EXPECT_EQ(waits, (std::vector<WaitKind>{WaitKind::NextPage}));
  expectMenuReset();
}

TEST_F(PrintWindowTest, DayJournalStartsFromItsDialogAndPrints) {
  util::setModalDriver([](QDialog& d) {
    auto* j = qobject_cast<JournalRangeDialog*>(&d);
    ASSERT_NE(j, nullptr);
    EXPECT_TRUE(j->byNumberRadio()->isChecked());
    // The dialog offers the whole journal, entries 1 to 120, before the range is narrowed to 10 to
    // 20.
    EXPECT_EQ(j->fromEdit()->text(), QStringLiteral("1"));
    EXPECT_EQ(j->toEdit()->text(), QStringLiteral("120"));
    j->fromEdit()->setText(QStringLiteral("10"));
    j->toEdit()->setText(QStringLiteral("20"));
    j->choosePrinter();
  });
  // Queued before the call, because the print dialog is answered while chooseDayJournal() is still
  // running.
  prompter.answer(QStringLiteral("OK"));
  window.chooseDayJournal();
  ASSERT_EQ(prompter.shown().size(), 1u);
  EXPECT_EQ(prompter.shown()[0].kind, QStringLiteral("print"));
  const QString text = pdfText();
  EXPECT_TRUE(
      text.contains(QStringLiteral("Journal der Pfarrei: St. Michael, Lana - Rechnungsjahr 2023/01")));
  EXPECT_TRUE(text.contains(QStringLiteral("ÜBERTRAG")));
  // A printed list does not pause at page ends.
  EXPECT_TRUE(waits.empty());
  expectMenuReset();
}

TEST_F(PrintWindowTest, ClosingTheJournalDialogStillStartsTheJournal) {
  // Rejecting gives up the dialog, not the list: the journal runs on the screen, as the recorded
  // pauses show.
  util::setModalDriver([](QDialog& d) { d.reject(); });
  window.chooseDayJournal();
  ASSERT_FALSE(waits.empty());
  expectMenuReset();
}

TEST_F(PrintWindowTest, CancelledPrintDialogPrintsNothing) {
  window.radio(ListChoice::AccountPlan)->setChecked(true);
  window.printerRadio()->setChecked(true);
  // This answer cancels the print dialog. The file must not even be created, and the menu comes
  // back as after a finished list.
  prompter.answer(QString());
  window.startList();
  EXPECT_FALSE(QFile::exists(pdf()));
  expectMenuReset();
}

TEST_F(PrintWindowTest, MarginsWithoutRoomForALineGiveAMessageAndNoList) {
  // Positions run downwards into the negative, so -150 and -200 leave only 50 units between the
  // margins, too few for one line.
  values.pageTop = -150;
  values.pageBottom = -200;
  window.setProgramValues(values);
  util::setModalDriver([](QDialog& d) { static_cast<JournalRangeDialog&>(d).choosePrinter(); });
  prompter.answer(QStringLiteral("OK"));
  window.chooseDayJournal();
  // The first entry is the print dialog, the second the message: the margins are refused only
  // after the printer was confirmed.
  ASSERT_EQ(prompter.shown().size(), 2u);
  EXPECT_TRUE(prompter.shown()[1].text.startsWith(
      QStringLiteral("Zwischen dem oberen und dem unteren Seitenrand ist kein Platz für eine Zeile")))
      << prompter.shown()[1].text.toStdString();
  EXPECT_FALSE(QFile::exists(pdf()));
  expectMenuReset();

  // The window goes on working with margins that hold the journal.
  values.pageBottom = -2700;
  window.setProgramValues(values);
  prompter.answer(QStringLiteral("OK"));
  window.chooseDayJournal();
  EXPECT_TRUE(pdfText().contains(QStringLiteral("Journal der Pfarrei: St. Michael")));
}

TEST_F(PrintWindowTest, EmptyTextSelectionReturnsToTheMenu) {
  window.textSelectionRadio()->setChecked(true);
  // With a text selection the start only swaps the menu for the selection panel. The list itself
  // begins in finishTextSelection(), and with no text entered it does not begin at all.
  window.startList();
  EXPECT_TRUE(window.textSelectionPanel()->isVisible());
  EXPECT_FALSE(window.menuPanel()->isVisible());
  window.finishTextSelection();
  EXPECT_TRUE(waits.empty());
  expectMenuReset();
}

TEST_F(PrintWindowTest, TextSelectionRunsTheGroupedListing) {
  window.textSelectionRadio()->setChecked(true);
  window.printerRadio()->setChecked(true);
  window.startList();
  // Upper and lower case do not matter: "opfer" finds "Opferstock geleert", while entries without
  // the word stay out.
  window.selectionTextEdit()->setText(QStringLiteral("opfer"));
  prompter.answer(QStringLiteral("OK"));
  window.finishTextSelection();
  const QString text = pdfText();
  EXPECT_TRUE(text.contains(QStringLiteral("Opferstock geleert")));
  EXPECT_FALSE(text.contains(QStringLiteral("Hostien")));
  EXPECT_FALSE(text.contains(QStringLiteral("SALDO")));
  expectMenuReset();
}

TEST_F(PrintWindowTest, DateSelectionIsFilledAndChecked) {
  window.dateSelectionRadio()->setChecked(true);
  window.startList();
  EXPECT_TRUE(window.dateSelectionPanel()->isVisible());
  // The start date is preset to the first day of the sample year.
  EXPECT_EQ(window.startDateEdit()->text(), QStringLiteral("01.01.2023"));
  // Month 13 does not exist. The date is checked when the selection is finished, and a wrong one
  // leads back to the menu without a list.
  window.endDateEdit()->setText(QStringLiteral("31.13.2023"));
  window.finishDateSelection();
  ASSERT_EQ(prompter.shown().size(), 1u);
  EXPECT_EQ(prompter.shown()[0].text, QStringLiteral("Falsches Datumformat! Wählen Sie anschließend neu"));
  EXPECT_TRUE(waits.empty());
  expectMenuReset();
}

TEST_F(PrintWindowTest, CashStatusWithChosenAccounts) {
  util::setModalDriver([](QDialog& d) {
    auto& f = static_cast<AccountSelectionDialog&>(d);
    EXPECT_EQ(f.prompt()->text(), QStringLiteral("Wählen Sie die Kassa mit den Pfeiltasten aus ..."));
    EXPECT_TRUE(f.detailsCheck()->isChecked());
    // Only the first account is taken over, so C0101 must appear in the print and C0201 must not.
    f.availableList()->setCurrentRow(0);
    f.includeSelected();
    f.confirm();
  });
  window.radio(ListChoice::CashStatus)->setChecked(true);
  window.printerRadio()->setChecked(true);
  prompter.answer(QStringLiteral("OK"));
  window.startList();
  const QString text = pdfText();
  EXPECT_TRUE(text.contains(QStringLiteral("(C0101) - Untergruppe: Hauptkassa")));
  EXPECT_FALSE(text.contains(QStringLiteral("(C0201)")));
  EXPECT_TRUE(text.contains(QStringLiteral("Sammlung Sonntagsmesse")));  // mit Detailansicht
}

TEST_F(PrintWindowTest, EnteringTheKindsGroupClearsCashStatus) {
  window.radio(ListChoice::CashStatus)->setChecked(true);
  // Called directly in place of moving into the group; the choice of cash status has to be taken
  // back without another list being started.
  window.clearAccountChoiceKinds();
  EXPECT_FALSE(window.radio(ListChoice::CashStatus)->isChecked());
}

// One row of the key test: which key is pressed at which kind of pause, and whether the list
// should still run to its end.
struct KeyCase {
  const char* name;
  Qt::Key atPage;  // pressed on "Weiterblättern" at every full page
  Qt::Key atEnd;   // pressed on "ENDE DER LISTE"
  bool wholeList;  // false: the list ends at the first full page
};

class PagingKeys : public PrintWindowTest, public ::testing::WithParamInterface<KeyCase> {};

// The keys go to the focused button of the waiting screen page, through the window's event loop.
TEST_P(PagingKeys, ActOnTheFocusedButton) {
  const KeyCase& c = GetParam();
  // A first run, turned by the fixture's own observer, gives the reference sequence of pauses.
  window.startList();
  const std::vector<WaitKind> clicked = waits;  // the pages as clicks on the buttons turn them
  // Three pauses mean at least two full pages before the end, so a list cut off at its first page
  // differs clearly from the whole one.
  ASSERT_GE(clicked.size(), 3u);
  waits.clear();
  // Without an active window no widget has the focus, and the keys would have no target.
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

  QObject scope;  // ends the timers below with the test
  std::vector<QWidget*> focused;
  bool stuck = false;
  window.setPageObserver([&](WaitKind kind) {
    waits.push_back(kind);
    focused.push_back(QApplication::focusWidget());
    const Qt::Key key = kind == WaitKind::NextPage ? c.atPage : c.atEnd;
    // The page starts to wait only after this callback returns, so the key is sent from the event
    // loop and not from here.
    QTimer::singleShot(0, &scope, [key, this] {
      if (QWidget* target = QApplication::focusWidget())
        QTest::keyClick(target, key);
      else
        window.abortList();
    });
    // A key that does nothing would leave the page waiting: end it, and fail.
    const size_t at = waits.size();
    QTimer::singleShot(10000, &scope, [&, at] {
      // If more pauses followed or the list has ended, the key did its work and the timer is out
      // of date.
      if (waits.size() != at || !window.listRunning()) return;
      stuck = true;
      window.abortList();
    });
  });
  window.startList();
  EXPECT_FALSE(stuck);
  // Escape on a page ends the list after one pause. Escape on the closing page leaves the full
  // sequence, since the list is complete by then.
  EXPECT_EQ(waits, c.wholeList ? clicked : std::vector<WaitKind>{WaitKind::NextPage});
  // Each pause must have put the focus on its own button, or the key would act elsewhere.
  for (size_t i = 0; i < waits.size(); ++i)
    EXPECT_EQ(focused[i], waits[i] == WaitKind::NextPage ? static_cast<QWidget*>(window.nextPageButton())
                                                         : static_cast<QWidget*>(window.endOfListButton()))
        << "wait " << i;
  EXPECT_TRUE(window.isVisible());
  expectMenuReset();
}

// The last argument turns the name field into the test's name, so names must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(PrintWindow, PagingKeys,
                         ::testing::Values(KeyCase{"Return", Qt::Key_Return, Qt::Key_Return, true},
                                           KeyCase{"Enter", Qt::Key_Enter, Qt::Key_Enter, true},
                                           KeyCase{"Space", Qt::Key_Space, Qt::Key_Space, true},
                                           KeyCase{"EscapeOnAPage", Qt::Key_Escape, Qt::Key_Return, false},
                                           KeyCase{"EscapeAtTheEnd", Qt::Key_Return, Qt::Key_Escape, true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct CancelCase {
  const char* name;
  // The three ways to cancel: calling the handler, clicking the button and pressing Escape. All
  // must have the same effect.
  enum class How { Handler, Click, Escape } how;
};

class AccountSelectionCancel : public PrintWindowTest, public ::testing::WithParamInterface<CancelCase> {};

TEST_P(AccountSelectionCancel, GivesAListingWithoutEntries) {
  const CancelCase::How how = GetParam().how;
  util::setModalDriver([how](QDialog& d) {
    auto& f = static_cast<AccountSelectionDialog&>(d);
    // One account is chosen before cancelling, so the test shows that cancelling drops a choice
    // already made and not merely an empty one.
    f.availableList()->setCurrentRow(0);
    f.includeSelected();
    ASSERT_EQ(f.chosenList()->count(), 1);
    // Escape goes to the focused child as it would from a keyboard, or to the dialog itself if no
    // child has the focus.
    if (how == CancelCase::How::Handler)
      f.cancel();
    else if (how == CancelCase::How::Click)
      QTest::mouseClick(f.cancelButton(), Qt::LeftButton);
    else
      QTest::keyClick(f.focusWidget() ? f.focusWidget() : &f, Qt::Key_Escape);
  });
  window.radio(ListChoice::CashStatus)->setChecked(true);
  window.printerRadio()->setChecked(true);
  prompter.answer(QStringLiteral("OK"));
  window.startList();
  const QString text = pdfText();
  // The listing is still printed after cancelling: its total line appears, but no account group.
  EXPECT_TRUE(text.contains(QStringLiteral("TOTAL:")));
  EXPECT_FALSE(text.contains(QStringLiteral("Untergruppe")));
  expectMenuReset();
}

INSTANTIATE_TEST_SUITE_P(PrintWindow, AccountSelectionCancel,
                         ::testing::Values(CancelCase{"Handler", CancelCase::How::Handler},
                                           CancelCase{"AbbrechenButton", CancelCase::How::Click},
                                           CancelCase{"Escape", CancelCase::How::Escape}),
                         [](const auto& info) { return std::string(info.param.name); });

// A plan with many cash accounts for the limit of the choice.
class AccountChoiceDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    folder = dir.path().toStdString() + "/";
    // Adds 3 × 70 = 210 cash accounts to the sample plan, with codes from C0110 to C0379. That is
    // more than the 182 entries the limit test needs.
    std::vector<data::PlanRecord> plan = samplePlan();
    for (int main = 1; main <= 3; ++main)
      for (int sub = 10; sub < 80; ++sub) {
        data::PlanRecord r;
        r.cod = " C0" + std::to_string(main) + std::to_string(sub);
        r.text = "Konto " + std::to_string(sub);
        r.texth = "Kassa";
        plan.push_back(r);
      }
    // Both tables must exist under these names before a test opens YearData on the folder.
    data::writePlanTable(folder + "kw202301.dbf", plan);
    data::writeJournalTable(folder + "kr202301.dbf", sampleJournal(50, 2023));
    util::setPrompter(&prompter);
  }
  // The prompter dies with the fixture, so the global pointer is cleared first.
  void TearDown() override { util::setPrompter(nullptr); }

  QTemporaryDir dir;
  std::string folder;
  util::ScriptedPrompter prompter;
};

TEST_F(AccountChoiceDialog, AcceptsAtMost181Entries) {
  data::YearData year(folder, "kr202301.dbf", "kw202301.dbf");
  AccountSelectionDialog f;
  f.show();
  // The refused number comes first, so the same dialog also shows that it accepts 181 entries
  // after a refusal.
  for (int chosen : {182, 181}) {
    f.resetFor(year, false);
    // Guarantees that item(i) exists for every index selected below.
    ASSERT_GT(f.availableList()->count(), chosen);
    for (int i = 0; i < chosen; ++i) f.availableList()->item(i)->setSelected(true);
    f.includeSelected();
    ASSERT_EQ(f.chosenList()->count(), chosen);
    prompter.clear();
    f.confirm();
    if (chosen == 182) {
      EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("Sie haben zu viele Felder ausgewählt")});
      // After the refusal the dialog stays open for a new choice; an accepted choice closes it.
      EXPECT_TRUE(f.isVisible());
      EXPECT_EQ(f.chosenList()->count(), 0);  // the choice starts again
    } else {
      EXPECT_TRUE(prompter.texts().isEmpty());
      EXPECT_FALSE(f.isVisible());
    }
  }
}

TEST_F(AccountChoiceDialog, ArrowsMoveEntriesAndFollowTheLists) {
  data::YearData year(folder, "kr202301.dbf", "kw202301.dbf");
  AccountSelectionDialog f;
  f.resetFor(year, true);
  EXPECT_EQ(f.prompt()->text(), QStringLiteral("Wählen Sie die Konten mit den Pfeiltasten aus ..."));
  // Kept to check at the end that no entry was lost or doubled on its way to the right list and
  // back.
  const int all = f.availableList()->count();
  EXPECT_TRUE(f.availableList()->item(0)->isSelected());
  // The first entry is selected from the start and would otherwise move along with the two chosen
  // here.
  f.availableList()->clearSelection();
  f.availableList()->item(1)->setSelected(true);
  f.availableList()->item(2)->setSelected(true);
  const QString second = f.availableList()->item(1)->text();
  const QString third = f.availableList()->item(2)->text();
  f.includeSelected();
  // Moved from the last to the first: the unsorted right list has them in reverse.
  EXPECT_EQ(f.chosenList()->item(0)->text(), third);
  EXPECT_EQ(f.chosenList()->item(1)->text(), second);
  // Rows 1 and 2 are gone, and the entry that moved up into row 1 becomes the current one.
  EXPECT_EQ(f.availableList()->currentRow(), 1);
  f.includeAll();
  EXPECT_EQ(f.availableList()->count(), 0);
  // A button is enabled only while its source list has entries: with the left list empty just the
  // way back is open, and after excludeAll() the reverse holds.
  EXPECT_FALSE(f.includeButton()->isEnabled());
  EXPECT_FALSE(f.includeAllButton()->isEnabled());
  EXPECT_TRUE(f.excludeButton()->isEnabled());
  f.excludeAll();
  EXPECT_EQ(f.availableList()->count(), all);
  EXPECT_FALSE(f.excludeAllButton()->isEnabled());
  // Everything was moved back, so confirming now meets an empty choice and gives a message.
  f.confirm();
  EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("Sie haben keine Konten ausgewählt.")});
}

}  // namespace
