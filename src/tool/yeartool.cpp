#include "tool/yeartool.h"

#include <QDir>
#include <QFileInfo>

#include "core/data/cp1252.h"
#include "core/data/yearfiles.h"
#include "core/util/datafolder.h"
#include "core/util/scriptedprompter.h"
#include "core/years/error.h"
#include "core/years/folderchange.h"
#include "core/years/yearbackup.h"
#include "dbase/paths.h"

namespace years {

namespace {

struct Options {
  QString file;    // the journal or backup journal
  QString folder;  // --into or --to
};

// COMMAND FILE --option FOLDER, in any order of file and option.
std::optional<Options> parse(const QStringList& args, const QString& option, const QString& call,
                             QString& err) {
  Options o;
  for (int i = 1; i < args.size(); ++i) {
    const QString& a = args[i];
    if (a == option) {
      if (i + 1 >= args.size()) {
        err += QStringLiteral("kolvtool: %1 braucht einen Ordner.\n").arg(option);
        return std::nullopt;
      }
      o.folder = args[++i];
    } else if (a.startsWith(QLatin1String("--"))) {
      err += QStringLiteral("kolvtool: Unbekannte Option \"%1\". Aufruf: %2\n").arg(a, call);
      return std::nullopt;
    } else if (o.file.isEmpty()) {
      o.file = a;
    } else {
      err += QStringLiteral("kolvtool: Zu viele Dateien: \"%1\". Aufruf: %2\n").arg(a, call);
      return std::nullopt;
    }
  }
  if (o.file.isEmpty() || o.folder.isEmpty()) {
    err += QStringLiteral("kolvtool: Aufruf: %1\n").arg(call);
    return std::nullopt;
  }
  if (const std::string why = util::folderProblem(o.folder.toStdString()); !why.empty()) {
    err += QStringLiteral("kolvtool: Den Ordner %1 %2.\n").arg(o.folder, QString::fromStdString(why));
    return std::nullopt;
  }
  return o;
}

QString messages(const util::ScriptedPrompter& prompter) {
  QString text;
  for (const QString& message : prompter.texts()) text += QStringLiteral("kolvtool: ") + message + u'\n';
  return text;
}

std::string folderOf(const QString& path) {
  return QDir(QFileInfo(path).absolutePath()).absolutePath().toStdString() + "/";
}

}  // namespace

std::unique_ptr<util::DataFolderLock> lockForWriting(const std::string& datenpfad, const QString& holder,
                                                      QString& err) {
  auto lock = std::make_unique<util::DataFolderLock>(datenpfad, holder.toStdString());
  if (lock->state() == util::DataFolderLock::State::Taken) {
    err += QStringLiteral("kolvtool: ") + lock->takenMessage() + u'\n';
    return nullptr;
  }
  // A folder nobody can write has no other writer either; what it refuses, the command reports.
  if (lock->held()) {
    const std::string finished = leftoversMessage(finishInterruptedChanges(datenpfad));
    if (!finished.empty()) err += QStringLiteral("kolvtool: ") + QString::fromStdString(finished) + u'\n';
  }
  return lock;
}

QString yearToolUsage() {
  return QString::fromUtf8(
      "Aufruf: kolvtool backup JOURNAL.dbf --to ORDNER\n"
      "  Sichert das Rechnungsjahr (die Journaldatei und ihren Kontenplan, das kw-Gegenstück im selben\n"
      "  Ordner) unter ihren Namen in ORDNER; eine ältere Sicherung des Jahres dort wird ersetzt.\n"
      "  ORDNER darf nicht der Ordner des Jahres sein.\n"
      "Aufruf: kolvtool restore SICHERUNG.dbf --into DATENORDNER\n"
      "  Holt ein gesichertes Rechnungsjahr (kr + Jahr + Nummer + .dbf und sein kw-Gegenstück) in den\n"
      "  Datenordner zurück; ist der Name dort vergeben, bekommt es die nächste freie Nummer des Jahres.\n"
      "  Sicherungen des Vorgängerprogramms werden umgewandelt (Lire in Euro). Die Sicherung wird nur\n"
      "  gelesen. Gibt den Namen der Journaldatei im Datenordner aus.\n");
}

int runRestoreCommand(const QStringList& args, QString& out, QString& err) {
  const QString call = QStringLiteral("kolvtool restore SICHERUNG.dbf --into DATENORDNER");
  const std::optional<Options> o = parse(args, QStringLiteral("--into"), call, err);
  if (!o) return 2;
  if (const std::string why = util::fileProblem(o->file.toStdString()); !why.empty()) {
    err += QStringLiteral("kolvtool: Die Datei %1 %2.\n").arg(o->file, QString::fromStdString(why));
    return 2;
  }
  util::ScriptedPrompter prompter;
  const std::string datenpfad = QDir(o->folder).absolutePath().toStdString() + "/";
  const auto lock = lockForWriting(datenpfad, QStringLiteral("kolvtool restore"), err);
  if (!lock) return 1;
  const RestoreResult result =
      restoreYear(datenpfad, QFileInfo(o->file).absoluteFilePath().toStdString(), prompter);
  err += messages(prompter);
  switch (result.outcome) {
    case RestoreResult::Outcome::Restored:
    case RestoreResult::Outcome::Converted:
      out += QString::fromStdString(result.journalName) + u'\n';
      return 0;
    case RestoreResult::Outcome::Refused:
      return 2;
    case RestoreResult::Outcome::Failed:
      break;
  }
  return 1;
}

int runBackupCommand(const QStringList& args, QString& out, QString& err) {
  const QString call = QStringLiteral("kolvtool backup JOURNAL.dbf --to ORDNER");
  const std::optional<Options> o = parse(args, QStringLiteral("--to"), call, err);
  if (!o) return 2;
  const std::string name = QFileInfo(o->file).fileName().toStdString();
  if (!isYearJournalName(name)) {
    err += QStringLiteral(
               "kolvtool: %1 ist keine Journaldatei eines Rechnungsjahres (kr + Jahr + Nummer + .dbf).\n")
               .arg(o->file);
    return 2;
  }
  if (const std::string why = util::fileProblem(o->file.toStdString()); !why.empty()) {
    err += QStringLiteral("kolvtool: Die Datei %1 %2.\n").arg(o->file, QString::fromStdString(why));
    return 2;
  }
  const std::string source = folderOf(o->file);
  // A backup taken while another run changes the year would save a half-changed year.
  const auto lock = lockForWriting(source, QStringLiteral("kolvtool backup"), err);
  if (!lock) return 1;
  const std::string plan =
      QFileInfo(QString::fromStdString(dbase::resolveCaseInsensitive(source, data::planFileFor(name))))
          .fileName()
          .toStdString();
  try {
    saveYearTo(source, name, plan, QDir(o->folder).absolutePath().toStdString());
  } catch (const Error& e) {
    err += QStringLiteral("kolvtool: ") + QString::fromUtf8(e.what()) + u'\n';
    return 2;
  } catch (const std::exception& e) {
    err += QStringLiteral("kolvtool: ") + QString::fromUtf8(e.what()) + u'\n';
    return 1;
  }
  out += QString::fromStdString(name) + u'\n' + QString::fromStdString(plan) + u'\n';
  err += QStringLiteral("kolvtool: Die Rechnungsdatei wurde erfolgreich gespeichert\n");
  return 0;
}

}  // namespace years
