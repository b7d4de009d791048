#include "tool/closingtool.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <optional>

#include "core/data/amount.h"
#include "core/data/cp1252.h"
#include "core/data/error.h"
#include "core/data/yearfiles.h"
#include "core/statement/balance.h"
#include "core/statement/error.h"
#include "core/util/datafolder.h"
#include "core/util/programvalues.h"
#include "core/util/scriptedprompter.h"
#include "core/years/yearclosing.h"
#include "dbase/error.h"
#include "tool/yeartool.h"

namespace statement {

namespace {

// A year journal named kr + year + sequence number + .dbf, in any case of letters.
struct YearFile {
  std::string folder;  // with trailing '/'
  std::string name;
  years::YearLine line;
};

std::optional<YearFile> yearFile(const QString& path, QString& err) {
  const QFileInfo info(path);
  static const QRegularExpression pattern(QStringLiteral("^kr(\\d{4})(\\d{2})\\.dbf$"),
                                          QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch match = pattern.match(info.fileName());
  if (!match.hasMatch()) {
    err += QStringLiteral(
               "kolvtool: %1 ist keine Journaldatei eines Rechnungsjahres (kr + Jahr + Nummer + .dbf).\n")
               .arg(path);
    return std::nullopt;
  }
  if (const std::string why = util::fileProblem(path.toStdString()); !why.empty()) {
    err += QStringLiteral("kolvtool: Die Datei %1 %2.\n").arg(path, QString::fromStdString(why));
    return std::nullopt;
  }
  const std::string label =
      (match.captured(1) + u'-' + match.captured(2) + QStringLiteral(" | ")).toStdString();
  return YearFile{QDir(info.absolutePath()).absolutePath().toStdString() + "/", info.fileName().toStdString(),
                  years::YearLine{label}};
}

// What the closing said through its prompter, as lines for standard error.
QString shownMessages(const util::ScriptedPrompter& prompter) {
  QString text;
  for (const QString& message : prompter.texts()) text += QStringLiteral("kolvtool: ") + message + u'\n';
  return text;
}

util::ProgramValues valuesIn(const std::string& folder) {
  util::ProgramValues values;
  values.datenpfad = folder;
  values.programmordner = folder;
  return values;
}

int finish(const years::CarryResult& result, const util::ScriptedPrompter& prompter, QString& out,
           QString& err) {
  err += shownMessages(prompter);
  if (result.outcome != years::CarryResult::Outcome::Done) return 1;
  out += QFileInfo(QString::fromStdString(result.targetJournal)).fileName() + u'\n';
  return 0;
}

template <class Run>
int guarded(QString& err, Run run) {
  try {
    return run();
  } catch (const std::exception& e) {
    err += QStringLiteral("kolvtool: ") + QString::fromUtf8(e.what()) + u'\n';
    return 1;
  }
}

}  // namespace

QString closingToolUsage() {
  return QString::fromUtf8(
      "Aufruf: kolvtool balance JOURNAL.dbf\n"
      "  Vermögensstand: je Zeile Text, Stand 1. Jänner und Stand 31. Dezember, durch Tabulatoren getrennt.\n"
      "Aufruf: kolvtool close JOURNAL.dbf\n"
      "  Schließt das Jahr ab und eröffnet das folgende mit den Überträgen; gibt die neue Journaldatei aus.\n"
      "Aufruf: kolvtool carry --update ZIEL.dbf\n"
      "  Berechnet den Übertrag in ZIEL neu, aus dem Jahr, das seine Eröffnungsbuchungen nennen.\n"
      "Aufruf: kolvtool carry --source QUELLE.dbf --target ZIEL.dbf\n"
      "  Überträgt die Schlussstände von QUELLE als Eröffnungsbuchungen nach ZIEL.\n"
      "Der Kontenplan ist jeweils das kw-Gegenstück im selben Ordner. Vor jeder Änderung eines\n"
      "bestehenden Jahres kommt eine Kopie nach sicherung/.\n");
}

int runBalanceCommand(const QStringList& args, QString& out, QString& err) {
  if (args.size() != 2) {
    err += QStringLiteral("kolvtool: Aufruf: kolvtool balance JOURNAL.dbf\n");
    return 2;
  }
  const std::optional<YearFile> file = yearFile(args[1], err);
  if (!file) return 2;
  return guarded(err, [&] {
    const Balance balance =
        computeBalance(file->folder + file->name, file->folder + data::planFileFor(file->name));
    for (const BalanceRow& row : balanceWindowRows(balance)) {
      if (row.text.empty() && !row.opening && !row.closing) continue;  // spacer
      const auto cell = [](const std::optional<int64_t>& cents) {
        return cents ? data::formatAmount(*cents) : QString();
      };
      out += data::fromCp1252(row.text) + u'\t' + cell(row.opening) + u'\t' + cell(row.closing) + u'\n';
    }
    return 0;
  });
}

int runCloseCommand(const QStringList& args, QString& out, QString& err) {
  if (args.size() != 2) {
    err += QStringLiteral("kolvtool: Aufruf: kolvtool close JOURNAL.dbf\n");
    return 2;
  }
  const std::optional<YearFile> file = yearFile(args[1], err);
  if (!file) return 2;
  const auto lock = years::lockForWriting(file->folder, QStringLiteral("kolvtool close"), err);
  if (!lock) return 1;
  return guarded(err, [&] {
    util::ScriptedPrompter prompter;
    const years::CarryResult result =
        years::closeYearAndOpenNext(valuesIn(file->folder), file->line, prompter);
    return finish(result, prompter, out, err);
  });
}

int runCarryCommand(const QStringList& args, QString& out, QString& err) {
  const bool update = args.size() == 3 && args[1] == QLatin1String("--update");
  const bool into =
      args.size() == 5 && args[1] == QLatin1String("--source") && args[3] == QLatin1String("--target");
  if (!update && !into) {
    err += QStringLiteral(
        "kolvtool: Aufruf: kolvtool carry --update ZIEL.dbf oder kolvtool carry --source QUELLE.dbf --target "
        "ZIEL.dbf\n");
    return 2;
  }
  const std::optional<YearFile> target = yearFile(args[update ? 2 : 4], err);
  const std::optional<YearFile> source = into ? yearFile(args[2], err) : std::nullopt;
  if (!target || (into && !source)) return 2;
  if (into && source->folder != target->folder) {
    err += QStringLiteral("kolvtool: Quelle und Ziel müssen im selben Datenordner liegen.\n");
    return 2;
  }
  const auto lock = years::lockForWriting(target->folder, QStringLiteral("kolvtool carry"), err);
  if (!lock) return 1;
  return guarded(err, [&] {
    util::ScriptedPrompter prompter;
    const util::ProgramValues values = valuesIn(target->folder);
    if (into)
      return finish(years::carryIntoYear(values, source->line, target->line, prompter), prompter, out, err);
    const years::UpdateCheck check = years::checkCarryForward(values, target->line, prompter);
    if (check.result == years::UpdateCheck::Result::ChooseSource) {
      err += QStringLiteral(
                 "kolvtool: %1 hat noch keine Eröffnungsbuchungen; geben Sie die Quelle mit --source an.\n")
                 .arg(QString::fromStdString(target->name));
      return 1;
    }
    if (check.result != years::UpdateCheck::Result::UpdateFromSource) {
      err += shownMessages(prompter);
      return 1;
    }
    return finish(years::updateCarryForward(values, target->line, check.sourceJournal, prompter), prompter,
                  out, err);
  });
}

}  // namespace statement
