#pragma once

#include <QString>
#include <QStringList>

#include "tool/tooloptions.h"

namespace print {

// Prints the list the options name to their PDF file through the printer surface; returns a
// notice for the user (no account chosen) or nothing.
// Throws print::Error, data::Error or dbase::Error with a German message.
QString printListToPdf(const ListOptions& options);

// `kolvtool` with its arguments (without the program name): 0 done, 2 bad options or files.
// What the tool prints goes to out (help) and err (messages).
int runTool(const QStringList& args, QString& out, QString& err);

}  // namespace print
