// The help written for the program: every topic number it asks for has its page in the help
// file built from doc/help, F1 in every window shows that window's page, and the manual made
// from the same pages opens while no downloaded one exists.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <set>

#include "core/util/chmfile.h"
#include "core/util/helpcontext.h"
#include "core/util/sitemap.h"
#include "gui/main/mainwindow.h"
#include "gui/print/accountselectiondialog.h"
#include "gui/print/journalrangedialog.h"
#include "gui/utilities/documentopener.h"
#include "gui/utilities/helpviewer.h"
#include "gui/utilities/helpwindow.h"
#include "gui/utilities/modal.h"
#include "gui/utilities/settingswindow.h"
#include "gui/years/yearfileswindow.h"
#include "support/control.h"
#include "support/guifixture.h"
#include "support/onlinewindowfixture.h"

namespace {

using testsupport::Gui;

// One row pairs a topic number with the page it must open. The path is compared with
// currentTopic() as it stands, so it needs the leading slash. The title is a UTF-8 literal that
// must both begin the page's plain text and occur in the manual's text, so a reworded heading has
// to be changed here as well.
struct Page {
  int context;
  const char* path;
  const char* title;
};

// Written from the windows, not from the help project: the page each topic number must show.
const Page kPages[] = {
    {1, "/datum.htm", "Datum wählen"},
    {3, "/drucken.htm", "Anzeige und Druck der Listen"},
    {4, "/einstellungen.htm", "Einstellungen"},
    {5, "/kassaauswahl.htm", "Kassa-Auswahl"},
    {100, "/journal.htm", "Das Journal: Reihenfolge und Suche"},
    {1001, "/hauptfenster.htm", "Das Hauptfenster"},
    {1003, "/seitenraender.htm", "Ränder und Schriftgrößen"},
    {1004, "/eingabe.htm", "Einträge eingeben"},
    {1005, "/menue.htm", "Die Menüleiste"},
    {1006, "/konten.htm", "Konten und Kontenwahlfenster"},
    {1008, "/jahre.htm", "Rechnungsjahre: Dateioperationen"},
    {1009, "/hilfe.htm", "So benützen Sie die Hilfe"},
    {1010, "/abschluss.htm", "Jahresabschluss und Übertrag"},
    {1011, "/sicherung.htm", "Sichern, Zurückholen und Löschen"},
    {1012, "/abrechnung.htm", "Die Jahresabrechnung"},
    {1013, "/export.htm", "Export in die Arbeitsmappe"},
    {1014, "/upload.htm", "Senden an das Verwaltungsamt"},
    {1015, "/update.htm", "Programm-Update und Dokumente"},
    {1016, "/rechner.htm", "Der Rechner"},
    {1017, "/suchen.htm", "Das Such-Fenster"},
    {1018, "/vermoegen.htm", "Vermögensstand"},
    {1019, "/kontenplan.htm", "Kontenplan ändern"},
    {1020, "/kontenplanwahl.htm", "Kontenplan wechseln"},
    {1021, "/info.htm", "Info"},
    {1022, "/tagesjournal.htm", "Einstellungen für den Journalausdruck"},
};

// Looks the path up row by row in kPages. "/bildschirm.htm" is handled apart because it is reached
// by keyword and has no topic number. An unlisted path gives an empty string, which is a prefix of
// every text, so a caller has to check the path as well as the title.
QString titleOf(const QString& path) {
  for (const Page& page : kPages)
    if (path == QLatin1String(page.path)) return QString::fromUtf8(page.title);
  if (path == QLatin1String("/bildschirm.htm")) return QStringLiteral("Der Eingabebildschirm");
  return {};
}

TEST(HelpPages, EveryTopicNumberOpensItsPage) {
  QTemporaryDir folder;
  // QTemporaryDir gives its path without a final slash; the folder strings used here end in one,
  // because file names are appended to them directly.
  const std::string programFolder = folder.path().toStdString() + "/";
  ASSERT_TRUE(testsupport::installBuiltHelp(programFolder)) << testsupport::builtHelpFile().toStdString();
  std::set<int> tabled;
  for (const Page& page : kPages) tabled.insert(page.context);
  const std::vector<int> asked = util::help::allContexts();
  // Comparing sets checks both directions: a number the program asks for without a row fails, and
  // so does a row whose number is not asked for. Order and repeats in allContexts() do not matter.
  EXPECT_EQ(std::set<int>(asked.begin(), asked.end()), tabled);

  util::HelpViewer viewer(programFolder, "kolv2015.chm");
  for (const Page& page : kPages) {
    SCOPED_TRACE(page.context);
    // Fatal, since the checks below would otherwise read the page left by the previous round or a
    // window that was not made.
    ASSERT_TRUE(viewer.showContext(page.context));
    EXPECT_EQ(viewer.window()->currentTopic().toStdString(), page.path);
    EXPECT_TRUE(viewer.window()->topicBrowser->toPlainText().startsWith(QString::fromUtf8(page.title)))
        << viewer.window()->topicBrowser->toPlainText().left(80).toStdString();
  }
  // The one page outside the number table is reached through its index keyword.
  EXPECT_TRUE(viewer.showKeyword(QStringLiteral("Bildschirm")));
  EXPECT_EQ(viewer.window()->currentTopic(), QStringLiteral("/bildschirm.htm"));
  viewer.closeAll();
}

// Every entry of the contents and of the index leads to a page of the file, and every link of a
// page to another page.
TEST(HelpPages, ContentsIndexAndLinksLeadToPages) {
  const std::unique_ptr<util::ChmFile> file = util::ChmFile::open(testsupport::builtHelpFile().toStdString());
  ASSERT_TRUE(file);
  EXPECT_EQ(file->title(), QStringLiteral("Hilfe zur Kassenverwaltung"));
  std::set<QString> pages;
  int entries = 0;
  for (const auto& list : {file->contents(), file->index()}) {
    for (const util::SitemapEntry& entry : list) {
      // An entry without a target has nothing to resolve and does not count towards the minimum
      // below.
      if (entry.local.isEmpty()) continue;
      ++entries;
      // topicPath() turns the written target into the path inside the file and is empty if there
      // is no such page. Collecting the results in a set means a page named by both lists is read
      // once.
      const std::optional<QString> path = file->topicPath(entry.local);
      ASSERT_TRUE(path) << entry.name.toStdString();
      pages.insert(*path);
    }
  }
  // Without a minimum, empty lists would pass the loop above unnoticed. Contents and index entries
  // are counted together, repeats included.
  EXPECT_GE(entries, 60);
  for (const QString& page : pages) {
    const QString html = util::decodeHelpText(*file->read(page));
    // The search text is six characters long, so the target starts at at + 6 and runs to the next
    // quote. In <a href="datum.htm"> the match is at 3, the target starts at 9, the closing quote
    // is at 18, and 18 - 6 - 3 gives the nine characters of datum.htm. Only lower-case href with
    // double quotes is matched.
    for (qsizetype at = html.indexOf(QLatin1String("href=\"")); at >= 0;
         at = html.indexOf(QLatin1String("href=\""), at + 1)) {
      const QString target = html.mid(at + 6, html.indexOf(QLatin1Char('"'), at + 6) - at - 6);
      EXPECT_TRUE(file->topicPath(target)) << page.toStdString() << " -> " << target.toStdString();
    }
  }
}

// The program with the built help beside it and a year open.
class F1 : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so no F1 test starts without the
    // help file in its program folder.
    ASSERT_TRUE(testsupport::installBuiltHelp(gui.folder.values.programFolder));
    testsupport::createFirstYearThroughWindow(gui);
  }
  app::MainWindow& m() { return gui.main(); }
  // Gives an empty string when no help window exists or it is hidden, so a topic left from an
  // earlier F1 does not count as shown.
  QString shown() {
    util::HelpWindow* w = m().help().window();
    return w && w->isVisible() ? w->currentTopic() : QString();
  }
  void hideHelp() {
    // The window object stays and is only hidden; the next shown() then proves that the latest key
    // or click brought it up again.
    if (util::HelpWindow* w = m().help().window()) w->hide();
    Gui::settle();
  }
  // F1 on the control that has the focus in the modal window; closes the window.
  std::function<void(QDialog&)> pressF1(QString& into, QWidget* (*control)(QDialog&) = nullptr) {
    // The script keeps a reference to the caller's string, which must therefore live until the
    // dialog has closed. Without a control function the focus stays where the dialog itself put
    // it, so that its own starting control is tested.
    return [this, &into, control](QDialog& dialog) {
      // Qt reports a focus widget only for the active window, so the dialog is activated before
      // the focus is set and read.
      QApplication::setActiveWindow(&dialog);
      if (control) control(dialog)->setFocus();
      Gui::settle();
      // If no widget has the focus, the key goes to the dialog itself.
      QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : &dialog;
      QTest::keyClick(focus, Qt::Key_F1);
      Gui::settle();
      // Must be read before hideHelp(), after which shown() is empty.
      into = shown();
      hideHelp();
      QApplication::setActiveWindow(&dialog);
      dialog.reject();
      // A dialog may answer reject() by only leaving an inner panel, as the year files window
      // does; done() then ends it, so that its modal loop returns.
      if (dialog.isVisible()) dialog.done(QDialog::Rejected);
    };
  }
  void clickBarAction(const char* name) {
    QAction* action = m().findChild<QAction*>(QString::fromLatin1(name));
    ASSERT_TRUE(action);
    for (QAction* top : m().menuBar()->actions()) {
      // actionGeometry() knows only the bar's own actions, so an action standing directly on the
      // bar is clicked at the centre of its rectangle. One inside a menu falls through to
      // clickMenu().
      if (top == action) {
        QTest::mouseClick(m().menuBar(), Qt::LeftButton, {}, m().menuBar()->actionGeometry(action).center());
        Gui::settle();
        return;
      }
    }
    Gui::clickMenu(m().menuBar(), action);
  }
  Gui gui;
};

