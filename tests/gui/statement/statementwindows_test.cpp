// The statement box of the print window and the export window, driven as a user would.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include "core/statement/forms.h"
#include "core/util/dialoglanguage.h"
#include "core/util/scriptedprompter.h"
#include "gui/print/printwindow.h"
#include "gui/statement/exportwindow.h"
#include "gui/utilities/modal.h"
#include "support/printwindowfixture.h"
#include "support/sampleyear.h"

namespace {

using print::ListChoice;
using print::WaitKind;
using statement::FormChoice;

// Drives the print window's statement box and the export window through their buttons, radio
// buttons and keys. Choosing the annual statement and starting the list swaps the menu for the
// box; running a form or pressing Esc swaps back and resets the choices, which expectMenuBack()
// checks. Screen runs are judged by the recorded waits, printer runs by the prompter's dialogs and
// the text of the PDF pages. A prompter answer has to be queued before the run that asks for it.
// The second fixture runs the export window alone, on a sample year in a temporary folder.
class StatementBox : public printtest::PrintWindowFixture {
 protected:
  // Starting this list only opens the box; nothing is drawn until a form is started, so the
  // recorded waits stay empty.
  void openStatementBox() {
    window.radio(ListChoice::AnnualStatement)->setChecked(true);
    window.startList();
  }
  // Besides the visible panels, the choices must be back at their defaults, in the radio buttons
  // and in the engine, so that the next start does not inherit the statement's list kind.
  void expectMenuBack() {
    EXPECT_TRUE(window.menuPanel()->isVisible());
    EXPECT_FALSE(window.statementBox()->isVisible());
    EXPECT_TRUE(window.radio(ListChoice::AllMovements)->isChecked());
    EXPECT_TRUE(window.formRadio(FormChoice::All)->isChecked());
    EXPECT_EQ(window.engine().listKind, print::kAllMovements);
  }
};

TEST_F(StatementBox, ShowsTheFormChoiceWithTheUploadDisabled) {
  EXPECT_TRUE(window.radio(ListChoice::AnnualStatement)->isEnabled());
  EXPECT_FALSE(window.statementBox()->isVisible());
  openStatementBox();
  EXPECT_TRUE(window.statementBox()->isVisible());
  EXPECT_FALSE(window.menuPanel()->isVisible());
  EXPECT_EQ(window.statementBox()->title(),
            QStringLiteral("  Rechnung über die ordentliche Verwaltung - für die Bisch. Sorvat  "));
  const QStringList texts = {"ALLE FORMULARE",      "1 - Titelblatt",
                             "2 - Zusammenfassung", "3 - Vermögensstand ",
                             "4 - Spezifizierung",  "--> WEB-Übermittlung der Daten an die Sorvat"};
  // The texts stand in the order of the FormChoice values, because the index is cast to the
  // choice. Index 5 is the upload, disabled here since no upload action has been set.
  for (int i = 0; i < texts.size(); ++i) {
    EXPECT_EQ(window.formRadio(static_cast<FormChoice>(i))->text(), texts[i]);
    EXPECT_EQ(window.formRadio(static_cast<FormChoice>(i))->isEnabled(), i != 5) << i;
  }
  EXPECT_TRUE(window.formRadio(FormChoice::All)->isChecked());
  EXPECT_EQ(window.formStartButton()->text(), QStringLiteral("START Anzeige/Ausdruck"));
  EXPECT_TRUE(waits.empty());
  // Esc goes back to the menu.
  QTest::keyClick(&window, Qt::Key_Escape);
  expectMenuBack();
  // Esc closes the box only; the print window itself stays open.
  EXPECT_TRUE(window.isVisible());
}

TEST_F(StatementBox, AllFormsOnTheScreenEndEachWithEndOfList) {
  openStatementBox();
  window.formStartButton()->click();
  // One end of list for each of the four forms; the waits between pages are not counted.
  EXPECT_EQ(std::count(waits.begin(), waits.end(), WaitKind::EndOfList), 4);
  expectMenuBack();
}

TEST_F(StatementBox, ReachedByTheKeyboard) {
  window.activateWindow();
  // A window that is not active has no focus widget, so the key presses below would have no
  // target.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  openStatementBox();
  // The chosen form has the focus; the arrow keys choose another, Enter starts it.
  ASSERT_EQ(QApplication::focusWidget(), window.formRadio(FormChoice::All));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
  EXPECT_TRUE(window.formRadio(FormChoice::TitlePage)->isChecked());
  // The focus widget is asked for again because the arrow key has moved the focus to the newly
  // chosen radio button.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_EQ(waits, (std::vector<WaitKind>{WaitKind::NextPage, WaitKind::EndOfList}));  // the title page
  expectMenuBack();
}

TEST_F(StatementBox, AllFormsToThePrinterAreOnePrintJob) {
  openStatementBox();
  window.printerRadio()->setChecked(true);  // as chosen on the menu before the start
  window.engine().output = print::kPrinter;
  prompter.answer(QStringLiteral("OK"));
  window.startForms();
  ASSERT_EQ(prompter.shown().size(), 1u);  // one print dialog for the whole statement
  EXPECT_EQ(prompter.shown()[0].kind, QStringLiteral("print"));
  EXPECT_TRUE(waits.empty());
  const QStringList pages = pdfPages();
  // Stops here if pages are lacking, as the first two are read by index below.
  ASSERT_GE(pages.size(), 4);
  EXPECT_TRUE(pages[0].contains(QStringLiteral("DIÖZESE LENDRIA")));
  EXPECT_TRUE(pages[0].contains(QStringLiteral("(Vers. 4.78)")));
  EXPECT_TRUE(pages[1].contains(QStringLiteral("(Formular 1 von 4)")));
  EXPECT_TRUE(pages.last().contains(QStringLiteral("GESAMTSUMME VERMÖGEN")));
  expectMenuBack();
}

TEST_F(StatementBox, ACancelledPrintDialogPrintsNothing) {
  openStatementBox();
  window.engine().output = print::kPrinter;
  // A null string stands for the cancelled dialog. The dialog still counts as shown, but no PDF
  // may appear and the menu has to return as after a normal run.
  prompter.answer(QString());
  window.startForms();
  EXPECT_EQ(prompter.shown().size(), 1u);
  EXPECT_FALSE(QFile::exists(pdf()));
  expectMenuBack();
}

TEST_F(StatementBox, OneFormOnTheScreen) {
  openStatementBox();
  window.formRadio(FormChoice::AssetStatement)->setChecked(true);
  window.formStartButton()->click();
  // Part B and the office block each begin a screen page.
  EXPECT_EQ(waits, (std::vector<WaitKind>{WaitKind::NextPage, WaitKind::NextPage, WaitKind::EndOfList}));
  expectMenuBack();
}

TEST_F(StatementBox, TheUploadOpensOnceItIsThere) {
  int uploads = 0;
  // The action has to be set before the box is used: it is what enables the sixth choice.
  window.setUploadAction([&uploads] { ++uploads; });
  openStatementBox();
  EXPECT_TRUE(window.formRadio(FormChoice::Upload)->isEnabled());
  window.formStartButton()->click();  // all forms, then the upload
  EXPECT_EQ(uploads, 1);
  openStatementBox();
  // The box opens a second time because the first run went back to the menu. With the printer as
  // output the count stays at 1, and no print dialog appears either.
  window.formRadio(FormChoice::Upload)->setChecked(true);
  window.engine().output = print::kPrinter;  // on paper the upload does nothing
  window.startForms();
  EXPECT_EQ(uploads, 1);
  EXPECT_TRUE(prompter.shown().empty());
  expectMenuBack();
}

TEST_F(StatementBox, ExportButtonIsReachableAndOpensTheExport) {
  QPushButton* button = window.exportButton();
  EXPECT_TRUE(button->isEnabled());
  EXPECT_EQ(button->text(), QStringLiteral("&Export nach Excel"));
  EXPECT_GE(button->height(), 16);
  // The flag must be part of the focus policy, otherwise the Tab key would skip the button.
  EXPECT_NE(button->focusPolicy() & Qt::TabFocus, 0);
  const QString target = dir.path() + QStringLiteral("/export");
  QDir().mkpath(target);
  // Directs the export into the test's own folder instead of the user's documents.
  window.exportWindow()->setTargetFolder(target);
  bool ran = false;
  // Called with the export dialog once the button opens it. The back button is hidden until the
  // export has run, and clicking it then closes the dialog.
  util::setModalDriver([&ran](QDialog& d) {
    auto* w = qobject_cast<statement::ExportWindow*>(&d);
    // A failed ASSERT leaves only this lambda; ran then stays false and the check after the key
    // press fails too.
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Export nach Excel"));
    EXPECT_FALSE(w->backButton()->isVisible());
    w->runExport();
    ran = true;
    w->backButton()->click();
  });
  // Reached by the keyboard: focused and pressed with the space bar.
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  button->setFocus(Qt::TabFocusReason);
  ASSERT_TRUE(button->hasFocus());
  QTest::keyClick(button, Qt::Key_Space);
  EXPECT_TRUE(ran);
  EXPECT_TRUE(QFile::exists(target + QStringLiteral("/kolv.mappe.xlsx")));
  EXPECT_EQ(prompter.texts().size(), 1);
}

// The export window on its own, with the documents folder of a made-up home.
class ExportWindowTest : public ::testing::Test {
 protected:
  // Writes a sample year and hands its folder and file names to the window. The language is fixed
  // because the tests compare message texts word for word.
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    folder = dir.path().toStdString() + "/krw/";
    QDir().mkpath(QString::fromStdString(folder));
    print::writeSampleYear(folder, 2023, 200);
    values.dataFolder = folder;
    values.journalFile = "kr202301.dbf";
    values.planFile = "kw202301.dbf";
    util::setDialogLanguage(1);
    util::setPrompter(&prompter);
    window.setProgramValues(values);
  }
  // The prompter is a member and dies with the fixture, so the global pointer must be cleared
  // first.
  void TearDown() override { util::setPrompter(nullptr); }

