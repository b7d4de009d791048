/*
 * Dispatches a kolvtool call over one table: the first argument picks a row, whose function gets
 * the arguments and returns the exit code. runKolvtool and callPaints walk the same table and must
 * agree on what counts as a plain help call.
 */
#include "tool/commands.h"

#include <algorithm>
#include <vector>

#include "tool/closingtool.h"
#include "tool/importtool.h"
#include "tool/officetool.h"
#include "tool/onlinetool.h"
#include "tool/pdflist.h"
#include "tool/statementtool.h"
#include "tool/tooloptions.h"
#include "tool/yeartool.h"

namespace tool {

namespace {

// Rows without a fourth value keep paints at false. The order here is also that of the help and of
// the list of names in the error message.
const Command kCommands[] = {
    {"list", runListCommand, listUsage, true},
    {"balance", runBalanceCommand, closingUsage},
    {"close", runCloseCommand, closingUsage},
    {"carry", runCarryCommand, closingUsage},
    {"statement", runStatementCommand, statementUsage, true},
    {"xlsx", runWorkbookCommand, statementUsage},
    {"backup", runBackupCommand, yearUsage},
    {"restore", runRestoreCommand, yearUsage},
    {"upload", runUploadCommand, onlineUsage},
    {"update-check", runUpdateCheckCommand, onlineUsage},
    {"update", runUpdateCommand, onlineUsage},
    {"import", bankimport::runImportCommand, bankimport::importToolUsage},
    {"office", office::runOfficeCommand, office::officeToolUsage, true},
};

// Each usage text once, in the order of the commands, a blank line between them.
QString usage() {
  // Texts are told apart by their function pointers: closingUsage stands in three rows but is
  // added once, at the first.
  std::vector<QString (*)()> shown;
  QStringList texts;
  for (const Command& command : kCommands) {
    if (std::find(shown.begin(), shown.end(), command.usage) != shown.end()) continue;
    shown.push_back(command.usage);
    texts << command.usage();
  }
  return texts.join(u'\n');
}

}  // namespace

std::span<const Command> commands() { return kCommands; }

int runKolvtool(const QStringList& args, QString& out, QString& err) {
  if (!args.isEmpty() && (args.first() == QLatin1String("--help") || args.first() == QLatin1String("-h"))) {
    out += usage();
    return 0;
  }
  QStringList names;
  for (const Command& command : kCommands) {
    if (!args.isEmpty() && args.first() == QLatin1String(command.name)) {
      // Help alike for every command, also for those that read their call themselves.
      if (args.size() == 2 && (args[1] == QLatin1String("--help") || args[1] == QLatin1String("-h"))) {
        out += command.usage();
        return 0;
      }
      return command.run(args, out, err);
    }
    // Reached only when the row did not match, so after the loop names holds the whole table.
    names << QString::fromLatin1(command.name);
  }
  // A call without arguments ends here too.
  err += QStringLiteral("kolvtool: unbekannter Befehl. Befehle: %1 (mehr mit --help)\n")
             .arg(names.join(QStringLiteral(", ")));
  return 2;
}

bool callPaints(const QStringList& args) {
  if (args.isEmpty()) return false;
  for (const Command& command : kCommands)
    if (args.first() == QLatin1String(command.name))
      return command.paints &&
             !(args.size() == 2 && (args[1] == QLatin1String("--help") || args[1] == QLatin1String("-h")));
  return false;
}

}  // namespace tool
