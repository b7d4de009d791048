// kolvshots_util OUTDIR: the settings window, the calculator, the date picker, the info window
// and the help window (a topic and the index) as PNG, for review.
#include <QApplication>
#include <QDate>
#include <QDir>
#include <QLineEdit>
#include <QLocale>
#include <QTemporaryDir>
#include <cstdio>

#include "core/util/programinfo.h"
#include "core/util/scriptedprompter.h"
#include "gui/utilities/calculatorwindow.h"
#include "gui/utilities/datepickerwindow.h"
#include "gui/utilities/helpviewer.h"
#include "gui/utilities/helpwindow.h"
#include "gui/utilities/infowindow.h"
#include "gui/utilities/settingswindow.h"
#include "support/helpfixture.h"

namespace {

void settle() {
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

bool save(QWidget& w, const QString& dir, const char* name) {
  settle();
  const QString path = dir + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png");
  const bool ok = w.grab().save(path);
  std::fprintf(ok ? stdout : stderr, "%s %s\n", ok ? "wrote" : "could not write", qPrintable(path));
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  if (argc != 2) {
    std::fprintf(stderr, "Aufruf: kolvshots_util OUTDIR\n");
    return 2;
  }
  const QString out = QString::fromLocal8Bit(argv[1]);
  if (!QDir().mkpath(out)) {
    std::fprintf(stderr, "kolvshots_util: %s kann nicht angelegt werden\n", argv[1]);
    return 2;
  }
  util::ScriptedPrompter prompter;
  util::setPrompter(&prompter);
  bool ok = true;

  util::ProgramValues values;
  util::SettingsWindow settings(values);
  settings.show();
  ok &= save(settings, out, "settings_window");
  settings.topMarginEdit->setFocus();
  settings.topMarginEdit->setText(QStringLiteral("2.5"));
  settings.leaveTopMargin();
  ok &= save(settings, out, "settings_window_no_number");
  settings.hide();

  util::CalculatorWindow calculator;
  calculator.setDisplay(QStringLiteral("0,00"));
  for (const QChar key : QStringLiteral("1234.5+")) calculator.pressKey(key);
  calculator.show();
  ok &= save(calculator, out, "calculator");
  calculator.hide();

  util::DatePickerWindow picker;
  picker.setDate(QDate(2024, 1, 31));
  picker.show();
  ok &= save(picker, out, "date_picker");
  picker.nextMonth();
  ok &= save(picker, out, "date_picker_next_month");
  picker.hide();

  util::InfoWindow info(values.scale);
  info.show();
  ok &= save(info, out, "info_window");
  info.hide();

  QTemporaryDir program;
  QString error;
  if (testsupport::compileHelpFile(program.path(), &error).isEmpty()) {
    std::fprintf(stderr, "kolvshots_util: no help file: %s\n", qPrintable(error));
    return 1;
  }
  util::HelpViewer help(program.path().toStdString() + "/", util::kHelpFile);
  ok &= help.showContext(1001) && save(*help.window(), out, "help_topic");
  ok &= help.showKeyword(QStringLiteral("Bildschirm")) && save(*help.window(), out, "help_index");
  util::setPrompter(nullptr);
  return ok ? 0 : 1;
}