  // Members are destroyed in reverse order: the window and the prompter go before the temporary
  // folder is deleted.
  QTemporaryDir dir;
  std::string folder;
  util::ProgramValues values;
  util::ScriptedPrompter prompter;
  statement::ExportWindow window;
};

TEST_F(ExportWindowTest, WritesIntoTheDocumentsFolderCreatedWhenMissing) {
  // Kept for restoring after the export, since the environment belongs to the whole test process.
  // qgetenv() gives a null array for a variable that is not set.
  const QByteArray home = qgetenv("HOME");
  const QByteArray config = qgetenv("XDG_CONFIG_HOME");
  qputenv("HOME", dir.path().toLocal8Bit());
  qputenv("XDG_CONFIG_HOME", (dir.path() + QStringLiteral("/.config")).toLocal8Bit());
  QDir().mkpath(dir.path() + QStringLiteral("/.config"));
  QFile dirs(dir.path() + QStringLiteral("/.config/user-dirs.dirs"));
  ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
  // On Linux, Qt takes the documents folder from this file. "Dokumente" is named here but not
  // created, so the export has to make it.
  dirs.write("XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n");
  dirs.close();
  window.show();
  window.runExport();
  // Put back before the checks, so that a failing one cannot leave the made-up home in place.
  qputenv("HOME", home);
  // An unset variable must be removed again; writing it back would leave it set but empty.
  if (config.isNull())
    qunsetenv("XDG_CONFIG_HOME");
  else
    qputenv("XDG_CONFIG_HOME", config);

  const QString file = dir.path() + QStringLiteral("/Dokumente/kolv.mappe.xlsx");
  EXPECT_EQ(window.writtenFile(), file);
  EXPECT_TRUE(QFile::exists(file));
  // The message names just the last part of the path, "Dokumente", not the whole folder.
  EXPECT_EQ(
      prompter.texts(),
      QStringList{QStringLiteral(
          "Die Excel-Exportdatei \"kolv.mappe.xlsx\" ist unter dem Verzeichnis: \"Dokumente\" zu finden.")});
  EXPECT_TRUE(window.backButton()->isVisible());
  EXPECT_EQ(window.progressBar()->value(), window.progressBar()->maximum());
  EXPECT_TRUE(window.notice()->toPlainText().contains(QStringLiteral("Zur Beachtung")));
  window.backButton()->click();
  EXPECT_FALSE(window.isVisible());
}

