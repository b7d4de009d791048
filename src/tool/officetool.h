#pragma once

#include <QString>
#include <QStringList>

namespace office {

// `kolvtool office FOLDER --out UEBERSICHT.xlsx [--year YYYY] [--pdf UEBERSICHT.pdf]`: the
// overview of every upload in the office's folder and its findings. Arguments from the command's
// name on: 0 done (findings or not), 2 bad options, folder or output. Help and the closing count
// go to out, messages to err; the progress goes to standard error while the uploads are read.
int runOfficeCommand(const QStringList& args, QString& out, QString& err);
// The part of `kolvtool --help` about the command.
QString officeToolUsage();

}  // namespace office
