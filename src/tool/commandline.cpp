#include "tool/commandline.h"

namespace tool {

namespace {

// An option's name as the parser sees it in an argument: without its dashes and its "=value".
QString optionName(const QString& argument) {
  const qsizetype dashes = argument.startsWith(QLatin1String("--")) ? 2 : 1;
  return argument.mid(dashes).section(u'=', 0, 0);
}

bool isOption(const QString& argument) { return argument.size() > 1 && argument.startsWith(u'-'); }

// The arguments before a "--", after which everything is a file.
QStringList optionPart(const QStringList& args) {
  const qsizetype end = args.indexOf(QStringLiteral("--"), 1);
  return end < 0 ? args.mid(1) : args.mid(1, end - 1);
}

}  // namespace

CommandLine::CommandLine(const QStringList& args, const Syntax& syntax) : call_(syntax.call) {
  // Messages name -x as given; a word after one dash is one option, as with two.
  parser_.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  parser_.addOption(QCommandLineOption(QStringList{QStringLiteral("h"), QStringLiteral("help")}));
  for (const Option& option : syntax.options) {
    const QString name = QString::fromLatin1(option.name);
    names_ << name;
    parser_.addOption(option.takesValue ? QCommandLineOption(name, QString(), name.toUpper())
                                        : QCommandLineOption(name));
  }
  // The parser skips the first argument, here the command's name.
  const bool parsed = parser_.parse(args);
  help_ = parser_.isSet(QStringLiteral("help"));
  if (help_) return;
  const auto refuse = [this](const QString& message) {
    return BadCall(message + QStringLiteral(" Aufruf: ") + call_);
  };
  const QStringList options = optionPart(args);
  if (!parser_.unknownOptionNames().isEmpty()) {
    const QString unknown = parser_.unknownOptionNames().first();
    QString given = QStringLiteral("--") + unknown;
    for (const QString& a : options)
      if (isOption(a) && optionName(a) == unknown) {
        given = a;
        break;
      }
    throw refuse(QStringLiteral("Unbekannte Option \"%1\".").arg(given));
  }
  if (!parsed) {
    // A known option without its value can only be the last argument; otherwise a flag was
    // given a value.
    const QString last = options.isEmpty() ? QString() : options.last();
    if (isOption(last) && !last.contains(u'='))
      throw refuse(QStringLiteral("%1 braucht einen Wert.").arg(last));
    for (const QString& a : options)
      if (isOption(a) && a.contains(u'=')) {
        const QString name = a.section(u'=', 0, 0);
        for (const Option& option : syntax.options)
          if (!option.takesValue && optionName(name) == QLatin1String(option.name))
            throw refuse(QStringLiteral("%1 nimmt keinen Wert.").arg(name));
      }
    throw refuse(parser_.errorText());
  }
  files_ = parser_.positionalArguments();
  if (files_.size() > syntax.maxFiles)
    throw refuse(syntax.maxFiles == 0
                     ? QStringLiteral("Unerwartete Angabe \"%1\".").arg(files_.first())
                     : QStringLiteral("Zu viele Dateien: \"%1\".").arg(files_.at(syntax.maxFiles)));
}

BadCall CommandLine::usageError() const { return BadCall(QStringLiteral("Aufruf: ") + call_); }

}  // namespace tool
