#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <string>

#include "core/util/folderlock.h"

namespace tool {

// The command-line side of backup and restore (kolvtool backup, restore), so that an office can
// script both: args start with the command's name; out takes the files written, err the
// messages; the result is the exit code (0 done, 1 failed while writing, 2 bad options or files).
int runRestoreCommand(const QStringList& args, QString& out, QString& err);
int runBackupCommand(const QStringList& args, QString& out, QString& err);
// The usage of both commands.
QString yearUsage();

// A command that changes a data folder holds its lock from before it reads anything until it is
// done, and first finishes or removes what a killed run left there. Without the lock (another
// run holds the folder) the refusal is added to err and nullptr returned: nothing was touched.
// holder names the command for the other run's message ("kolvtool close").
std::unique_ptr<util::DataFolderLock> lockForWriting(const std::string& dataFolder, const QString& holder,
                                                      QString& err);

}  // namespace tool