TEST_F(F1, MainWindowControlsShowTheirPages) {
  const std::pair<QWidget*, const char*> controls[] = {
      {testsupport::control<QLineEdit>(m(), "dateField"), "/eingabe.htm"},  // the field opens its input, which names the entry's page
      {testsupport::control<QLineEdit>(m(), "textEdit"), "/eingabe.htm"},
      {testsupport::control<QLineEdit>(m(), "accountField"), "/konten.htm"},    {testsupport::control<QLineEdit>(m(), "cashField"), "/konten.htm"},
      {testsupport::control<QLineEdit>(m(), "amountField"), "/eingabe.htm"},    {testsupport::control<QRadioButton>(m(), "incomeRadio"), "/eingabe.htm"},
      {testsupport::control<QTableView>(m(), "journalGrid"), "/journal.htm"},    {testsupport::control<QPushButton>(m(), "manualButton"), "/bildschirm.htm"}};
  for (const auto& [control, page] : controls) {
    m().focusControl(control);
    Gui::settle();
    // The key goes to whatever holds the focus now, which need not be the listed control: the date
    // field has handed over to its input by then.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
    Gui::settle();
    EXPECT_EQ(shown().toStdString(), page) << control->objectName().toStdString();
    EXPECT_TRUE(m().help().window()->topicBrowser->toPlainText().startsWith(titleOf(shown())));
    hideHelp();
    // Showing and hiding the help can take the activation away from the main window, and the next
    // control needs it to get the focus.
    QApplication::setActiveWindow(&m());
  }
}

