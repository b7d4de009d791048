// Backup, restore and deletion of years, the account plan editor and the plan choice, worked
// through the main window's menu and buttons with real presses while the event loop runs.
#include <gtest/gtest.h>

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>

#include "core/data/cp1252.h"
#include "core/data/journaltable.h"
#include "core/data/plantable.h"
#include "core/years/backupkeeper.h"
#include "core/years/newyear.h"
#include "core/years/yearbackup.h"
#include "dbase/paths.h"
#include "dbase/query.h"
#include "dbase/table.h"
#include "gui/main/accountchoicewindow.h"
#include "gui/main/mainwindow.h"
#include "gui/years/planchoicewindow.h"
#include "gui/years/planeditorwindow.h"
#include "gui/years/yearfileswindow.h"
#include "support/control.h"
#include "support/guifixture.h"

namespace {

namespace fs = std::filesystem;
using testsupport::Gui;

// The tests share one pattern: queue the prompter's answers and a script for the dialog, press a
// menu item or button, let the script work the dialog, then check the files, the prompter's log
// and the main window's views. The YearWindows fixture supplies an open year 2024 with the two
// entries below, while the deletion test builds a Gui of its own for each pass. Answers must be
// queued before the press that raises the question. Plan checks reopen the table from disk, so
// they see what was stored and not what a window displays.
const std::vector<data::JournalEntry> kEntries = {
    {1, dbase::Date{2024, 1, 5}, " E0101", " C0201", "Kollekte", 10000, 0, 2, 0},
    {2, dbase::Date{2024, 1, 9}, " A9901", " C0201", "Auf eigenem Konto", 0, 2000, 1, 0},
};

// What the prompter showed as text: messages and questions, not the file dialogs.
QStringList messages(const util::ScriptedPrompter& prompter) {
  // A file dialog is logged with an empty text, which is how it is told apart here.
  QStringList texts;
  for (const auto& shown : prompter.shown())
    if (!shown.text.isEmpty()) texts << shown.text;
  return texts;
}

// Item rectangles are in viewport coordinates, so the press goes to the viewport and not to the
// list widget. The row has to be scrolled into view, or its centre lies outside the area pressed.
void clickItem(QListWidget* list, int row) {
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
  Gui::settle();
}

// GoogleTest builds a new fixture object for each test, so gui and the data it holds start afresh
// and no test depends on the order of the others.
class YearWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::createFirstYearThroughWindow(gui);
    // The entries are written through the main window, so its journal has to be open first; the
    // ASSERT ends the set-up otherwise.
    ASSERT_TRUE(m().views().journalOpen());
    testsupport::writeEntries(m(), kEntries);
    Gui::settle();
  }
  app::MainWindow& m() { return gui.main(); }
  // Files on disk carry a capital, as in Kr202401.dbf, while the tests ask for kr202401.dbf.
  // Resolving the name without regard to case makes both work on a case-sensitive file system.
  std::string file(const char* name) {
    return dbase::resolveCaseInsensitive(gui.folder.values.dataFolder, name);
  }

  // A menu item through the menu bar, by mouse.
  void clickMenu(QAction* item) {
    // A disabled item ends this helper before the click, but the calling test continues and fails
    // at its later checks.
    ASSERT_TRUE(item->isEnabled());
    Gui::clickMenu(m().menuBar(), item);
  }
  // Column 1 holds the text and column 0 the code; the press lands on the text cell of the row.
  static void clickRow(QTableView* grid, int row) {
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->visualRect(grid->model()->index(row, 1)).center());
    Gui::settle();
  }
  // Expects the code as the grid shows it, which differs from the stored one: "E1001" for " E1001"
  // and "E10" for "HE1000". Gives -1 when no row matches.
  static int rowOf(QTableView* grid, const QString& code) {
    for (int r = 0; r < grid->model()->rowCount(); ++r)
      if (grid->model()->index(r, 0).data().toString() == code) return r;
    return -1;
  }
  // Opens the file separately and read-only, and selects without a condition, so the result also
  // includes records that are not accounts, such as the header "  PFAR".
  std::vector<data::PlanRecord> plan(const char* name = "kw202401.dbf") {
    std::vector<data::PlanRecord> rows;
    auto table = dbase::Table::open(file(name), dbase::OpenMode::ReadOnly);
    for (const dbase::Record& r : dbase::selectWhere(*table)) rows.push_back(data::readPlanRecord(r));
    return rows;
  }
  // Compares with the stored form of the code, so the prefix counts: "H" for a main group, as in
  // "HE1000", and a blank for a sub group, as in " E1001".
  bool planHas(const char* cod, const char* name = "kw202401.dbf") {
    const auto rows = plan(name);
    return std::any_of(rows.begin(), rows.end(), [&](const data::PlanRecord& r) { return r.cod == cod; });
  }

  Gui gui;
};

