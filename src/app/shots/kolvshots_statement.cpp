// kolvshots_statement OUTDIR: the statement box of the print window, the first screen page of each
// form of the annual statement and the export window, of a made-up year, as PNG; and the whole
// statement as PDF, for review.
#include <QApplication>
#include <QDir>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <cstdio>

#include "app/shots/shotsupport.h"
#include "core/statement/forms.h"
#include "core/util/scriptedprompter.h"
#include "gui/print/printwindow.h"
#include "gui/print/screenpage.h"
#include "gui/statement/exportwindow.h"
#include "gui/utilities/modal.h"
#include "support/sampleyear.h"
#include "tool/statementtool.h"

// Fills a temporary folder with sample data, drives a real print window over it and grabs each
// picture as the window reaches the state wanted: the box first, then one page per form, then the
// export window. The prompter and the modal driver take the place of the user at messages and
// dialogs. The PDF comes last and does not use the window: the statement command makes it from the
// same data files. Returns 2 when there is no output folder, 1 when a save or the PDF failed,
// otherwise 0.
int main(int argc, char** argv) {
  shots::useOffscreenUnlessSet();
  QApplication app(argc, argv);
  const QString out = shots::outputFolder(argc, argv, "kolvshots_statement");
  if (out.isEmpty()) return 2;
  QTemporaryDir data;
  const std::string folder = data.path().toStdString() + "/";
  print::writeSampleYear(folder, 2023, 360);

  util::ScriptedPrompter prompter;
  util::setPrompter(&prompter);
  util::ProgramValues values;
  values.dataFolder = folder;
  values.journalFile = "kr202301.dbf";
  values.planFile = "kw202301.dbf";
  values.version = "Vers. 4.78";

  const QSize screen(1280, 1024);
  print::PrintWindow window;
  window.setProgramValues(values);
  window.screenPage()->setScreenSize(screen);
  window.setWindowState(Qt::WindowNoState);
  window.show();
  QApplication::processEvents();
  window.resize(screen);
  QApplication::processEvents();

  window.radio(print::ListChoice::AnnualStatement)->setChecked(true);
  window.startList();
  QApplication::processEvents();
  bool ok = shots::save(window, out, QStringLiteral("statement_box"));

  const std::pair<statement::FormChoice, const char*> forms[] = {
      {statement::FormChoice::TitlePage, "statement_title_page"},
      {statement::FormChoice::Summary, "statement_summary"},
      {statement::FormChoice::AssetStatement, "statement_asset_page"},
      {statement::FormChoice::AccountBreakdown, "statement_accountBreakdown"},
  };
  // Each pass starts from a reset menu and replaces the page observer, so a form's picture goes to
  // its own file.
  for (const auto& [form, file] : forms) {
    bool taken = false;
    // The init capture gives the lambda its own copy of the file name, as C++17 does not let a
    // lambda capture a structured binding directly.
    window.setPageObserver([&, file = file](print::WaitKind) {
      // save() stands before "&& ok", so a page is still written after an earlier one has failed.
      if (!taken) ok = shots::save(window, out, QString::fromUtf8(file)) && ok;
      taken = true;
      // The first page is enough, so the list is ended from inside the observer.
      window.abortList();
    });
    window.resetMenu();
    window.radio(print::ListChoice::AnnualStatement)->setChecked(true);
    window.startList();
    window.formRadio(form)->setChecked(true);
    window.startForms();
  }

  // The export window at its end, writing into the output folder.
  window.exportWindow()->setTargetFolder(out);
  // Must be set before openExport(), which brings up the dialog. Any dialog other than the export
  // window is rejected.
  util::setModalDriver([&](QDialog& dialog) {
    if (auto* w = qobject_cast<statement::ExportWindow*>(&dialog)) {
      w->runExport();
      ok = shots::save(*w, out, QStringLiteral("export_window")) && ok;
      w->backButton()->click();
    } else {
      dialog.reject();
    }
  });
  window.openExport();
  window.hide();

  const QString pdf = out + QStringLiteral("/statement.pdf");
  QString o, e;
  const int code =
      tool::runStatementCommand({QStringLiteral("statement"), QString::fromStdString(folder + "kr202301.dbf"),
                                 QStringLiteral("--pdf"), pdf},
                                o, e);
  std::fprintf(code == 0 ? stdout : stderr, "%s %s%s", code == 0 ? "wrote" : "failed", qPrintable(pdf),
               code == 0 ? "\n" : qPrintable(QStringLiteral(": ") + e));
  ok = ok && code == 0;
  // The driver refers to locals of main, and the prompter is one, so both are taken out before
  // they go out of scope.
  util::setModalDriver({});
  util::setPrompter(nullptr);
  return ok ? 0 : 1;
}
