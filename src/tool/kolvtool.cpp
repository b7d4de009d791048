// kolvtool: the program's lists, balance, year closing, backup and restore for the office and for
// scripts, without a window. Its commands: commands.cpp.
#include <QApplication>
#include <QCoreApplication>
#include <QLocale>
#include <QStringList>
#include <cstdio>
#include <memory>

#include "core/util/heapreuse.h"
#include "tool/commands.h"

int main(int argc, char** argv) {
  util::keepFreedBuffersInHeap();
  util::offerHeapForHugePages();
  // Only drawing pages needs the GUI application (fonts, not a screen: without a display the
  // offscreen platform serves); the rest starts on the core application, many times faster.
  QStringList call;
  for (int i = 1; i < argc; ++i) call << QString::fromLocal8Bit(argv[i]);
  std::unique_ptr<QCoreApplication> application;
  if (tool::callPaints(call)) {
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
      qputenv("QT_QPA_PLATFORM", "offscreen");
    application = std::make_unique<QApplication>(argc, argv);
  } else {
    application = std::make_unique<QCoreApplication>(argc, argv);
  }
  if (QLocale().language() == QLocale::C) QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  QStringList args = QCoreApplication::arguments();
  args.removeFirst();
  QString out, err;
  const int code = tool::runKolvtool(args, out, err);
  if (!out.isEmpty()) std::fputs(out.toUtf8().constData(), stdout);
  if (!err.isEmpty()) std::fputs(err.toUtf8().constData(), stderr);
  return code;
}
