#pragma once

#include <QString>
#include <QStringList>

namespace tool {

// The command-line side of backup and restore (kolvtool backup, restore), so that an office can
// script both: args start with the command's name; out takes the files written, err the
// messages; the result is the exit code (0 done, 1 failed while writing, 2 bad options or files).
int runRestoreCommand(const QStringList& args, QString& out, QString& err);
int runBackupCommand(const QStringList& args, QString& out, QString& err);
// The usage of both commands.
QString yearUsage();

}  // namespace tool
