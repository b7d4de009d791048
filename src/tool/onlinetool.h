#pragma once

#include <QString>
#include <QStringList>
#include <string>

namespace tool {

// The command-line side of the upload, the update check and the update (kolvtool upload,
// update-check, update): args start with the command's name; out and err take UTF-8 text; the
// result is the exit code (0 done, 1 failed with a message, 2 bad options or files). The
// installation settings come from kolv-server.ini beside kolvtool unless --server-settings names
// another file.
int runUploadCommand(const QStringList& args, QString& out, QString& err);
int runUpdateCheckCommand(const QStringList& args, QString& out, QString& err);
// kolvtool update --program-folder DIR: the program's update without a window and without a
// restart, with the build's key (or publicKey, for tests); the settings of DIR unless
// --server-settings names another file.
int runUpdateCommand(const QStringList& args, QString& out, QString& err);
int runUpdateCommand(const QStringList& args, QString& out, QString& err, const std::string& publicKey);
// The usage of the three commands.
QString onlineUsage();

}  // namespace tool
