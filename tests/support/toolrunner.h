#pragma once

#include <QString>
#include <QStringList>

namespace testsupport {

// What one run of a command-line program or command left: its exit code and its two streams.
struct ToolRun {
  int code = -1;
  QString out;
  QString err;
  bool crashed = false;  // ended by a signal: code means nothing then
};

// Runs a program with its arguments and waits for its end; the streams read as UTF-8.
ToolRun runProgram(const QString& program, const QStringList& args);

// A command of kolvtool called in this process, as kolvtool's main calls it.
ToolRun runCommand(int (*command)(const QStringList& args, QString& out, QString& err),
                   const QStringList& args);

// kolvtool of this build, as a process; KOLVTOOL is defined for every test folder.
#ifdef KOLVTOOL
inline ToolRun kolvtool(const QStringList& args) { return runProgram(QStringLiteral(KOLVTOOL), args); }
#endif

// The pages of a PDF as `pdftotext -layout` gives them.
QStringList pdfPages(const QString& pdf);

}  // namespace testsupport
