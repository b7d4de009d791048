// kolvshots_util OUTDIR: the settings window, the calculator, the date picker, the info window
// and the help window (a topic and the index) as PNG, for review.
#include <QApplication>
#include <QDate>
#include <QDir>
#include <QLineEdit>
#include <QLocale>
#include <QTemporaryDir>
#include <cstdio>

#include "app/shots/shotsupport.h"
#include "core/util/programinfo.h"
#include "core/util/scriptedprompter.h"
#include "gui/utilities/calculatorwindow.h"
#include "gui/utilities/datepickerwindow.h"
#include "gui/utilities/helpviewer.h"
#include "gui/utilities/helpwindow.h"
#include "gui/utilities/infowindow.h"
#include "gui/utilities/settingswindow.h"
#include "support/helpfixture.h"

// Shows each utility window in turn, puts it into a state worth seeing by calling its methods
// directly, saves it and hides it again. The help window comes last because it needs a help file,
// which is first compiled into a temporary folder. Returns 2 when there is no output folder, 1
// when a picture or the help file failed, otherwise 0.
int main(int argc, char** argv) {
  shots::useOffscreenUnlessSet();
  QApplication app(argc, argv);
  const QString out = shots::outputFolder(argc, argv, "kolvshots_utilities");
  if (out.isEmpty()) return 2;
  util::ScriptedPrompter prompter;
  util::setPrompter(&prompter);
  bool ok = true;

  util::ProgramValues values;
  util::SettingsWindow settings(values);
  settings.show();
  // "&=" does not short-circuit, so later pictures are still taken after one has failed.
  ok &= shots::save(settings, out, QStringLiteral("settings_window"));
  settings.topMarginEdit->setFocus();
  settings.topMarginEdit->setText(QStringLiteral("2.5"));
  // Called directly, so the picture does not depend on a real change of focus.
  settings.leaveTopMargin();
  ok &= shots::save(settings, out, QStringLiteral("settings_window_no_number"));
  settings.hide();

  util::CalculatorWindow calculator;
  calculator.setDisplay(QStringLiteral("0,00"));
  // Feeds the keys one at a time, as a user would type them.
  for (const QChar key : QStringLiteral("1234.5+")) calculator.pressKey(key);
  calculator.show();
  ok &= shots::save(calculator, out, QStringLiteral("calculator"));
  calculator.hide();

  util::DatePickerWindow picker;
  // 31 January 2024 makes the next step an edge case: February of that year ends on the 29th.
  picker.setDate(QDate(2024, 1, 31));
  picker.show();
  ok &= shots::save(picker, out, QStringLiteral("date_picker"));
  picker.nextMonth();
  ok &= shots::save(picker, out, QStringLiteral("date_picker_next_month"));
  picker.hide();

  util::InfoWindow info(values.scale);
  info.show();
  ok &= shots::save(info, out, QStringLiteral("info_window"));
  info.hide();

  QTemporaryDir program;
  QString error;
  // Without a help file the last two pictures are impossible, so the program ends here; the
  // earlier ones are already written.
  if (testsupport::compileHelpFile(program.path(), &error).isEmpty()) {
    std::fprintf(stderr, "kolvshots_util: no help file: %s\n", qPrintable(error));
    return 1;
  }
  util::HelpViewer help(program.path().toStdString() + "/", util::kHelpFile);
  // The picture is taken only if the topic was found, so a failed lookup does not leave a
  // misleading file.
  ok &= help.showContext(1001) && shots::save(*help.window(), out, QStringLiteral("help_topic"));
  ok &= help.showKeyword(QStringLiteral("Bildschirm")) && shots::save(*help.window(), out, QStringLiteral("help_index"));
  util::setPrompter(nullptr);
  return ok ? 0 : 1;
}
