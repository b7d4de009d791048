/*
 * Drives the print window as a user would, by calling its slots and reading its widgets, and
 * checks what reaches the screen list or a PDF. One fixture writes a sample year to a temporary
 * folder, scripts the prompts and answers each page wait from a callback, so a whole listing runs
 * inside a single click call. Printed output goes to one PDF, which is turned back into text for
 * the checks. Scripted answers and dialog drivers have to be in place before the click, since the
 * dialogs come up while it runs. A second fixture tests the account choice dialog alone, on a plan
 * large enough to pass its limit.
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

#include "print/fdrucken.h"
#include "print/filterauswahl.h"
#include "print/journalwahl.h"
#include "print/printersurface.h"
#include "print/sampleyear.h"
#include "print/screenpage.h"
#include "printtest_support.h"
#include "util/modal.h"
#include "util/scriptedprompter.h"

using namespace print;

namespace {

// The print window on a sample year, shown, with scripted answers for every dialog.
class PrintWindow : public ::testing::Test {
 protected:
  // The 120 given to the sample year is the same number that the journal dialog later offers as
  // its upper limit, so the two have to change together.
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    folder = dir.path().toStdString() + "/";
    writeSampleYear(folder, 2023, 120);
    values.datenpfad = folder;
    values.hauptdatei = "kr202301.dbf";
    values.kontodatei = "kw202301.dbf";
    util::setPrompter(&prompter);
    window.setProgramValues(values);
    window.ListBox1()->setScreenSize(QSize(800, 600));
    window.setWindowState(Qt::WindowNoState);
    window.resize(800, 600);
    // The factory sends printer output to the file that pdfText() reads back, so no real printer
    // takes part.
    window.setPrinterFactory([this] { return PrinterSurface::pdfPrinter(pdf()); });
    // The observer presses a button at each wait: Button1 at the end of the list, Button6 at a
    // full page. Without such an answer a screen list could not run to its end within the test.
    window.setPageObserver([this](WaitKind kind) {
      waits.push_back(kind);
      if (kind == WaitKind::EndOfList)
        window.Button1Click();
      else
        window.Button6Click();
    });
    // The window has to be shown because isVisible() is true for a child only when its parents are
    // visible too, and expectMenuReset() relies on that.
    window.show();
  }
  // Driver and prompter are global settings. They are reset here, before the fixture's members are
  // destroyed, so that no pointer to the prompter and no driver of this test reaches the next one.
  void TearDown() override {
    util::setModalDriver({});
    util::setPrompter(nullptr);
  }

  QString pdf() const { return dir.path() + QStringLiteral("/druck.pdf"); }
  // Runs pdftotext with "-" as target, so the text arrives on standard output, and waits up to 60
  // seconds. If the tool can't run the result is empty, which would satisfy a check for missing
  // text. Each test that calls this therefore also expects some text to be present.
  QString pdfText() const {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf(), QStringLiteral("-")});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
  }
  // Compares the widgets and the engine fields, since a finished or cancelled list has to put both
  // back. It also serves as the check of the state right after opening.
  void expectMenuReset() {
    EXPECT_TRUE(window.radio(ListChoice::AlleBewegungen)->isChecked());
    EXPECT_TRUE(window.radiokeine()->isChecked());
    EXPECT_TRUE(window.radiobildschirm()->isChecked());
    EXPECT_TRUE(window.Panel1()->isVisible());
    EXPECT_FALSE(window.GroupBox1()->isVisible());
    EXPECT_EQ(window.engine().listenart, kAlleBewegungen);
    EXPECT_EQ(window.engine().kassenwahl, 0);
  }

  // Members are destroyed in reverse order, so the window goes before the prompter and before the
  // temporary folder its tables lie in.
  QTemporaryDir dir;
  std::string folder;
  util::ProgramValues values;
  util::ScriptedPrompter prompter;
  TFDrucken window;
  std::vector<WaitKind> waits;
};

TEST_F(PrintWindow, OpensWithTheDefaultChoicesAndTheLaterPartsDisabled) {
  expectMenuReset();
  EXPECT_EQ(window.windowTitle(), QStringLiteral("Vidozezi: Bildschirm - Drucken"));
  EXPECT_FALSE(window.radio(ListChoice::Abrechnung)->isEnabled());
  EXPECT_FALSE(window.Button3()->isEnabled());
  EXPECT_EQ(window.Startauswahl()->text(), QStringLiteral("Start &Anzeige/Ausdruck"));
}

TEST_F(PrintWindow, ScreenListWaitsAtFullPagesAndTheMenuReturns) {
  window.StartauswahlClick();
  // At least one full page and the end of the list are needed, or the checks of first and last
  // wait would look at the same element.
  ASSERT_GE(waits.size(), 2u);
  EXPECT_EQ(waits.front(), WaitKind::NextPage);
  EXPECT_EQ(waits.back(), WaitKind::EndOfList);
  expectMenuReset();
}

// Replaces the fixture's observer with one that presses Button9 at every wait. Exactly one wait
// may then be recorded: neither a second page nor the end of the list follows.
TEST_F(PrintWindow, AbortEndsTheListAtOnce) {
  window.setPageObserver([this](WaitKind kind) {
    waits.push_back(kind);
    window.Button9Click();
  });
  util::setModalDriver([](QDialog& d) { static_cast<TJournalwahl&>(d).Button1Click(); });
  // This handler opens the journal dialog and starts the list by itself, so StartauswahlClick()
  // isn't called in the journal tests.
  window.RadiojournalMouseDown();
  EXPECT_EQ(waits, (std::vector<WaitKind>{WaitKind::NextPage}));
  expectMenuReset();
}

TEST_F(PrintWindow, DayJournalStartsFromItsDialogAndPrints) {
  util::setModalDriver([](QDialog& d) {
    auto* j = qobject_cast<TJournalwahl*>(&d);
    // An ASSERT in a lambda leaves only the lambda, which must return void for it. The test body
    // goes on afterwards.
    ASSERT_NE(j, nullptr);
    EXPECT_TRUE(j->nummern()->isChecked());
    EXPECT_EQ(j->Edit1()->text(), QStringLiteral("1"));
    EXPECT_EQ(j->Edit2()->text(), QStringLiteral("120"));
    // Narrows the offered range of 1 to 120 down to 10 to 20 before Button2 starts the printed
    // journal.
    j->Edit1()->setText(QStringLiteral("10"));
    j->Edit2()->setText(QStringLiteral("20"));
    j->Button2Click();
  });
  prompter.answer(QStringLiteral("OK"));
  window.RadiojournalMouseDown();
  ASSERT_EQ(prompter.shown().size(), 1u);
  EXPECT_EQ(prompter.shown()[0].kind, QStringLiteral("print"));
  const QString text = pdfText();
  EXPECT_TRUE(
      text.contains(QStringLiteral("Journal der Pfarrei: St. Michael, Lana - Rechnungsjahr 2023/01")));
  EXPECT_TRUE(text.contains(QStringLiteral("ÜBERTRAG")));
  // The page observer is called for the screen list only, so a printed journal leaves no waits.
  EXPECT_TRUE(waits.empty());
  expectMenuReset();
}

// Rejecting the dialog isn't a cancel here: the journal still runs, and on the screen, as the
// recorded waits show.
TEST_F(PrintWindow, ClosingTheJournalDialogStillStartsTheJournal) {
  util::setModalDriver([](QDialog& d) { d.reject(); });
  window.RadiojournalMouseDown();
  ASSERT_FALSE(waits.empty());
  expectMenuReset();
}

TEST_F(PrintWindow, CancelledPrintDialogPrintsNothing) {
  window.radio(ListChoice::Kontenplan)->setChecked(true);
  window.radiodrucker()->setChecked(true);
  // The null string plays the part of a cancelled print dialog, where the other tests answer "OK".
  // No PDF may then exist.
  prompter.answer(QString());
  window.StartauswahlClick();
  EXPECT_FALSE(QFile::exists(pdf()));
  expectMenuReset();
}

// The first click only swaps the menu for the text input. Leaving the input field is what would
// start the list, and with nothing typed it leads back to the menu instead.
TEST_F(PrintWindow, EmptyTextSelectionReturnsToTheMenu) {
  window.radiotext()->setChecked(true);
  window.StartauswahlClick();
  EXPECT_TRUE(window.GroupBox2()->isVisible());
  EXPECT_FALSE(window.Panel1()->isVisible());
  window.edit1Exit();
  EXPECT_TRUE(waits.empty());
  expectMenuReset();
}

TEST_F(PrintWindow, TextSelectionRunsTheGroupedListing) {
  window.radiotext()->setChecked(true);
  window.radiodrucker()->setChecked(true);
  window.StartauswahlClick();
  // Typed in lower case, yet it has to find "Opferstock geleert", so the search ignores case.
  window.edit1()->setText(QStringLiteral("opfer"));
  prompter.answer(QStringLiteral("OK"));
  window.edit1Exit();
  const QString text = pdfText();
  EXPECT_TRUE(text.contains(QStringLiteral("Opferstock geleert")));
  EXPECT_FALSE(text.contains(QStringLiteral("Hostien")));
  EXPECT_FALSE(text.contains(QStringLiteral("SALDO")));
  expectMenuReset();
}

TEST_F(PrintWindow, DateSelectionIsFilledAndChecked) {
  window.radiodatum()->setChecked(true);
  window.StartauswahlClick();
  EXPECT_TRUE(window.GroupBox7()->isVisible());
  EXPECT_EQ(window.Edit2()->text(), QStringLiteral("01.01.2023"));
  // Month 13 makes the date invalid. Leaving the field then gives exactly one message and returns
  // to the menu without starting a list.
  window.Edit3()->setText(QStringLiteral("31.13.2023"));
  window.Edit3Exit();
  ASSERT_EQ(prompter.shown().size(), 1u);
  EXPECT_EQ(prompter.shown()[0].text, QStringLiteral("Falsches Datumformat! Wählen Sie anschließend neu"));
  EXPECT_TRUE(waits.empty());
  expectMenuReset();
}

// Cancelling the account choice doesn't stop the output: the PDF is still printed, with its total
// line but no account group.
TEST_F(PrintWindow, CancelledAccountChoiceGivesAListingWithoutEntries) {
  util::setModalDriver([](QDialog& d) { static_cast<TFilterauswahl&>(d).Button2Click(); });
  window.radio(ListChoice::Kassastand)->setChecked(true);
  window.radiodrucker()->setChecked(true);
  prompter.answer(QStringLiteral("OK"));
  window.StartauswahlClick();
  const QString text = pdfText();
  EXPECT_TRUE(text.contains(QStringLiteral("TOTAL:")));
  EXPECT_FALSE(text.contains(QStringLiteral("Untergruppe")));
  expectMenuReset();
}

TEST_F(PrintWindow, CashStatusWithChosenAccounts) {
  util::setModalDriver([](QDialog& d) {
    auto& f = static_cast<TFilterauswahl&>(d);
    EXPECT_EQ(f.prompt()->text(), QStringLiteral("Wählen Sie die Kassa mit den Pfeiltasten aus ..."));
    EXPECT_TRUE(f.detail()->isChecked());
    // Only the first row is taken over, so C0101 has to appear in the PDF and C0201 must not.
    f.SrcList()->setCurrentRow(0);
    f.IncludeBtnClick();
    f.OKBtnClick();
  });
  window.radio(ListChoice::Kassastand)->setChecked(true);
  window.radiodrucker()->setChecked(true);
  prompter.answer(QStringLiteral("OK"));
  window.StartauswahlClick();
  const QString text = pdfText();
  EXPECT_TRUE(text.contains(QStringLiteral("(C0101) - Untergruppe: Hauptkassa")));
  EXPECT_FALSE(text.contains(QStringLiteral("(C0201)")));
  EXPECT_TRUE(text.contains(QStringLiteral("Sammlung Sonntagsmesse")));  // mit Detailansicht
}

TEST_F(PrintWindow, EnteringTheKindsGroupClearsCashStatus) {
  window.radio(ListChoice::Kassastand)->setChecked(true);
  window.GroupBox3Enter();
  EXPECT_FALSE(window.radio(ListChoice::Kassastand)->isChecked());
}

// A plan with many cash accounts for the limit of the choice.
class AccountChoiceDialog : public ::testing::Test {
 protected:
  // Adds 3 × 70 = 210 accounts, from " C0110" to " C0379", enough to choose 182 of them. The inner
  // loop starts at 10 so that each code has two digits at its end and the same length.
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    folder = dir.path().toStdString() + "/";
    std::vector<data::PlanRecord> plan = samplePlan();
    for (int main = 1; main <= 3; ++main)
      for (int sub = 10; sub < 80; ++sub) {
        data::PlanRecord r;
        r.cod = " C0" + std::to_string(main) + std::to_string(sub);
        r.text = "Konto " + std::to_string(sub);
        r.texth = "Kassa";
        plan.push_back(r);
      }
    writePlanTable(folder + "kw202301.dbf", plan);
    writeJournalTable(folder + "kr202301.dbf", sampleJournal(50, 2023));
    util::setPrompter(&prompter);
  }
  void TearDown() override { util::setPrompter(nullptr); }

  QTemporaryDir dir;
  std::string folder;
  util::ScriptedPrompter prompter;
};

// Tests both sides of the limit with one dialog. 182 entries give a message and leave the dialog
// open, 181 close it without one. The rejected case comes first because the accepted one hides the
// dialog.
TEST_F(AccountChoiceDialog, AcceptsAtMost181Entries) {
  YearData year(folder, "kr202301.dbf", "kw202301.dbf");
  TFilterauswahl f;
  f.show();
  for (int chosen : {182, 181}) {
    // Fills the lists anew on each pass, so the second choice doesn't build on the first.
    f.FormActivate(year, false);
    ASSERT_GT(f.SrcList()->count(), chosen);
    for (int i = 0; i < chosen; ++i) f.SrcList()->item(i)->setSelected(true);
    f.IncludeBtnClick();
    ASSERT_EQ(f.DstList()->count(), chosen);
    // Drops earlier messages, so that the texts checked below come from this OK alone.
    prompter.clear();
    f.OKBtnClick();
    if (chosen == 182) {
      EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("Sie haben zu viele Felder ausgewählt")});
      EXPECT_TRUE(f.isVisible());
      EXPECT_EQ(f.DstList()->count(), 0);  // the choice starts again
    } else {
      EXPECT_TRUE(prompter.texts().isEmpty());
      EXPECT_FALSE(f.isVisible());
    }
  }
}

TEST_F(AccountChoiceDialog, ArrowsMoveEntriesAndFollowTheLists) {
  YearData year(folder, "kr202301.dbf", "kw202301.dbf");
  TFilterauswahl f;
  f.FormActivate(year, true);
  EXPECT_EQ(f.prompt()->text(), QStringLiteral("Wählen Sie die Konten mit den Pfeiltasten aus ..."));
  const int all = f.SrcList()->count();
  EXPECT_TRUE(f.SrcList()->item(0)->isSelected());
  // The first row is already selected after activation and would move along with the two rows
  // chosen next.
  f.SrcList()->clearSelection();
  f.SrcList()->item(1)->setSelected(true);
  f.SrcList()->item(2)->setSelected(true);
  const QString second = f.SrcList()->item(1)->text();
  const QString third = f.SrcList()->item(2)->text();
  f.IncludeBtnClick();
  // Moved from the last to the first: the unsorted right list has them in reverse.
  EXPECT_EQ(f.DstList()->item(0)->text(), third);
  EXPECT_EQ(f.DstList()->item(1)->text(), second);
  // Rows 1 and 2 have left the list, and the current row is set to the place where the first of
  // them stood.
  EXPECT_EQ(f.SrcList()->currentRow(), 1);
  f.IncAllBtnClick();
  EXPECT_EQ(f.SrcList()->count(), 0);
  EXPECT_FALSE(f.IncludeBtn()->isEnabled());
  EXPECT_FALSE(f.IncAllBtn()->isEnabled());
  EXPECT_TRUE(f.ExcludeBtn()->isEnabled());
  f.exAllBtnClick();
  EXPECT_EQ(f.SrcList()->count(), all);
  EXPECT_FALSE(f.ExAllBtn()->isEnabled());
  // All entries are back on the left, so OK meets an empty choice and has to report it.
  f.OKBtnClick();
  EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("Sie haben keine Konten ausgewählt.")});
}

}  // namespace
