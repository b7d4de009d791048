// kolvshots_print OUTDIR: the print window, its dialogs and the first screen page of every list
// of a made-up year as PNG, and every list as PDF, for review.
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

#include "app/shots/shotsupport.h"
#include "core/util/scriptedprompter.h"
#include "gui/print/accountselectiondialog.h"
#include "gui/print/journalrangedialog.h"
#include "gui/print/printwindow.h"
#include "gui/print/screenpage.h"
#include "gui/utilities/modal.h"
#include "support/sampleyear.h"
#include "tool/pdflist.h"

namespace {

// Writes a sample year into a temporary folder and takes it through the print window and then
// through the list command. One modal driver serves the dialogs that the lists open, while a page
// observer set anew for each list saves the first page and stops the rest. Failures are gathered
// in ok, so that one failed picture does not keep the others from being made, and the exit code
// tells at the end.
struct Shot {
  const char* file;
  print::ListChoice kind;
  int selection;  // 0 none, 1 text, 2 date
};

}  // namespace

int main(int argc, char** argv) {
  shots::useOffscreenUnlessSet();
  QApplication app(argc, argv);
  const QString out = shots::outputFolder(argc, argv, "kolvshots_print");
  if (out.isEmpty()) return 2;
  QTemporaryDir data;
  const std::string folder = data.path().toStdString() + "/";
  print::writeSampleYear(folder, 2023, 360);

  util::ScriptedPrompter prompter;
  util::setPrompter(&prompter);
  util::ProgramValues values;
  // The values name the files that writeSampleYear() has made for 2023, so year and names have to
  // be changed together.
  values.dataFolder = folder;
  values.journalFile = "kr202301.dbf";
  values.planFile = "kw202301.dbf";

  const QSize screen(1280, 1024);
  print::PrintWindow window;
  window.setProgramValues(values);
  window.screenPage()->setScreenSize(screen);
  // The offscreen screen is small; the window takes the size of a common screen.
  window.setWindowState(Qt::WindowNoState);
  window.show();
  QApplication::processEvents();
  window.setWindowState(Qt::WindowNoState);
  window.resize(screen);
  QApplication::processEvents();
  bool ok = shots::save(window, out, QStringLiteral("print_menu"));

  // The dialogs as they open.
  util::setModalDriver([&](QDialog& dialog) {
    // The driver stays set for all lists, so it tells the dialogs apart by type; an unexpected one
    // is rejected, as it would otherwise wait forever.
    if (auto* j = qobject_cast<print::JournalRangeDialog*>(&dialog)) {
      // save() stands to the left of && so that the picture is still taken after an earlier
      // failure.
      ok = shots::save(*j, out, QStringLiteral("print_journal_range")) && ok;
      j->chooseScreen();
    } else if (auto* f = qobject_cast<print::AccountSelectionDialog*>(&dialog)) {
      f->resize(900, 600);
      f->availableList()->setCurrentRow(0);
      f->includeSelected();
      f->availableList()->setCurrentRow(1);
      f->includeSelected();
      ok = shots::save(*f, out, QStringLiteral("print_account_selection")) && ok;
      // Two accounts are enough for the picture, but the list itself is then made with all of
      // them.
      f->includeAll();
      f->confirm();
    } else {
      dialog.reject();
    }
  });

  const Shot shots[] = {
      {"list_journal", print::ListChoice::DayJournal, 0},
      {"list_alle", print::ListChoice::AllMovements, 0},
      {"list_unter", print::ListChoice::MainAndSubGroups, 0},
      {"list_haupt", print::ListChoice::MainGroupsOnly, 0},
      {"list_kassa", print::ListChoice::CashStatus, 0},
      {"list_hauptwahl", print::ListChoice::ChosenMainGroups, 0},
      {"list_kontenplan", print::ListChoice::AccountPlan, 0},
      {"list_alle_datum", print::ListChoice::AllMovements, 2},
  };
  for (const Shot& shot : shots) {
    bool taken = false;
    // The observer may be called more than once before the list has stopped; taken keeps later
    // pages from overwriting the first.
    window.setPageObserver([&](print::WaitKind) {
      if (!taken) ok = shots::save(window, out, QString::fromUtf8(shot.file)) && ok;
      taken = true;
      window.abortList();
    });
    // Clears the choices of the round before, such as the date selection, before the radio buttons
    // for this list are set.
    window.resetMenu();
    window.radio(shot.kind)->setChecked(true);
    if (shot.selection == 2) window.dateSelectionRadio()->setChecked(true);
    if (shot.kind == print::ListChoice::DayJournal) {
      window.chooseDayJournal();
    } else {
      window.startList();
      // With a date selection, startList() only brings up the date fields. The list runs from
      // finishDateSelection(), here for the second quarter.
      if (shot.selection == 2) {
        ok = shots::save(window, out, QStringLiteral("print_date_selection")) && ok;
        window.startDateEdit()->setText(QStringLiteral("01.04.2023"));
        window.endDateEdit()->setText(QStringLiteral("30.06.2023"));
        window.finishDateSelection();
      }
    }
  }
  window.hide();

  // Every list as PDF, through the tool's printer path.
  const std::vector<std::pair<QString, QStringList>> pdfs = {
      {"journal", {"--kind", "journal"}},
      {"alle", {"--kind", "alle"}},
      {"unter", {"--kind", "unter"}},
      {"haupt", {"--kind", "haupt"}},
      {"kassa", {"--kind", "kassa", "--detail"}},
      {"hauptwahl", {"--kind", "hauptwahl", "--codes", "A01,A07,E01", "--detail"}},
      {"kontenplan", {"--kind", "kontenplan"}},
  };
  for (const auto& [name, args] : pdfs) {
    const QString pdf = out + QStringLiteral("/list_%1.pdf").arg(name);
    QString o, e;
    // For kassa the arguments become: list, the path of kr202301.dbf, --pdf,
    // OUTDIR/list_kassa.pdf, --kind kassa --detail.
    const int code = tool::runListCommand(
        QStringList{QStringLiteral("list"), QString::fromStdString(folder + "kr202301.dbf"),
                    QStringLiteral("--pdf"), pdf} +
            args,
        o, e);
    std::fprintf(code == 0 ? stdout : stderr, "%s %s%s", code == 0 ? "wrote" : "failed", qPrintable(pdf),
                 code == 0 ? "\n" : qPrintable(QStringLiteral(": ") + e));
    ok = ok && code == 0;
  }
  // Driver and prompter refer to locals of main(), so both are taken back before it returns.
  util::setModalDriver({});
  util::setPrompter(nullptr);
  return ok ? 0 : 1;
}
