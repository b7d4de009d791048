// kolvshots_scale OUTDIR: the scaled windows at Skala 80, 100, 120 and 150 as PNG, each at the
// size the program gives it on the screen of the platform, so that the steps of Skala can be
// compared.
#include <QApplication>
#include <QDir>
#include <QLocale>
#include <QTemporaryDir>
#include <cstdio>

#include "app/shots/shotsupport.h"
#include "core/data/standardplan.h"
#include "core/util/programvalues.h"
#include "core/util/scriptedprompter.h"
#include "core/util/settings.h"
#include "gui/main/mainwindow.h"
#include "gui/main/program.h"
#include "gui/print/printwindow.h"
#include "gui/utilities/modal.h"
#include "gui/utilities/settingswindow.h"
#include "gui/years/planchoicewindow.h"
#include "gui/years/yearfileswindow.h"
#include "support/sampleyear.h"

namespace {

// The program started on a year whose kolv.INI holds this Skala; its scaled windows saved.
bool shootAt(int scale, const QString& out) {
  QTemporaryDir program;
  const std::string programFolder = program.path().toStdString() + "/";
  util::ProgramValues values;
  values.dataFolder = programFolder + "krw/";
  QDir().mkpath(QString::fromStdString(values.dataFolder));
  data::writeTemplates(KOLV_SOURCE_DIR "/resources/plans/standard-de.tsv", values.dataFolder);
  print::writeSampleYear(values.dataFolder, 2024, 120);
  values.journalFile = "kr202401.dbf";
  values.planFile = "kw202401.dbf";
  values.scale = scale;
  data::writeSettings(values.dataFolder, values);

  // A window that opens on its own (none should) is closed.
  util::setModalDriver([](QDialog& dialog) { dialog.reject(); });
  app::Windows windows = app::createWindows(programFolder);
  const QString suffix = QStringLiteral("_skala%1").arg(scale);
  bool ok = true;
  app::MainWindow& main = *windows.main;
  main.show();
  ok &= shots::save(main, out, QStringLiteral("main") + suffix);
  main.hide();
  // The other windows open the year's tables themselves, as they do once the main window has
  // closed its own.
  main.views().closeAll();

  windows.yearFiles->show();
  ok &= shots::save(*windows.yearFiles, out, QStringLiteral("yearFiles") + suffix);
  windows.yearFiles->hide();

  years::PlanChoiceWindow planChoice(main.values());
  planChoice.show();
  ok &= shots::save(planChoice, out, QStringLiteral("planChoice") + suffix);
  planChoice.hide();

  print::PrintWindow printWindow(nullptr, scale);
  printWindow.setProgramValues(main.values());
  printWindow.setWindowState(Qt::WindowNoState);
  printWindow.show();
  ok &= shots::save(printWindow, out, QStringLiteral("printWindow") + suffix);
  printWindow.hide();

  util::ProgramValues settingsValues = main.values();
  util::SettingsWindow settings(settingsValues);
  settings.setWindowState(Qt::WindowNoState);
  settings.show();
  ok &= shots::save(settings, out, QStringLiteral("settings") + suffix);
  settings.hide();

  util::setModalDriver({});
  windows.main.reset();
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  shots::useOffscreenUnlessSet();
  QApplication application(argc, argv);
  const QString out = shots::outputFolder(argc, argv, "kolvshots_scale");
  if (out.isEmpty()) return 2;
  util::ScriptedPrompter prompter;
  prompter.setResponder([](const util::ScriptedPrompter::Shown&) { return QStringLiteral("&Nein"); });
  util::setPrompter(&prompter);
  bool ok = true;
  for (const int scale : {80, 100, 120, 150}) ok &= shootAt(scale, out);
  util::setPrompter(nullptr);
  return ok ? 0 : 1;
}