TEST_F(YearWindows, EntriesAreUsable) {
  for (QAction* action : {testsupport::control<QAction>(m(), "saveYearAction"), testsupport::control<QAction>(m(), "restoreYearAction"), testsupport::control<QAction>(m(), "deleteYearAction"), testsupport::control<QAction>(m(), "editPlanAction"),
                          testsupport::control<QAction>(m(), "changePlanAction")})
    EXPECT_TRUE(action->isEnabled()) << action->objectName().toStdString();
  EXPECT_TRUE(testsupport::control<QPushButton>(m(), "backupButton")->isEnabled());
  // Both windows can be reached through the main window before they have ever been shown, so their
  // titles are checked without a script.
  EXPECT_EQ(m().planEditor()->windowTitle(), QString::fromUtf8("Kontenplan ändern"));
  EXPECT_EQ(m().planChoice()->windowTitle(), QString::fromUtf8("Auswahl für Kontenpläne"));
  EXPECT_EQ(m().planEditor()->changeButton->accessibleName(), QString::fromUtf8("Ändern"));
  EXPECT_EQ(m().planEditor()->textEdit->accessibleName(), QStringLiteral("Konto-Text"));
}

// "Datens&icherung" and the menu entry write the pair into the folder chosen; the data folder is
// refused however it is reached, and a cancelled dialog does nothing.
TEST_F(YearWindows, BackupIntoTheChosenFolder) {
  QTemporaryDir out;
  // Only the folder of the answer counts. The file name given here must not turn up below, where
  // the pair carries the names of the year.
  gui.prompter.answer(out.path() + QStringLiteral("/was-auch-immer.dbf"));
  QTest::mouseClick(testsupport::control<QPushButton>(m(), "backupButton"), Qt::LeftButton);
  Gui::settle();
  EXPECT_EQ(gui.prompter.shown().front().kind, QStringLiteral("save"));
  EXPECT_EQ(gui.prompter.texts().last(), QStringLiteral("Die Rechnungsdatei wurde erfolgreich gespeichert"));
  const auto saved = testsupport::folderBytes(out.path().toStdString());
  // Exactly two files: the journal and the plan, without an index file and without one under the
  // name typed.
  ASSERT_EQ(saved.size(), 2u);
  EXPECT_TRUE(saved.count("Kr202401.dbf"));
  EXPECT_TRUE(saved.count("Kw202401.dbf"));

  // The link is made only after the count above, since it lies in the same folder. It is the third
  // route to the data folder, beside the plain path and the detour through "..", so comparing the
  // paths as text would not be enough to refuse all three.
  const std::string link = out.path().toStdString() + "/daten";
  fs::create_directory_symlink(gui.folder.values.dataFolder, link);
  const auto before = testsupport::folderBytes(gui.folder.values.dataFolder);
  for (const QString& chosen : {QString::fromStdString(gui.folder.values.dataFolder + "kr202401.dbf"),
                                QString::fromStdString(gui.folder.values.programFolder + "krw/../krw/x.dbf"),
                                QString::fromStdString(link + "/x.dbf")}) {
    // Emptying the log on each pass lets the comparison below demand exactly one message, the
    // refusal.
    gui.prompter.clear();
    gui.prompter.answer(chosen);
    clickMenu(testsupport::control<QAction>(m(), "saveYearAction"));
    EXPECT_EQ(messages(gui.prompter), QStringList{years::sameFolderMessage()}) << chosen.toStdString();
  }
  EXPECT_EQ(testsupport::folderBytes(gui.folder.values.dataFolder), before);
  gui.prompter.clear();
  // An empty answer plays the cancelled dialog. The log then holds the dialog itself and nothing
  // more, so neither a success message nor a refusal followed.
  gui.prompter.answer(QString());
  QTest::mouseClick(testsupport::control<QPushButton>(m(), "backupButton"), Qt::LeftButton);
  Gui::settle();
  EXPECT_EQ(gui.prompter.shown().size(), 1u);
  EXPECT_TRUE(m().views().journalOpen());
}

