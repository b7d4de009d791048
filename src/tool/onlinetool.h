#pragma once

#include <QString>
#include <QStringList>

namespace tool {

// The command-line side of the upload and the update check (kolvtool upload, update-check):
// args start with the command's name; out and err take UTF-8 text; the result is the exit code
// (0 done, 1 failed with a message, 2 bad options or files). The installation settings come from
// kolv-server.ini beside kolvtool unless --server-settings names another file.
int runUploadCommand(const QStringList& args, QString& out, QString& err);
int runUpdateCheckCommand(const QStringList& args, QString& out, QString& err);
// The usage of both commands.
QString onlineUsage();

}  // namespace tool
