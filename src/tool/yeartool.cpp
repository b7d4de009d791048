/*
 * Saves an accounting year to another folder and brings a saved one back. Both commands check the
 * call first, then take the lock on the folder that holds the live year, and only then let the
 * years layer copy or convert the files. Taking the lock also finishes changes that an earlier run
 * left half done, so the work starts from whole years. File names go to out for the caller, all
 * messages to err.
 */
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
#include "tool/commandline.h"

namespace tool {

namespace {

// The one file of the call and the folder of its option (--to, --into); throws BadCall.
struct Call {
  QString file;
  QString folder;
};

// A missing file or option gives the usage error; a folder that util::folderProblem objects to
// gives a BadCall with its reason. An empty reason means there is no objection.
Call fileAndFolder(const CommandLine& line, const QString& option) {
  const Call call{line.file(), line.value(option)};
  if (call.file.isEmpty() || call.folder.isEmpty()) throw line.usageError();
  if (const std::string why = util::folderProblem(call.folder.toStdString()); !why.empty())
    throw BadCall(QStringLiteral("Den Ordner %1 %2.").arg(call.folder, QString::fromStdString(why)));
  return call;
}

// One line for each text the prompter collected, in the prompter's order; empty if there was none.
QString messages(const util::ScriptedPrompter& prompter) {
  QString text;
  for (const QString& message : prompter.texts()) text += QStringLiteral("kolvtool: ") + message + u'\n';
  return text;
}

// The absolute folder of a file with a slash at its end, the form in which the folders are handed
// on here.
std::string folderOf(const QString& path) {
  return QDir(QFileInfo(path).absolutePath()).absolutePath().toStdString() + "/";
}

}  // namespace

// Returns null, with the message in err, if another holder has the folder. Otherwise the caller
// gets the lock and has to keep it until its work on the folder is done. A lock that is neither
// taken nor held is returned as well, so a pointer that isn't null doesn't prove that the folder
// is locked.
std::unique_ptr<util::DataFolderLock> lockForWriting(const std::string& dataFolder, const QString& holder,
                                                      QString& err) {
  auto lock = std::make_unique<util::DataFolderLock>(dataFolder, holder.toStdString());
  if (lock->state() == util::DataFolderLock::State::Taken) {
    err += QStringLiteral("kolvtool: ") + lock->takenMessage() + u'\n';
    return nullptr;
  }
  // A folder nobody can write has no other writer either; what it refuses, the command reports.
  if (lock->held()) {
    // Done only under a held lock: without it the unfinished change could be one that another run
    // is still working on.
    const std::string finished = years::leftoversMessage(years::finishInterruptedChanges(dataFolder));
    if (!finished.empty()) err += QStringLiteral("kolvtool: ") + QString::fromStdString(finished) + u'\n';
  }
  return lock;
}

QString yearUsage() {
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
  static const Syntax syntax{
      {{"into"}}, 1, QStringLiteral("kolvtool restore SICHERUNG.dbf --into DATENORDNER"), yearUsage};
  return runCommand(args, syntax, out, err, [&](const CommandLine& line) {
    const Call call = fileAndFolder(line, QStringLiteral("into"));
    // Checked before the lock is taken, so that a wrong file name leaves the data folder
    // untouched.
    if (const std::string why = util::fileProblem(call.file.toStdString()); !why.empty())
      throw BadCall(QStringLiteral("Die Datei %1 %2.").arg(call.file, QString::fromStdString(why)));
    util::ScriptedPrompter prompter;
    const std::string dataFolder = QDir(call.folder).absolutePath().toStdString() + "/";
    const auto lock = lockForWriting(dataFolder, QStringLiteral("kolvtool restore"), err);
    // An occupied folder is a failure with a message, not a bad call, hence 1.
    if (!lock) return 1;
    const years::RestoreResult result =
        years::restoreYear(dataFolder, QFileInfo(call.file).absoluteFilePath().toStdString(), prompter);
    // Comes before the outcome is looked at, so that the messages of a refused or failed restore
    // are shown too.
    err += messages(prompter);
    switch (result.outcome) {
      case years::RestoreResult::Outcome::Restored:
      case years::RestoreResult::Outcome::Converted:
        // The name comes from the result, as the year may have been given another number than the
        // backup's.
        out += QString::fromStdString(result.journalName) + u'\n';
        return 0;
      case years::RestoreResult::Outcome::Refused:
        // A refusal counts as a bad file, while Failed leaves the switch and ends in 1.
        return 2;
      case years::RestoreResult::Outcome::Failed:
        break;
    }
    return 1;
  });
}

int runBackupCommand(const QStringList& args, QString& out, QString& err) {
  static const Syntax syntax{
      {{"to"}}, 1, QStringLiteral("kolvtool backup JOURNAL.dbf --to ORDNER"), yearUsage};
  return runCommand(args, syntax, out, err, [&](const CommandLine& line) {
    const Call call = fileAndFolder(line, QStringLiteral("to"));
    const std::string name = QFileInfo(call.file).fileName().toStdString();
    // Tests the name alone, before the disk is asked for the file, because the plan's name is
    // derived from it.
    if (!years::isYearJournalName(name))
      throw BadCall(
          QStringLiteral("%1 ist keine Journaldatei eines Rechnungsjahres (kr + Jahr + Nummer + .dbf).")
              .arg(call.file));
    if (const std::string why = util::fileProblem(call.file.toStdString()); !why.empty())
      throw BadCall(QStringLiteral("Die Datei %1 %2.").arg(call.file, QString::fromStdString(why)));
    // The folder of the year is locked, not the target of the backup.
    const std::string source = folderOf(call.file);
    // A backup taken while another run changes the year would save a half-changed year.
    const auto lock = lockForWriting(source, QStringLiteral("kolvtool backup"), err);
    if (!lock) return 1;
    // Takes the plan's name as resolved on disk, which may differ in case from the derived one,
    // and keeps just the file name, since saveYearTo gets the folder separately.
    const std::string plan =
        QFileInfo(QString::fromStdString(dbase::resolveCaseInsensitive(source, data::planFileFor(name))))
            .fileName()
            .toStdString();
    try {
      years::saveYearTo(source, name, plan, QDir(call.folder).absolutePath().toStdString());
    } catch (const years::Error& e) {
      err += QStringLiteral("kolvtool: ") + QString::fromUtf8(e.what()) + u'\n';
      // A failed write is no bad call.
      const bool failed = e.code() == years::ErrorCode::Io || e.code() == years::ErrorCode::Locked;
      return failed ? 1 : 2;
    } catch (const std::exception& e) {
      // Any other exception counts as a failed run, not as a bad call.
      err += QStringLiteral("kolvtool: ") + QString::fromUtf8(e.what()) + u'\n';
      return 1;
    }
    // The journal's name and then the plan's, one on each line; the success message goes to err so
    // that out holds nothing but the names.
    out += QString::fromStdString(name) + u'\n' + QString::fromStdString(plan) + u'\n';
    err += QStringLiteral("kolvtool: Die Rechnungsdatei wurde erfolgreich gespeichert\n");
    return 0;
  });
}

}  // namespace tool