// F1 in each window the main window shows: that window's page.
TEST_F(F1, EveryWindowShowsItsPage) {
  // The window text only labels failures. The open function performs the click that shows the
  // modal window, and control, if set, picks the widget that gets the focus before F1.
  struct Opened {
    const char* window;
    std::function<void()> open;
    const char* page;
    QWidget* (*control)(QDialog&) = nullptr;
  };
  // The settings window is listed twice because its page depends on the focus: the scale field
  // leads to the margins and font sizes page, the end button to the page on settings.
  const Opened windows[] = {
      {"account choice", [this] { QTest::mouseClick(testsupport::control<QPushButton>(m(), "chooseKindButton"), Qt::LeftButton); }, "/konten.htm"},
      {"year files", [this] { QTest::mouseClick(testsupport::control<QPushButton>(m(), "switchYearButton"), Qt::LeftButton); }, "/jahre.htm"},
      {"settings, a field", [this] { clickBarAction("settingsAction"); }, "/seitenraender.htm",
       [](QDialog& d) -> QWidget* { return static_cast<util::SettingsWindow&>(d).scaleEdit; }},
      {"settings, Ende", [this] { clickBarAction("settingsAction"); }, "/einstellungen.htm",
       [](QDialog& d) -> QWidget* { return static_cast<util::SettingsWindow&>(d).endButton; }},
      {"date picker", [this] { QTest::mouseClick(testsupport::control<QToolButton>(m(), "datePickerButton"), Qt::LeftButton); }, "/datum.htm"},
      {"search", [this] { QTest::mouseClick(testsupport::control<QPushButton>(m(), "searchButton"), Qt::LeftButton); }, "/suchen.htm"},
      {"calculator", [this] { clickBarAction("calculatorAction"); }, "/rechner.htm"},
      {"info", [this] { clickBarAction("infoAction"); }, "/info.htm"},
      {"print menu", [this] { QTest::mouseClick(testsupport::control<QPushButton>(m(), "printButton"), Qt::LeftButton); }, "/drucken.htm"},
      {"balance", [this] { QTest::mouseClick(testsupport::control<QPushButton>(m(), "balanceButton"), Qt::LeftButton); }, "/vermoegen.htm"},
      {"plan editor", [this] { clickBarAction("editPlanAction"); }, "/kontenplan.htm"},
      {"plan choice", [this] { clickBarAction("changePlanAction"); }, "/kontenplanwahl.htm"},
  };
  for (const Opened& w : windows) {
    QString page;
    // The script has to be queued before open(), since the modal window holds up the code after
    // the click until it is closed.
    gui.onModal(pressF1(page, w.control));
    w.open();
    Gui::settle();
    // A script still pending means the window did not appear; it would then run in the next row's
    // window.
    EXPECT_EQ(gui.pendingScripts(), 0u) << w.window;
    EXPECT_EQ(page.toStdString(), w.page) << w.window;
    QApplication::setActiveWindow(&m());
    Gui::settle();
  }
  // Closing all these windows must not have ended the program.
  EXPECT_FALSE(m().terminated());
}

