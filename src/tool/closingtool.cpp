/*
 * Runs the balance, close and carry commands on year journals given as paths. Each command reads
 * its call through runCommand, turns the paths into folder, name and year line, and does the work
 * inside guarded. The two commands that write take the folder lock before that work and hold it
 * until they return. A refused call leaves as BadCall with exit code 2; an exception from the work
 * becomes a message and exit code 1.
 */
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
#include "tool/commandline.h"
#include "tool/yeartool.h"

namespace tool {

namespace {

// A year journal named kr + year + sequence number + .dbf, in any case of letters.
struct YearFile {
  std::string folder;  // with trailing '/'
  std::string name;
  years::YearLine line;
};

// Throws BadCall for a name of another form and for a file that is not there.
YearFile yearFile(const QString& path) {
  const QFileInfo info(path);
  // The two groups are the year and the sequence number: "KR202301.DBF" gives "2023" and "01",
  // from which the label "2023-01 | " is built below.
  static const QRegularExpression pattern(QStringLiteral("^kr(\\d{4})(\\d{2})\\.dbf$"),
                                          QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch match = pattern.match(info.fileName());
  if (!match.hasMatch())
    throw BadCall(
        QStringLiteral("%1 ist keine Journaldatei eines Rechnungsjahres (kr + Jahr + Nummer + .dbf).")
            .arg(path));
  // fileProblem returns the reason as text, empty when there is none; the message puts it right
  // after the path.
  if (const std::string why = util::fileProblem(path.toStdString()); !why.empty())
    throw BadCall(QStringLiteral("Die Datei %1 %2.").arg(path, QString::fromStdString(why)));
  const std::string label =
      (match.captured(1) + u'-' + match.captured(2) + QStringLiteral(" | ")).toStdString();
  // The absolute path lets runCarryCommand compare folders that were typed in different forms. The
  // slash at the end is needed because callers simply append a file name.
  return YearFile{QDir(info.absolutePath()).absolutePath().toStdString() + "/", info.fileName().toStdString(),
                  years::YearLine{label}};
}

// What the closing said through its prompter, as lines for standard error.
QString shownMessages(const util::ScriptedPrompter& prompter) {
  QString text;
  for (const QString& message : prompter.texts()) text += QStringLiteral("kolvtool: ") + message + u'\n';
  return text;
}

// Data and program folder are both the journal's folder; the other values keep their defaults.
util::ProgramValues valuesIn(const std::string& folder) {
  util::ProgramValues values;
  values.dataFolder = folder;
  values.programFolder = folder;
  return values;
}

// The prompter's messages go to err after a success too, so out receives nothing but the journal's
// file name, and that only for the outcome Done.
int finish(const years::CarryResult& result, const util::ScriptedPrompter& prompter, QString& out,
           QString& err) {
  err += shownMessages(prompter);
  if (result.outcome != years::CarryResult::Outcome::Done) return 1;
  out += QFileInfo(QString::fromStdString(result.targetJournal)).fileName() + u'\n';
  return 0;
}

// Catches every std::exception, and BadCall is one: a check of the call placed inside run would
// end with 1 instead of 2. The commands therefore resolve their files before they come here.
template <class Run>
int guarded(QString& err, Run run) {
  try {
    return run();
  } catch (const std::exception& e) {
    err += QStringLiteral("kolvtool: ") + QString::fromUtf8(e.what()) + u'\n';
    return 1;
  }
}

// A year's journal as the one file of the call.
YearFile onlyFile(const CommandLine& line) {
  // The syntax limits only the highest number of files, so a call without one has to be refused
  // here.
  if (line.file().isEmpty()) throw line.usageError();
  return yearFile(line.file());
}

}  // namespace

QString closingUsage() {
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
  static const Syntax syntax{{}, 1, QStringLiteral("kolvtool balance JOURNAL.dbf"), closingUsage};
  return runCommand(args, syntax, out, err, [&](const CommandLine& line) {
    const YearFile file = onlyFile(line);
    return guarded(err, [&] {
      const statement::Balance balance =
          statement::computeBalance(file.folder + file.name, file.folder + data::planFileFor(file.name));
      for (const statement::BalanceRow& row : statement::balanceWindowRows(balance)) {
        // Only a row with neither text nor amounts is dropped; one with text alone is printed with
        // two empty cells.
        if (row.text.empty() && !row.opening && !row.closing) continue;  // spacer
        const auto cell = [](const std::optional<int64_t>& cents) {
          // A missing amount gives an empty cell, while a zero is a value and gets formatted. The
          // tabs are written either way, so the columns stay in place.
          return cents ? data::formatAmount(*cents) : QString();
        };
        out += data::fromCp1252(row.text) + u'\t' + cell(row.opening) + u'\t' + cell(row.closing) + u'\n';
      }
      return 0;
    });
  });
}

int runCloseCommand(const QStringList& args, QString& out, QString& err) {
  static const Syntax syntax{{}, 1, QStringLiteral("kolvtool close JOURNAL.dbf"), closingUsage};
  return runCommand(args, syntax, out, err, [&](const CommandLine& line) {
    const YearFile file = onlyFile(line);
    // The lock belongs to this lambda, outside the guarded work, and so is released only after
    // that work has ended or failed.
    const auto lock = lockForWriting(file.folder, QStringLiteral("kolvtool close"), err);
    if (!lock) return 1;
    return guarded(err, [&] {
      util::ScriptedPrompter prompter;
      const years::CarryResult result =
          years::closeYearAndOpenNext(valuesIn(file.folder), file.line, prompter);
      return finish(result, prompter, out, err);
    });
  });
}

int runCarryCommand(const QStringList& args, QString& out, QString& err) {
  // With no bare files allowed, the journals can come only as option values, and CommandLine
  // refuses a stray name.
  static const Syntax syntax{
      {{"update"}, {"source"}, {"target"}},
      0,
      QStringLiteral(
          "kolvtool carry --update ZIEL.dbf oder kolvtool carry --source QUELLE.dbf --target ZIEL.dbf"),
      closingUsage};
  return runCommand(args, syntax, out, err, [&](const CommandLine& line) {
    const bool source = line.isSet(QStringLiteral("source"));
    const bool target = line.isSet(QStringLiteral("target"));
    const bool update = line.isSet(QStringLiteral("update"));
    // Two forms pass: --source with --target makes into true, and --update alone passes the second
    // test. --update together with --target, --source alone, or no option at all ends in the usage
    // error.
    const bool into = source && target && !update;
    if (!into && (!update || source || target)) throw line.usageError();
    const YearFile targetFile =
        yearFile(line.value(into ? QStringLiteral("target") : QStringLiteral("update")));
    // From here on an empty sourceFile stands for the update form.
    const std::optional<YearFile> sourceFile =
        into ? std::optional(yearFile(line.value(QStringLiteral("source")))) : std::nullopt;
    // The calls below get one data folder and a label for each year, without a path, so both years
    // must lie in that folder. This also makes the single lock on the target's folder cover the
    // source.
    if (sourceFile && sourceFile->folder != targetFile.folder)
      throw BadCall(QStringLiteral("Quelle und Ziel müssen im selben Datenordner liegen."));
    const auto lock = lockForWriting(targetFile.folder, QStringLiteral("kolvtool carry"), err);
    if (!lock) return 1;
    return guarded(err, [&] {
      util::ScriptedPrompter prompter;
      const util::ProgramValues values = valuesIn(targetFile.folder);
      if (sourceFile)
        return finish(years::carryIntoYear(values, sourceFile->line, targetFile.line, prompter), prompter,
                      out, err);
      // The check comes before any update and finds the source journal. Only UpdateFromSource
      // leads on to updateCarryForward; ChooseSource gets its own message naming the option to
      // use, and any other result prints what the prompter collected.
      const years::UpdateCheck check = years::checkCarryForward(values, targetFile.line, prompter);
      if (check.result == years::UpdateCheck::Result::ChooseSource) {
        err += QStringLiteral(
                   "kolvtool: %1 hat noch keine Eröffnungsbuchungen; geben Sie die Quelle mit --source an.\n")
                   .arg(QString::fromStdString(targetFile.name));
        return 1;
      }
      if (check.result != years::UpdateCheck::Result::UpdateFromSource) {
        err += shownMessages(prompter);
        return 1;
      }
      return finish(years::updateCarryForward(values, targetFile.line, check.sourceJournal, prompter),
                    prompter, out, err);
    });
  });
}

}  // namespace tool
