#pragma once

#include <QCommandLineParser>
#include <QString>
#include <QStringList>
#include <stdexcept>
#include <vector>

namespace tool {

// A call the tool refuses, with its German message; the command ends with exit code 2.
class BadCall : public std::runtime_error {
 public:
  explicit BadCall(const QString& message) : std::runtime_error(message.toStdString()) {}
  QString message() const { return QString::fromUtf8(what()); }
};

// An option of a command, named without its dashes: with a value (--pdf FILE) or a flag (--detail).
struct Option {
  const char* name;
  bool takesValue = true;
};

// How a command is called: its options, how many files it takes at most, the call named in the
// messages ("kolvtool backup JOURNAL.dbf --to ORDNER") and its text for --help.
struct Syntax {
  std::vector<Option> options;
  qsizetype maxFiles = 1;
  QString call;
  QString (*usage)() = nullptr;
};

// A command's arguments as QCommandLineParser reads them: options anywhere, as --name VALUE,
// --name=VALUE or -name VALUE, the files in between; -h and --help ask for the usage.
class CommandLine {
 public:
  // args from the command's name on. Throws BadCall for an unknown option, a missing value, a
  // value after a flag and files beyond the syntax's number, unless the usage was asked for.
  CommandLine(const QStringList& args, const Syntax& syntax);

  bool helpAsked() const { return help_; }
  // An option the syntax does not have is never set.
  bool isSet(const QString& name) const { return known(name) && parser_.isSet(name); }
  // The value of an option given once or more: the last one.
  QString value(const QString& name) const { return known(name) ? parser_.value(name) : QString(); }
  QStringList values(const QString& name) const { return known(name) ? parser_.values(name) : QStringList(); }
  const QStringList& files() const { return files_; }
  // File i, or nothing.
  QString file(qsizetype i = 0) const { return i < files_.size() ? files_[i] : QString(); }
  // "Aufruf: …" with the command's call, for a call the command cannot use.
  BadCall usageError() const;

 private:
  bool known(const QString& name) const { return names_.contains(name); }

  QCommandLineParser parser_;
  QStringList names_;
  QString call_;
  QStringList files_;
  bool help_ = false;
};

// The frame of every kolvtool command: reads args by syntax, then runs body(line). --help puts the
// usage into out (exit code 0); a BadCall, from the reading or from body, puts "kolvtool: MESSAGE"
// into err (exit code 2); otherwise the exit code is body's.
template <class Body>
int runCommand(const QStringList& args, const Syntax& syntax, QString& out, QString& err, Body body) {
  try {
    const CommandLine line(args, syntax);
    if (line.helpAsked()) {
      out += syntax.usage();
      return 0;
    }
    return body(line);
  } catch (const BadCall& refused) {
    err += QStringLiteral("kolvtool: ") + refused.message() + u'\n';
    return 2;
  }
}

}  // namespace tool