// The print menu's dialogs and the help buttons.
TEST_F(F1, PrintDialogsAndHelpButtons) {
  QString cash;
  QString range;
  gui.onModal(pressF1(cash));
  // Built here and not through the print menu; the main window is its parent, and shown() reads
  // that window's help.
  print::AccountSelectionDialog selection(&m());
  util::execModal(selection);
  gui.onModal(pressF1(range));
  print::JournalRangeDialog journalRange(&m());
  journalRange.resetFor({});
  util::execModal(journalRange);
  EXPECT_EQ(cash, QStringLiteral("/kassaauswahl.htm"));
  EXPECT_EQ(range, QStringLiteral("/tagesjournal.htm"));

  QString byCashButton;
  gui.onModal([&](QDialog& d) {
    QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("helpButton")), Qt::LeftButton);
    Gui::settle();
    byCashButton = shown();
    hideHelp();
    d.reject();
  });
  // The same dialog object is run a second time after its rejection, now with its help button in
  // place of F1.
  util::execModal(selection);
  EXPECT_EQ(byCashButton, QStringLiteral("/kassaauswahl.htm"));

  QString byPrintButton;
  QString byYearClosingButton;
  gui.onModal([&](QDialog& d) {
    QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("helpButton")), Qt::LeftButton);
    Gui::settle();
    byPrintButton = shown();
    hideHelp();
    d.reject();
  });
  QTest::mouseClick(testsupport::control<QPushButton>(m(), "printButton"), Qt::LeftButton);
  Gui::settle();
  gui.onModal([&](QDialog& d) {
    // The cast holds only because the click on switchYearButton below opens the year files window;
    // the script runs when that window appears.
    auto& years = static_cast<years::YearFilesWindow&>(d);
    QTest::mouseClick(testsupport::control<QPushButton>(years, "updateFromPreviousButton"), Qt::LeftButton);
    Gui::settle();
    // This button belongs to the panel opened by the click before, and its page is the one on
    // closing the year, not the window's own "/jahre.htm".
    QTest::mouseClick(testsupport::control<QPushButton>(years, "updateHelpButton"), Qt::LeftButton);
    Gui::settle();
    byYearClosingButton = shown();
    hideHelp();
    d.reject();  // leaves the panel
    d.reject();  // and the window
  });
  QTest::mouseClick(testsupport::control<QPushButton>(m(), "switchYearButton"), Qt::LeftButton);
  Gui::settle();
  EXPECT_EQ(byPrintButton, QStringLiteral("/drucken.htm"));
  EXPECT_EQ(byYearClosingButton, QStringLiteral("/abschluss.htm"));
  EXPECT_EQ(gui.pendingScripts(), 0u);
}