// "Zurückholen eines gesicherten Jahres": the backup of 2024-01 comes back beside 2024-01 and
// 2024-02 as 2024-03, which the user then opens.
TEST_F(YearWindows, RestoreUnderATakenName) {
  QTemporaryDir out;
  // The order matters: the backup holds the first 2024 with its two entries, and only then does
  // createYear add another 2024, which becomes 2024-02 because 01 is taken. The restored year
  // therefore gets 03.
  years::saveYearTo(gui.folder.values.dataFolder, "kr202401.dbf", "kw202401.dbf", out.path().toStdString());
  ASSERT_TRUE(years::createYear(gui.folder.values, "2024"));
  gui.prompter.answer(out.path() + QStringLiteral("/kr202401.dbf"));
  QStringList listed;
  gui.onModal([&](QDialog& dialog) {
    auto& w = static_cast<years::YearFilesWindow&>(dialog);
    ASSERT_TRUE(testsupport::control<QPushButton>(w, "restoreYearButton")->isEnabled());
    QTest::mouseClick(testsupport::control<QPushButton>(w, "restoreYearButton"), Qt::LeftButton);
    Gui::settle();
    // The first seven characters of a line are year and number, such as "2024-03"; the rest is
    // left out of the comparison.
    for (int i = 0; i < testsupport::control<QListWidget>(w, "yearList")->count(); ++i) listed << testsupport::control<QListWidget>(w, "yearList")->item(i)->text().left(7);
    clickItem(testsupport::control<QListWidget>(w, "yearList"), 0);
    QTest::mouseClick(testsupport::control<QPushButton>(w, "openYearButton"), Qt::LeftButton);
  });
  clickMenu(testsupport::control<QAction>(m(), "restoreYearAction"));
  EXPECT_EQ(listed, (QStringList{"2024-03", "2024-02", "2024-01"}));
  EXPECT_EQ(
      messages(gui.prompter),
      (QStringList{QStringLiteral("Die Datei existiert schon! Sie wird nun gespeichert als: KR202403.DBF"),
                   QStringLiteral("Die Rechnungsdatei wurde erfolgreich gespeichert")}));
  // The message spells the name in capitals, while the file opened is Kr202403.dbf.
  EXPECT_EQ(m().values().journalFile, "Kr202403.dbf");
  ASSERT_TRUE(m().views().journalOpen());
  // Two rows are the two entries from the backup, which shows that its contents came back and not
  // just an empty year under the new number.
  EXPECT_EQ(m().grid()->model()->rowCount(), 2);
}

