/*
 * Runs programs as child processes or commands as plain calls, and gives both back as the same
 * ToolRun, so tests check them alike.
 */
#include "support/toolrunner.h"

#include <QProcess>

namespace testsupport {

// A program that does not start leaves code at -1, with the reason in err.
ToolRun runProgram(const QString& program, const QStringList& args) {
  QProcess process;
  process.start(program, args);
  ToolRun run;
  if (!process.waitForStarted()) {
    run.err = program + QStringLiteral(" does not start: ") + process.errorString();
    return run;
  }
  // A bound for a program that hangs, not a measure: the run fails then instead of the test run.
  if (!process.waitForFinished(300000)) {
    process.kill();
    // Waits for the killed process to end, so that exitStatus below reports a crash.
    process.waitForFinished();
  }
  run.crashed = process.exitStatus() != QProcess::NormalExit;
  run.code = process.exitCode();
  run.out = QString::fromUtf8(process.readAllStandardOutput());
  run.err = QString::fromUtf8(process.readAllStandardError());
  return run;
}

ToolRun runCommand(int (*command)(const QStringList& args, QString& out, QString& err),
                   const QStringList& args) {
  ToolRun run;
  run.code = command(args, run.out, run.err);
  return run;
}

// The last page also ends in a form feed; skipping empty parts drops the piece after it, but also
// a page without any output.
QStringList pdfPages(const QString& pdf) {
  return runProgram(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")})
      .out.split(u'\f', Qt::SkipEmptyParts);
}

}  // namespace testsupport