// A topic asked for by number after a look in the index shows the contents, no old keyword.
TEST_F(F1, ContextTopicAfterTheIndexShowsTheContents) {
  m().focusControl(testsupport::control<QPushButton>(m(), "manualButton"));
  QTest::keyClick(testsupport::control<QPushButton>(m(), "manualButton"), Qt::Key_F1);
  Gui::settle();
  util::HelpWindow* w = m().help().window();
  ASSERT_TRUE(w && w->isVisible());
  // Tab 1 is the index and tab 0 the contents. These conditions are fatal because the second F1
  // proves something only if the index and its keyword were in use before.
  ASSERT_EQ(w->navigationTabs->currentIndex(), 1);
  ASSERT_EQ(w->keywordEdit->text(), QStringLiteral("Bildschirm"));
  // The help window is left open on purpose here, so that the second topic arrives in the window
  // that still holds the keyword.
  QApplication::setActiveWindow(&m());
  m().focusControl(testsupport::control<QLineEdit>(m(), "textEdit"));
  QTest::keyClick(testsupport::control<QLineEdit>(m(), "textEdit"), Qt::Key_F1);
  Gui::settle();
  EXPECT_EQ(w->currentTopic(), QStringLiteral("/eingabe.htm"));
  EXPECT_EQ(w->navigationTabs->currentIndex(), 0);
  EXPECT_TRUE(w->keywordEdit->text().isEmpty());
  ASSERT_TRUE(w->contentsTree->currentItem());
  EXPECT_EQ(w->contentsTree->currentItem()->text(0), QString::fromUtf8("Einträge eingeben"));
}

// The manual is the help's pages on paper (read back with pdftotext); "Handbuch" opens it while
// no manual was downloaded, and the downloaded one once it is there.
TEST_F(F1, ManualFromTheSamePages) {
  QProcess pdftotext;
  // The "-" sends the text to standard output. If the tool cannot be started, waitForFinished()
  // returns false and the test stops there.
  pdftotext.start(QStringLiteral("pdftotext"), {testsupport::builtManual(), QStringLiteral("-")});
  ASSERT_TRUE(pdftotext.waitForFinished(60000));
  const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
  // Each title must stand in the text in one piece; a line break within it would fail.
  for (const Page& page : kPages) EXPECT_TRUE(text.contains(QString::fromUtf8(page.title))) << page.title;
  EXPECT_TRUE(text.contains(QStringLiteral("Handbuch")));

  // The opener is handed to nothing; it only has to exist while the button is clicked, and then
  // lists the files asked for.
  testsupport::RecordingOpener opener;
  const QString folder = QString::fromStdString(m().values().programFolder);
  // The result is ignored, as the file is normally absent; what counts is that the first click
  // finds no downloaded manual.
  QFile::remove(folder + QStringLiteral("kolv2023.pdf"));
  ASSERT_TRUE(QFile::copy(testsupport::builtManual(), folder + QStringLiteral("kolv-handbuch.pdf")));
  QTest::mouseClick(testsupport::control<QPushButton>(m(), "manualButton"), Qt::LeftButton);
  QFile downloaded(folder + QStringLiteral("kolv2023.pdf"));
  // An empty file is enough, because its presence alone has to change the choice.
  ASSERT_TRUE(downloaded.open(QIODevice::WriteOnly));
  downloaded.close();
  QTest::mouseClick(testsupport::control<QPushButton>(m(), "manualButton"), Qt::LeftButton);
  // Comparing the whole list checks the order too, and that each click opened exactly one file.
  EXPECT_EQ(opener.fileNames(), (QStringList{QStringLiteral("kolv-handbuch.pdf"), QStringLiteral("kolv2023.pdf")}));
  EXPECT_TRUE(gui.prompter.texts().isEmpty());
}

}  // namespace