TEST_F(ExportWindowTest, AFailureSaysWhyOffersAnotherFolderAndLeavesTheWindowClosable) {
  const QString blocked = dir.path() + QStringLiteral("/keinordner");
  QFile file(blocked);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));  // a file where the folder should be
  file.close();
  window.setTargetFolder(blocked);
  window.show();
  // Answers are matched to button texts, including the & that marks the shortcut key. "No"
  // declines another folder, so the run ends without a file.
  prompter.answer(QStringLiteral("&Nein"));
  window.runExport();
  ASSERT_EQ(prompter.shown().size(), 1u);
  EXPECT_TRUE(prompter.shown()[0].text.startsWith(QStringLiteral("Die Exportdatei")))
      << prompter.shown()[0].text.toStdString();
  EXPECT_TRUE(window.writtenFile().isEmpty());
  EXPECT_TRUE(window.backButton()->isVisible());
  QTest::keyClick(&window, Qt::Key_Escape);
  EXPECT_FALSE(window.isVisible());

  // Yes and another folder: written there.
  prompter.clear();
  const QString other = dir.path() + QStringLiteral("/anders");
  QDir().mkpath(other);
  // The target is still the blocked path, so the failure question comes again. The two answers are
  // used in order: first yes, then the folder to write to.
  prompter.answer(QStringLiteral("&Ja")).answer(other);
  window.show();
  window.runExport();
  EXPECT_EQ(window.writtenFile(), other + QStringLiteral("/kolv.mappe.xlsx"));
  EXPECT_TRUE(QFile::exists(window.writtenFile()));
  EXPECT_EQ(prompter.shown().back().kind, QStringLiteral("message"));
  // Both answers were used, so the folder really was asked for after the yes.
  EXPECT_EQ(prompter.unanswered(), 0);
}

TEST_F(ExportWindowTest, AMissingJournalIsReported) {
  values.journalFile = "kr209901.dbf";
  // Handed over again, because changing the fixture's values alone is not relied on to reach the
  // window. The target folder exists, which leaves the journal as the cause of failure.
  window.setProgramValues(values);
  window.setTargetFolder(dir.path());
  window.runExport();
  ASSERT_EQ(prompter.shown().size(), 1u);
  EXPECT_EQ(prompter.shown()[0].kind, QStringLiteral("dialog"));
  EXPECT_TRUE(window.writtenFile().isEmpty());
  // This window is not shown, so isVisible() would be false in any case; isVisibleTo() tells
  // whether the button would appear with it.
  EXPECT_TRUE(window.backButton()->isVisibleTo(&window));
}

}  // namespace
