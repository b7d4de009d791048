#pragma once

#include <QString>
#include <QStringList>

namespace tool {

// The command-line side of the balance and the year closing (kolvtool balance, close, carry):
// args start with the command's name; out and err take UTF-8 text; the result is the exit code
// (0 done, 1 refused or failed with a message, 2 bad options or files).
int runBalanceCommand(const QStringList& args, QString& out, QString& err);
int runCloseCommand(const QStringList& args, QString& out, QString& err);
int runCarryCommand(const QStringList& args, QString& out, QString& err);
// The usage of the three commands.
QString closingUsage();

}  // namespace tool
