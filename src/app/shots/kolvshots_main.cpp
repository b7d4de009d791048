// Renders the windows of the journal and year files under the offscreen platform to PNG files,
// so that their look can be reviewed: kolvshots_app OUTDIR.
#include <QApplication>
#include <QDate>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

#include "support/control.h"
#include "app/shots/shotsupport.h"
#include "core/data/cp1252.h"
#include "core/data/journaltable.h"
#include "core/data/standardplan.h"
#include "core/util/prompter.h"
#include "core/util/scriptedprompter.h"
#include "core/years/newyear.h"
#include "dbase/view.h"
#include "gui/main/accountchoicewindow.h"
#include "gui/main/mainwindow.h"
#include "gui/main/program.h"
#include "gui/main/searchwindow.h"
#include "gui/utilities/modal.h"
#include "gui/years/planchoicewindow.h"
#include "gui/years/planeditorwindow.h"
#include "gui/years/yearfileswindow.h"

namespace {

// Plays one long session of the program in a temporary folder and saves a picture at each stage.
// Every modal window is worked by a driver callback that has to be set before the call that opens
// the window, since that call returns only when the driver has closed it. The stages build on each
// other: the first driver creates the year 2024 and fillYear() puts the samples into it, and the
// later windows show that data. Account codes in a sample start with a blank, and amounts are
// whole cents.
struct Sample {
  const char* date;
  const char* text;
  const char* cod;
  const char* codd;
  int64_t cents;
};

// A plausible first quarter of a parish year.
const Sample kSamples[] = {
    {"02.01.2024", "Übertrag Bankkonto", " C0201", " C0201", 1254300},
    {"02.01.2024", "Übertrag Pfarrkassa", " C0101", " C0101", 84560},
    {"07.01.2024", "Sonntagskollekte", " E0101", " C0101", 31250},
    {"08.01.2024", "Hostien und Messwein", " A0201", " C0101", 8640},
    {"10.01.2024", "Stromrechnung Kirche Dezember", " A0703", " C0201", 41218},
    {"14.01.2024", "Sonntagskollekte", " E0101", " C0101", 28790},
    {"15.01.2024", "Mesner Jänner", " A0301", " C0201", 65000},
    {"17.01.2024", "Spende Familie Huber", " E0103", " C0201", 50000},
    {"21.01.2024", "Sonntagskollekte", " E0101", " C0101", 30410},
    {"23.01.2024", "Bankspesen 4. Quartal", " A0501", " C0201", 1835},
    {"28.01.2024", "Sonntagskollekte", " E0101", " C0101", 26980},
    {"31.01.2024", "Einzahlung Kassa auf Bank", " C0201", " C0101", 100000},
    {"04.02.2024", "Sonntagskollekte", " E0101", " C0101", 29940},
    {"05.02.2024", "Kerzen Lichtmess", " A0201", " C0101", 21260},
    {"06.02.2024", "Heizöl Pfarrheim", " A0704", " C0201", 148900},
    {"11.02.2024", "Sonntagskollekte", " E0101", " C0101", 27620},
    {"14.02.2024", "Aschermittwoch Opferstock", " E0102", " C0101", 9450},
    {"15.02.2024", "Mesner Februar", " A0301", " C0201", 65000},
    {"18.02.2024", "Sonntagskollekte", " E0101", " C0101", 31870},
    {"20.02.2024", "Brandversicherung 2024", " A0403", " C0201", 96400},
    {"25.02.2024", "Sonntagskollekte", " E0101", " C0101", 28150},
    {"27.02.2024", "Miete Pfarrsaal Musikkapelle", " E0301", " C0201", 30000},
    {"03.03.2024", "Sonntagskollekte", " E0101", " C0101", 30560},
    {"06.03.2024", "Blumen Kirchenschmuck", " A0202", " C0101", 4500},
    {"10.03.2024", "Sonntagskollekte", " E0101", " C0101", 33120},
    {"12.03.2024", "Taufspende", " E0201", " C0101", 5000},
    {"15.03.2024", "Mesner März", " A0301", " C0201", 65000},
    {"17.03.2024", "Sonntagskollekte", " E0101", " C0101", 29870},
    {"24.03.2024", "Palmsonntag Kollekte", " E0101", " C0101", 45630},
    {"29.03.2024", "Karfreitag Heiliges Land", " E0704", " C0101", 21400},
};

// Writes the samples into an existing journal, numbered from 1 in the order of the array. The
// table is opened shared, because the program's own windows are running at the same time.
void fillYear(const std::string& journalPath) {
  auto table = dbase::Table::open(journalPath, dbase::OpenMode::Shared);
  dbase::View view(table);
  view.setOrder("NUMMER");
  // Removes the first record by number, if there is one, so that it does not stand beside the
  // sample with number 1. Further records would stay.
  if (view.first()) view.remove();
  int n = 0;
  for (const Sample& s : kSamples) {
    data::JournalEntry e;
    e.nummer = ++n;
    const QDate d = QDate::fromString(QString::fromLatin1(s.date), QStringLiteral("dd.MM.yyyy"));
    e.datum = dbase::Date{d.year(), d.month(), d.day()};
    e.cod = s.cod;
    e.codd = s.codd;
    // The literals are UTF-8 while the table holds Windows-1252, so umlauts have to be converted;
    // the dates are plain digits and dots.
    e.text = data::utf8ToCp1252(s.text);
    // Index 1 is the group letter, as index 0 is the blank: " E0101" gives income. The two opening
    // entries count as income in spite of their C. Entry 12, " C0201" with 100000 cents, is an
    // expense of 1000.00, with ea 1 and the amount in ausgabe.
    const bool income = s.cod[1] == 'E' || n <= 2;
    e.ea = income ? 2 : 1;
    (income ? e.einnahme : e.ausgabe) = s.cents;
    e.eroeffnung = n <= 2 ? 2 : 0;
    // append() starts the new record, the entry is written into its buffer, and post() stores it;
    // the order has to stay.
    view.append();
    data::writeJournalEntry(view.record(), e);
    view.post();
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Has to come before QApplication, whose constructor picks the platform plugin.
  shots::useOffscreenUnlessSet();
  QApplication application(argc, argv);
  const QString out = shots::outputFolder(argc, argv, "kolvshots_main");
  if (out.isEmpty()) return 2;
  QTemporaryDir temp;
  // The closing slash is needed, as the file names are simply appended to the folder. The folder
  // and all files in it go when temp is destroyed.
  const std::string programFolder = temp.path().toStdString() + "/";
  const std::string dataFolder = programFolder + "krw/";
  // The folder must exist before the templates are written into it.
  QDir().mkpath(QString::fromStdString(dataFolder));
  data::writeTemplates(KOLV_SOURCE_DIR "/resources/plans/standard-de.tsv", dataFolder);

  util::setDialogLanguage(1);
  util::ScriptedPrompter prompter;
  // Every question is answered with No, so that no message box waits for a user who is not there.
  prompter.setResponder([](const util::ScriptedPrompter::Shown&) { return QStringLiteral("&Nein"); });
  util::setPrompter(&prompter);

  // First start: the file-operations window in its states, then a new year 2024.
  util::setModalDriver([&](QDialog& dialog) {
    // The cast is unchecked: this driver fits only the year files window and must be replaced
    // before another kind of dialog opens.
    auto& w = static_cast<years::YearFilesWindow&>(dialog);
    w.resize(1000, 560);
    shots::settle();
    shots::save(w, out, QStringLiteral("yearFiles_empty"));
    w.startNewYear();
    shots::settle();
    shots::save(w, out, QStringLiteral("yearFiles_newYear"));
    testsupport::control<QRadioButton>(w, "firstOpeningRadio")->setChecked(true);
    testsupport::control<QLineEdit>(w, "newYearInput")->setText(QStringLiteral("2024"));
    shots::settle();
    shots::save(w, out, QStringLiteral("yearFiles_yearInput"));
    w.confirmNewYear();
    testsupport::control<QLineEdit>(w, "parishEdit")->setText(QStringLiteral("St. Martin in Thurn"));
    testsupport::control<QLineEdit>(w, "placeEdit")->setText(QStringLiteral("St. Martin"));
    testsupport::control<QLineEdit>(w, "deaneryEdit")->setText(QStringLiteral("Enneberg"));
    shots::settle();
    shots::save(w, out, QStringLiteral("yearFiles_header"));
    w.saveHeader();
    // Runs after the window has created the year, since fillYear() only opens the file. The list
    // is read again afterwards and a row selected, which editHeader() works on.
    fillYear(dataFolder + "kr202401.dbf");
    w.readYearList();
    testsupport::control<QListWidget>(w, "yearList")->setCurrentRow(0);
    shots::settle();
    shots::save(w, out, QStringLiteral("yearFiles_list"));
    w.editHeader();
    shots::settle();
    shots::save(w, out, QStringLiteral("yearFiles_editHeader"));
    w.saveHeader();
    // The selection is set again after saving the header, so that openSelectedYear() has a row to
    // open.
    testsupport::control<QListWidget>(w, "yearList")->setCurrentRow(0);
    w.openSelectedYear();
  });
  app::Windows windows = app::createWindows(programFolder);
  app::MainWindow& main = *windows.main;
  main.resize(1280, 800);
  main.show();
  shots::settle();
  // Moving the view alone changes neither the logic nor the widgets, so afterMove() and refresh()
  // have to follow, in this order.
  main.views().journal().last();
  main.logic().afterMove();
  main.refresh();
  shots::settle();
  shots::save(main, out, QStringLiteral("main"));

  // The account plan editor on the expenses' main groups, then on the bank accounts with a
  // cash account's new text being typed.
  util::setModalDriver([&](QDialog& dialog) {
    auto& editor = static_cast<years::PlanEditorWindow&>(dialog);
    dialog.resize(1000, 640);
    shots::settle();
    shots::save(dialog, out, QStringLiteral("planEditor"));
    editor.assetsRadio->setChecked(true);
    // The main group is selected before switching to the sub groups, so that the grid then lists
    // the sub groups belonging to it.
    editor.planGrid->selectRow(1);
    editor.subGroupsRadio->setChecked(true);
    editor.planGrid->selectRow(0);
    editor.changeText();
    editor.textEdit->setText(QStringLiteral("Raiffeisenkasse Enneberg"));
    shots::settle();
    shots::save(dialog, out, QStringLiteral("planEditor_subGroups"));
    editor.goBack();
  });
  main.editPlan();

  // The plan choice with an older year beside the standard plan.
  if (const auto older = years::createYear(main.values(), "2023")) {
    // Gives the older year a header of its own; if createYear() returns nothing, the step is left
    // out and the choice is pictured without that year.
    years::HeaderEditor(dataFolder + older->planName())
        .save(data::utf8ToCp1252("St. Martin in Thurn"), "St. Martin", "Enneberg");
  }
  // At the size it takes on the screen.
  util::setModalDriver([&](QDialog& dialog) {
    shots::settle();
    shots::save(dialog, out, QStringLiteral("planChoice"));
    // Rejecting closes the window without a choice, so the year keeps its plan for the pictures
    // that follow.
    dialog.reject();
  });
  main.changePlan();
  shots::settle();

  util::setModalDriver([&](QDialog& dialog) {
    shots::settle();
    shots::save(dialog, out, QStringLiteral("balanceWindow"));
    dialog.reject();
  });
  // click() returns only after the driver has rejected the dialog, so no waiting is needed here.
  main.findChild<QPushButton*>(QStringLiteral("balanceButton"))->click();

  // The year closing's panels: the source year to close, and the update of a carry-forward.
  util::setModalDriver([&](QDialog& dialog) {
    auto& w = static_cast<years::YearFilesWindow&>(dialog);
    w.resize(1000, 560);
    // The year to close is selected before the new-year panel opens, as it serves as the source.
    testsupport::control<QListWidget>(w, "yearList")->setCurrentRow(0);
    w.startNewYear();
    testsupport::control<QRadioButton>(w, "closeYearRadio")->setChecked(true);
    shots::settle();
    shots::save(w, out, QStringLiteral("yearFiles_closeYear"));
    // The new-year mode is left before the update starts, so that the second picture shows the
    // update panel alone.
    w.cancelNewYearMode();
    w.startUpdate();
    shots::settle();
    shots::save(w, out, QStringLiteral("yearFiles_update"));
    w.cancelUpdate();
    testsupport::control<QListWidget>(w, "yearList")->setCurrentRow(0);
    // Opens the year again, because the account choice and the search below need the main window
    // on an open journal.
    w.openSelectedYear();
  });
  main.openYearFiles();
  shots::settle();

  util::setModalDriver([&](QDialog& dialog) {
    dialog.resize(1200, 700);
    shots::settle();
    shots::save(dialog, out, QStringLiteral("accountChoice"));
    auto& accountChoice = static_cast<app::AccountChoiceWindow&>(dialog);
    accountChoice.startSearch();
    accountChoice.searchTextEdit->setText(QStringLiteral("kerzen"));
    accountChoice.findNext();
    shots::settle();
    shots::save(dialog, out, QStringLiteral("accountChoice_search"));
    // The search was only for the picture; cancelling leaves the entry's account as it is.
    accountChoice.cancelChoice();
  });
  main.chooseAccount();

  util::setModalDriver([&](QDialog& dialog) {
    auto& s = static_cast<app::SearchWindow&>(dialog);
    s.changeKind();
    s.searchTermEdit->setText(QStringLiteral("Mesner"));
    s.findNext();
    shots::settle();
    shots::save(dialog, out, QStringLiteral("searchWindow"));
    // Accepted, not rejected like the other dialogs, because the next picture shows the main
    // window on the entry that was found.
    dialog.accept();
  });
  main.search();
  shots::settle();
  shots::save(main, out, QStringLiteral("main_found"));

  // The drivers hold references to locals of main(), so the last one is dropped before those go.
  util::setModalDriver({});
  // The tables are closed and the main window destroyed while the prompter is still set and the
  // temporary folder still exists.
  main.views().closeAll();
  windows.main.reset();
  // The prompter is a local object, so the global pointer to it is cleared before it is destroyed.
  util::setPrompter(nullptr);
  return 0;
}
