#pragma once

#include <QString>
#include <QStringList>

namespace bankimport {

// `kolvtool import JOURNAL.dbf --statement FILE [--cash CODE] [--default-account CODE] [--dry-run]`:
// a bank statement (camt, ZIP of several, CSV export) into the year's journal. args start with the
// command's name; out takes the proposals or what was appended, err the messages; the result is
// the exit code (0 done, 1 refused with nothing appended, 2 bad call).
int runImportCommand(const QStringList& args, QString& out, QString& err);
QString importToolUsage();

}  // namespace bankimport
