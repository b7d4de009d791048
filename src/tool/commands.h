#pragma once

#include <QString>
#include <QStringList>
#include <span>

namespace tool {

// A command's function: args from the command's name on; what it prints goes to out (results,
// help) and err (messages, "kolvtool: " before each); the result is the exit code (0 done,
// 1 failed with a message, 2 bad call: options, files).
using CommandFunction = int (*)(const QStringList& args, QString& out, QString& err);

// One command of kolvtool. Adding a command: its run…Command function and usage text in a file
// of this folder (reading its call with CommandLine), and its row in commands.cpp.
struct Command {
  const char* name;
  CommandFunction run;
  QString (*usage)();  // several commands may share one text
  bool paints = false;  // draws pages (PDF): needs the GUI application with its fonts
};

// Every command, in the order of the help.
std::span<const Command> commands();

// kolvtool with its arguments (without the program name): the command the first one names, or
// with --help the usage of all.
int runKolvtool(const QStringList& args, QString& out, QString& err);

// Whether the call (without the program name) draws pages and so needs the GUI application; all
// else runs on the core application, which starts in a fraction of the time.
bool callPaints(const QStringList& args);

}  // namespace tool