// The open year is deleted from the year files window, reached by the menu (every view closed)
// or by "Jahr wechseln" (the journal still open); the user then opens the other year and the
// main window's activation shows it.
TEST(YearDeletion, DeletingTheOpenYear) {
  for (const bool byMenu : {true, false}) {
    // Each pass deletes the open year, so it needs a data folder and a main window of its own.
    Gui local;
    testsupport::createFirstYearThroughWindow(local);
    ASSERT_TRUE(years::createYear(local.folder.values, "2023"));
    app::MainWindow& main = local.main();
    QStringList listed;
    // The deletion has to be confirmed explicitly, because the first button, the one Enter
    // presses, is "&Nein".
    local.prompter.answer(QStringLiteral("&Ja"));
    local.onModal([&](QDialog& dialog) {
      auto& w = static_cast<years::YearFilesWindow&>(dialog);
      ASSERT_EQ(testsupport::control<QListWidget>(w, "yearList")->count(), 2);
      clickItem(testsupport::control<QListWidget>(w, "yearList"), 0);  // 2024-01, the open year
      QTest::mouseClick(testsupport::control<QPushButton>(w, "deleteYearButton"), Qt::LeftButton);
      Gui::settle();
      for (int i = 0; i < testsupport::control<QListWidget>(w, "yearList")->count(); ++i) listed << testsupport::control<QListWidget>(w, "yearList")->item(i)->text().left(7);
      // With 2024-01 gone, row 0 is now 2023-01; the same row number means a different year than
      // before the deletion.
      clickItem(testsupport::control<QListWidget>(w, "yearList"), 0);
      QTest::mouseClick(testsupport::control<QPushButton>(w, "openYearButton"), Qt::LeftButton);
    });
    if (byMenu) {
      Gui::clickMenu(main.menuBar(), testsupport::control<QAction>(main, "deleteYearAction"));
    } else {
      QTest::mouseClick(testsupport::control<QPushButton>(main, "switchYearButton"), Qt::LeftButton);
    }
    Gui::settle();
    EXPECT_EQ(listed, QStringList{"2023-01"}) << byMenu;
    ASSERT_FALSE(local.prompter.shown().empty());
    // The question names the year and its line with the parish, and Enter answers "&Nein".
    EXPECT_TRUE(local.prompter.shown()[0].text.startsWith(
        QString::fromUtf8("Wollen Sie das Rechnungsjahr 2024/01 wirklich löschen?\n\n2024-01 | ")))
        << local.prompter.shown()[0].text.toStdString();
    EXPECT_TRUE(local.prompter.shown()[0].text.contains(QStringLiteral("Kopie")));
    EXPECT_EQ(local.prompter.shown()[0].buttons.value(0), QStringLiteral("&Nein"));
    // The index files go together with the tables, so all four names of the year are checked.
    for (const char* name : {"kr202401.dbf", "kr202401.mdx", "kw202401.dbf", "kw202401.mdx"})
      EXPECT_FALSE(fs::exists(local.folder.file(name))) << name;
    EXPECT_EQ(main.values().journalFile, "Kr202301.dbf");
    EXPECT_TRUE(main.views().journalOpen());
    // The path of the table in use is compared as well as the file name in the values, which shows
    // that the view really moved to the other year's file.
    EXPECT_EQ(main.views().journalTable()->path(),
              dbase::resolveCaseInsensitive(local.folder.values.dataFolder, "kr202301.dbf"));
    EXPECT_TRUE(testsupport::control<QLabel>(main, "titleLabel")->text().contains(QStringLiteral("2023/01")));
    // No dialog came up beyond the one the script handled.
    EXPECT_EQ(local.unscriptedModals(), 0);
  }
}

// "Jahr löschen" without a selected line asks nothing and deletes nothing.
TEST_F(YearWindows, DeleteWithoutASelectionDoesNothing) {
  gui.onModal([&](QDialog& dialog) {
    auto& w = static_cast<years::YearFilesWindow&>(dialog);
    testsupport::control<QListWidget>(w, "yearList")->clearSelection();
    // Qt keeps the current row and the selection apart, so clearing the selection alone would
    // leave a current row behind. Both are reset to reach the state without a line.
    testsupport::control<QListWidget>(w, "yearList")->setCurrentRow(-1);
    QTest::mouseClick(testsupport::control<QPushButton>(w, "deleteYearButton"), Qt::LeftButton);
    Gui::settle();
    EXPECT_EQ(testsupport::control<QListWidget>(w, "yearList")->count(), 1);
    clickItem(testsupport::control<QListWidget>(w, "yearList"), 0);
    QTest::mouseClick(testsupport::control<QPushButton>(w, "openYearButton"), Qt::LeftButton);
  });
  clickMenu(testsupport::control<QAction>(m(), "deleteYearAction"));
  EXPECT_TRUE(gui.prompter.shown().empty());
  EXPECT_TRUE(fs::exists(file("kr202401.dbf")));
  EXPECT_TRUE(m().views().journalOpen());
}

