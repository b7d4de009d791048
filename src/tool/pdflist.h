#pragma once

#include <QString>
#include <QStringList>

#include "tool/tooloptions.h"

namespace tool {

// Prints the list the options name to their PDF file through the printer surface; returns a
// notice for the user (no account chosen) or nothing.
// Throws BadCall, print::Error, data::Error or dbase::Error with a German message.
QString printListToPdf(const ListOptions& options);

// `kolvtool list`: args from the command's name on; 0 done, 2 bad options or files.
int runListCommand(const QStringList& args, QString& out, QString& err);

}  // namespace tool
