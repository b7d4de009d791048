#pragma once

#include <QString>
#include <QStringList>

namespace tool {

// `kolvtool statement JOURNAL.dbf [--form all|1|2|3|4] --pdf OUT.pdf [--plan PLAN.dbf]`: the
// annual statement as PDF. Arguments from the command's name on: 0 done, 2 bad options or files.
// Help goes to out, messages to err.
int runStatementCommand(const QStringList& args, QString& out, QString& err);
// `kolvtool xlsx JOURNAL.dbf --out FILE.xlsx [--plan PLAN.dbf]`: the export's workbook.
int runWorkbookCommand(const QStringList& args, QString& out, QString& err);
// The usage of both commands.
QString statementUsage();

}  // namespace tool