// The plan editor: a new income main group named by typing, its first sub group named at once;
// a locked record refused; "Zurück" leaves the main window on its plan again.
TEST_F(YearWindows, PlanEditorAddsAMainGroupWithItsFirstSubGroup) {
  QString firstTitle;
  gui.onModal([&](QDialog& dialog) {
    auto& w = static_cast<years::PlanEditorWindow&>(dialog);
    EXPECT_TRUE(w.expensesRadio->isChecked());
    EXPECT_TRUE(w.mainGroupsRadio->isChecked());
    EXPECT_FALSE(w.textEdit->isVisible());
    // Kept for the check after the dialog has closed: with the expenses shown, the title of the
    // text column is "Ausgaben".
    firstTitle = w.planGrid->model()->headerData(1, Qt::Horizontal).toString();
    clickRow(w.planGrid, 0);  // HA0100, locked
    QTest::mouseClick(w.changeButton, Qt::LeftButton);
    Gui::settle();
    EXPECT_FALSE(w.textEdit->isVisible());

    Gui::click(w.incomeRadio);
    // Nine income groups exist, so the new one becomes the tenth: E10 in the grid, HE1000 in the
    // table, and its first sub group E1001.
    EXPECT_EQ(w.planGrid->model()->rowCount(), 9);
    QTest::mouseClick(w.addButton, Qt::LeftButton);
    Gui::settle();
    ASSERT_TRUE(w.textEdit->isVisible());
    EXPECT_TRUE(w.textEdit->hasFocus());
    EXPECT_EQ(w.textEdit->text(), QStringLiteral("Geben Sie hier die Hauptgruppe ein"));
    // Gui::type finishes with Enter unless told otherwise, so this stores the main group, and the
    // editor moves on to the sub group by itself.
    Gui::type(w.textEdit, QStringLiteral("Pfarrfeste"));
    Gui::settle();
    EXPECT_TRUE(w.subGroupsRadio->isChecked());
    ASSERT_TRUE(w.textEdit->isVisible());
    EXPECT_TRUE(w.textEdit->hasFocus());
    EXPECT_EQ(w.textEdit->text(), QStringLiteral("Geben Sie hier die Untergruppe ein"));
    // In the sub group view the column title is the name of the main group, which proves that the
    // new group is the one being filled.
    EXPECT_EQ(w.planGrid->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Pfarrfeste"));
    Gui::type(w.textEdit, QStringLiteral("Sommerfest"));
    EXPECT_FALSE(w.textEdit->isVisible());
    ASSERT_EQ(w.planGrid->model()->rowCount(), 1);
    EXPECT_EQ(w.planGrid->model()->index(0, 0).data().toString(), QStringLiteral("E1001"));
    EXPECT_EQ(w.planGrid->model()->index(0, 1).data().toString(), QStringLiteral("Sommerfest"));
    QTest::mouseClick(w.backButton, Qt::LeftButton);
  });
  clickMenu(testsupport::control<QAction>(m(), "editPlanAction"));
  EXPECT_EQ(firstTitle, QStringLiteral("Ausgaben"));
  // The only message is the refusal for the locked record; adding the two groups asked nothing.
  EXPECT_EQ(gui.prompter.texts(), QStringList{QString::fromUtf8("Sie dürfen den Eintrag nicht ändern!")});
  EXPECT_FALSE(m().planEditor()->isVisible());
  EXPECT_TRUE(m().views().planOpen());
  // Here the main window's own view is asked, and in the next line the file, so both the display
  // and the storage have to know the new codes.
  EXPECT_TRUE(m().views().planHasCode(" E1001"));
  EXPECT_TRUE(planHas("HE1000"));
  // The editor kept the plan as it was before its first change.
  EXPECT_TRUE(fs::exists(years::backupRoot(gui.folder.values.dataFolder)));
}

// Text typed for one record stays with it when the user clicks another row before Enter.
TEST_F(YearWindows, PlanEditorTextGoesToTheRecordItWasTypedFor) {
  gui.onModal([&](QDialog& dialog) {
    auto& w = static_cast<years::PlanEditorWindow&>(dialog);
    Gui::click(w.assetsRadio);
    // The main group selected here decides which sub groups the next step lists: C02 gives the two
    // rows C0201 and C0202.
    clickRow(w.planGrid, rowOf(w.planGrid, QStringLiteral("C02")));
    Gui::click(w.subGroupsRadio);
    ASSERT_EQ(w.planGrid->model()->rowCount(), 2);
    clickRow(w.planGrid, rowOf(w.planGrid, QStringLiteral("C0201")));
    QTest::mouseClick(w.changeButton, Qt::LeftButton);
    Gui::settle();
    // The last argument leaves out the Enter, so the text is still pending when the next row is
    // clicked.
    Gui::type(w.textEdit, QStringLiteral("Sparkasse"), false);
    clickRow(w.planGrid, rowOf(w.planGrid, QStringLiteral("C0202")));
    EXPECT_FALSE(w.textEdit->isVisible());
    EXPECT_EQ(w.planGrid->model()->index(0, 1).data().toString(), QStringLiteral("Sparkasse"));
    // The click does both things: it stores the pending text in row 0 and still moves the current
    // row to the one clicked.
    EXPECT_EQ(w.planGrid->currentIndex().row(), 1);
    QTest::mouseClick(w.backButton, Qt::LeftButton);
  });
  clickMenu(testsupport::control<QAction>(m(), "editPlanAction"));
  const auto rows = plan();
  for (const auto& r : rows) {
    if (r.cod == " C0201") {
      EXPECT_EQ(r.text, "Sparkasse");
    }
    if (r.cod == " C0202") {
      EXPECT_EQ(r.text, "Zweites Bankkonto");
    }
  }
}

// A main group deleted after "&Ja" takes its sub groups; the editor shows the expenses again.
TEST_F(YearWindows, PlanEditorDeletesAMainGroupWithItsSubGroups) {
  gui.onModal([&](QDialog& dialog) {
    auto& w = static_cast<years::PlanEditorWindow&>(dialog);
    Gui::click(w.incomeRadio);
    QTest::mouseClick(w.addButton, Qt::LeftButton);
    Gui::settle();
    Gui::type(w.textEdit, QStringLiteral("Pfarrfeste"));
    Gui::type(w.textEdit, QStringLiteral("Sommerfest"));
    Gui::click(w.mainGroupsRadio);
    clickRow(w.planGrid, rowOf(w.planGrid, QStringLiteral("E10")));
    // Queued just before the deletion, since the steps above it raise no question that could use
    // up the answer.
    gui.prompter.answer(QStringLiteral("&Ja"));
    QTest::mouseClick(w.deleteButton, Qt::LeftButton);
    Gui::settle();
    EXPECT_TRUE(w.expensesRadio->isChecked());
    EXPECT_TRUE(w.mainGroupsRadio->isChecked());
    // Fifteen is the number of expense main groups, the view to which the editor returns although
    // an income group was deleted.
    EXPECT_EQ(w.planGrid->model()->rowCount(), 15);
    QTest::mouseClick(w.backButton, Qt::LeftButton);
  });
  clickMenu(testsupport::control<QAction>(m(), "editPlanAction"));
  // The question shows the group's name in capitals, so "Pfarrfeste" appears as PFARRFESTE; the
  // blank at the end belongs to the text.
  EXPECT_EQ(gui.prompter.texts().last(),
            QStringLiteral(
                "Wollen Sie die ganze Hauptgruppe PFARRFESTE mit ihren Untergruppen wirklich löschen? "));
  EXPECT_EQ(gui.prompter.shown().back().buttons.value(0), QStringLiteral("&Nein"));  // the one Enter presses
  EXPECT_FALSE(planHas("HE1000"));
  EXPECT_FALSE(planHas(" E1001"));
}

// The account choice window's "Ändern des Kontenplanes": the editor, then the lists as it left
// the plan.
TEST_F(YearWindows, PlanEditorFromTheAccountChoice) {
  QStringList mainGroups;
  // Two scripts are queued because two dialogs open, one from within the other. They are used in
  // the order given, first the account choice and then the editor that its button opens.
  gui.onModal([&](QDialog& dialog) {
    auto& choice = static_cast<app::AccountChoiceWindow&>(dialog);
    ASSERT_TRUE(choice.editPlanButton->isEnabled());
    QTest::mouseClick(choice.editPlanButton, Qt::LeftButton);
    Gui::settle();
    // Read only after the editor has closed, so the list has to show the plan as changed there.
    for (int i = 0; i < choice.mainGroupList->count(); ++i)
      mainGroups << choice.mainGroupList->item(i)->text();
    choice.cancelChoice();
  });
  gui.onModal([&](QDialog& dialog) {
    auto& w = static_cast<years::PlanEditorWindow&>(dialog);
    // The editor opens on the main groups of the expenses, so adding without touching a radio
    // button creates an expense group.
    QTest::mouseClick(w.addButton, Qt::LeftButton);
    Gui::settle();
    Gui::type(w.textEdit, QStringLiteral("Jugend"));
    Gui::type(w.textEdit, QStringLiteral("Jungschar"));
    QTest::mouseClick(w.backButton, Qt::LeftButton);
  });
  QTest::mouseClick(testsupport::control<QPushButton>(m(), "chooseKindButton"), Qt::LeftButton);
  Gui::settle();
  // The standard plan has 15 expense main groups, so the added one is number 16.
  EXPECT_TRUE(mainGroups.contains(QStringLiteral("16-Jugend")));
  EXPECT_EQ(gui.pendingScripts(), 0u);
  EXPECT_TRUE(m().views().planOpen());
}

// "&Wechseln des Kontenplanes": the other year and the standard plan are offered; the standard
// plan comes in, the header and the entries' codes stay, and the activation runs.
TEST_F(YearWindows, PlanChoiceTakesTheStandardPlan) {
  ASSERT_TRUE(years::createYear(gui.folder.values, "2023"));
  {
    // A9901 is used by the second entry but is not part of the standard plan. Its absence
    // afterwards shows that the plan was replaced, not merged.
    const auto table = m().views().planTable();  // the main window's own opening
    dbase::Record record = table->blankRecord();
    data::writePlanRecord(record, {" A9901", "Eigenes Konto", "Eigene", "Ausgaben", "", "", "", "", ""});
    table->append(record);
  }
  QStringList offered;
  bool stayedWithoutLine = false;
  gui.onModal([&](QDialog& dialog) {
    auto& w = static_cast<years::PlanChoiceWindow&>(dialog);
    EXPECT_TRUE(
        w.explanation->toPlainText().startsWith(QStringLiteral("IMPORTIEREN EINES NEUEN KONTENPLANES")));
    // Gives "2023-01" and "0000-00", the latter being the line of the standard plan. The open year
    // 2024 is not in the list.
    for (int i = 0; i < w.planList->count(); ++i) offered << w.planList->item(i)->text().left(7);
    EXPECT_TRUE(
        w.planList->item(w.planList->count() - 1)->text().endsWith(QStringLiteral("| Standard-Kontenplan")));
    w.planList->clearSelection();
    w.planList->setCurrentRow(-1);
    QTest::mouseClick(w.okButton, Qt::LeftButton);
    Gui::settle();
    // OK without a chosen line has to leave the window open with both lines still on offer.
    stayedWithoutLine = w.isVisible() && w.planList->count() == 2;
    clickItem(w.planList, 1);
    QTest::mouseClick(w.okButton, Qt::LeftButton);
  });
  clickMenu(testsupport::control<QAction>(m(), "changePlanAction"));
  EXPECT_EQ(offered, (QStringList{"2023-01", "0000-00"}));
  EXPECT_TRUE(stayedWithoutLine);
  EXPECT_FALSE(planHas(" A9901"));
  const auto rows = plan();
  // The header record sits in the plan table under the code "  PFAR" and holds parish, place and
  // deanery in text, texth and texta. It has to survive although the accounts around it are
  // replaced.
  const auto header = std::find_if(rows.begin(), rows.end(), [](const auto& r) { return r.cod == "  PFAR"; });
  ASSERT_NE(header, rows.end());
  EXPECT_EQ(header->text, "St. Martin");
  EXPECT_EQ(header->texth, "Brixen");
  EXPECT_EQ(header->texta, "Eisacktal");
  // The entries keep their codes, also the one the new plan does not hold.
  auto journal = dbase::Table::open(file("kr202401.dbf"), dbase::OpenMode::ReadOnly);
  std::vector<std::string> codes;
  for (const dbase::Record& r : dbase::selectWhere(*journal)) codes.push_back(r.text("COD"));
  EXPECT_EQ(codes, (std::vector<std::string>{" E0101", " A9901"}));
  EXPECT_TRUE(m().views().journalOpen());
  EXPECT_TRUE(testsupport::control<QLabel>(m(), "titleLabel")->text().contains(QStringLiteral("St. Martin")));
}

}  // namespace
