// kolvtool: the program's lists, balance, year closing, backup and restore for the office and for
// scripts, without a window.
#include <QApplication>
#include <QLocale>
#include <QStringList>
#include <cstdio>

#include "tool/closingtool.h"
#include "tool/onlinetool.h"
#include "tool/pdflist.h"
#include "tool/statementtool.h"
#include "tool/tooloptions.h"
#include "tool/yeartool.h"

namespace {

using Run = int (*)(const QStringList& args, QString& out, QString& err);
struct Command {
  const char* name;
  Run run;
};

// Each command gets the arguments from its own name on.
const Command kCommands[] = {
    {"list", print::runTool},
    {"balance", statement::runBalanceCommand},
    {"close", statement::runCloseCommand},
    {"carry", statement::runCarryCommand},
    {"statement", statement::runStatementCommand},
    {"xlsx", statement::runWorkbookCommand},
    {"backup", years::runBackupCommand},
    {"restore", years::runRestoreCommand},
    {"upload", online::runUploadCommand},
    {"update-check", online::runUpdateCheckCommand},
    {"update", online::runUpdateCommand},
};

QString usage() {
  return print::toolUsage() + u'\n' + statement::closingToolUsage() + statement::statementToolUsage() +
         u'\n' + years::yearToolUsage() + u'\n' + online::onlineToolUsage();
}

int run(const QStringList& args, QString& out, QString& err) {
  if (args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"))) {
    out = usage();
    return 0;
  }
  for (const Command& command : kCommands) {
    if (!args.isEmpty() && args.first() == QLatin1String(command.name)) return command.run(args, out, err);
  }
  err = QStringLiteral(
      "kolvtool: unbekannter Befehl. Befehle: list, balance, close, carry, statement, xlsx, backup, restore, "
      "upload, update-check (mehr mit --help)\n");
  return 2;
}

}  // namespace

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
  const int code = run(args, out, err);
  if (!out.isEmpty()) std::fputs(out.toUtf8().constData(), stdout);
  if (!err.isEmpty()) std::fputs(err.toUtf8().constData(), stderr);
  return code;
}
