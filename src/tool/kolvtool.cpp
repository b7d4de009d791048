// kolvtool: the program's lists, balance, year closing, backup and restore for the office and for
// scripts, without a window. Its commands: commands.cpp.
#include <QApplication>
#include <QLocale>
#include <QStringList>
#include <cstdio>

#include "tool/commands.h"

int main(int argc, char** argv) {
  // Printing needs fonts, not a screen: without a display the offscreen platform serves.
  if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
      qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  if (QLocale().language() == QLocale::C) QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  QStringList args = QApplication::arguments();
  args.removeFirst();
  QString out, err;
  const int code = tool::runKolvtool(args, out, err);
  if (!out.isEmpty()) std::fputs(out.toUtf8().constData(), stdout);
  if (!err.isEmpty()) std::fputs(err.toUtf8().constData(), stderr);
  return code;
}
