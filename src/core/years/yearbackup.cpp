#include "core/years/yearbackup.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "core/data/accountcode.h"
#include "core/data/cp1252.h"
#include "core/data/indexrebuild.h"
#include "core/data/journaltable.h"
#include "core/data/plantable.h"
#include "core/data/yearfiles.h"
#include "core/years/backupkeeper.h"
#include "core/years/error.h"
#include "core/years/predecessorimport.h"
#include "core/years/yearlist.h"
#include "dbase/paths.h"
#include "dbase/table.h"

namespace years {

namespace fs = std::filesystem;

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

QString text(std::string_view cp1252) { return data::fromCp1252(cp1252); }
QString upper(std::string_view cp1252) { return data::fromCp1252(data::upperCp1252(cp1252)); }

// The four files a pair's stem stands for in a folder.
std::vector<std::string> pairFiles(const std::string& folder, const std::string& digits) {
  std::vector<std::string> files;
  for (const char* prefix : {"kr", "kw"}) {
    for (const char* extension : {".dbf", ".mdx"})
      files.push_back(dbase::resolveCaseInsensitive(folder, prefix + digits + extension));
  }
  return files;
}

bool anyExists(const std::vector<std::string>& files) {
  return std::any_of(files.begin(), files.end(), [](const std::string& f) { return dbase::fileExists(f); });
}

void removeFiles(const std::vector<std::string>& files) {
  for (const std::string& f : files) {
    std::error_code ignored;
    fs::remove(f, ignored);
  }
}

// Opens a table of a backup only to read it; its index is never looked for.
std::shared_ptr<dbase::Table> openBackupTable(const std::string& path) {
  return dbase::Table::openWithoutIndex(path, dbase::OpenMode::ReadOnly);
}

std::optional<std::string_view> missingField(const dbase::Table& table,
                                             std::initializer_list<std::string_view> names) {
  for (std::string_view name : names) {
    if (table.fieldIndex(name) < 0) return name;
  }
  return std::nullopt;
}

const QString kNothingRestored = QStringLiteral("Es wurde nichts zurückgeholt.");

}  // namespace

bool isYearJournalName(std::string_view name) {
  if (name.size() != 12) return false;
  if (!data::equalsIgnoreCaseCp1252(name.substr(0, 2), "kr") ||
      !data::equalsIgnoreCaseCp1252(name.substr(8), ".dbf"))
    return false;
  if (!std::all_of(name.begin() + 2, name.begin() + 8, isDigit)) return false;
  return !data::equalsIgnoreCaseCp1252(name, data::kJournalTemplate);
}

bool isSameFolder(const std::string& a, const std::string& b) {
  std::error_code ec;
  const bool same = fs::equivalent(fs::path(a), fs::path(b), ec);
  return !ec && same;
}

QString sameFolderMessage() {
  return QStringLiteral(
      "Sie können die Datei nicht in sich selbst kopieren! Wählen Sie ein anderes Sicherungs-Laufwerk!");
}

void saveYearTo(const std::string& sourceFolder, const std::string& journalName, const std::string& planName,
                const std::string& targetFolder) {
  std::error_code ec;
  if (!fs::is_directory(targetFolder, ec))
    throw Error(ErrorCode::MissingFile, "Der Sicherungsordner " + targetFolder + " ist nicht vorhanden.");
  if (isSameFolder(sourceFolder, targetFolder))
    throw Error(ErrorCode::SameFolder, sameFolderMessage().toStdString());
  const std::vector<std::string> names = {journalName, planName};
  std::vector<std::string> sources;
  for (const std::string& name : names) {
    const std::string path = dbase::resolveCaseInsensitive(sourceFolder, name);
    if (!dbase::fileExists(path))
      throw Error(ErrorCode::MissingFile,
                  "Die Datei " + data::cp1252ToUtf8(data::upperCp1252(name)) + " fehlt.");
    sources.push_back(path);
  }
  std::vector<std::string> temporaries;
  try {
    for (size_t i = 0; i < names.size(); ++i) {
      temporaries.push_back(data::inFolder(targetFolder, "." + names[i] + ".sicherung"));
      dbase::Table::copyWithoutIndex(sources[i], temporaries.back());
    }
  } catch (...) {
    removeFiles(temporaries);
    throw;
  }
  for (size_t i = 0; i < names.size(); ++i) {
    const std::string target = dbase::resolveCaseInsensitive(targetFolder, names[i]);
    fs::rename(temporaries[i], target, ec);
    if (ec) {
      removeFiles(temporaries);
      throw dbase::Error(dbase::ErrorCode::Io,
                         "Die Datei " + target + " kann nicht geschrieben werden: " + ec.message());
    }
    // A backup holds no index; an old one beside it would belong to other rows.
    fs::remove(dbase::resolvePath(dbase::Table::indexPathFor(target)), ec);
  }
}

RestoreResult restoreYear(const std::string& datenpfad, const std::string& backupJournal,
                          util::Prompter& prompter) {
  RestoreResult result;
  const fs::path chosen = fs::absolute(fs::path(backupJournal));
  const std::string b = chosen.filename().string();
  const std::string folder = chosen.parent_path().string() + "/";
  if (!isYearJournalName(b)) {
    prompter.showMessage(QStringLiteral("Die Datei ") + text(b) +
                         QStringLiteral(" ist keine gesicherte Rechnungsdatei: ihr Name lautet KR, Jahr und "
                                        "Nummer, .DBF (zum Beispiel KR202301.DBF). ") +
                         kNothingRestored);
    return result;
  }
  const std::string digits = b.substr(2, 6);
  const std::string journalPath = dbase::resolveCaseInsensitive(folder, b);
  const std::string planPath = dbase::resolveCaseInsensitive(folder, "kw" + digits + ".dbf");
  if (!dbase::fileExists(planPath)) {
    prompter.showMessage(QStringLiteral("Zur Sicherung ") + upper(b) +
                         QStringLiteral(" fehlt ihr Kontenplan ") + upper("kw" + digits + ".dbf") +
                         QStringLiteral(" im selben Ordner. ") + kNothingRestored);
    return result;
  }
  bool currentFormat = false;
  try {
    const auto journal = openBackupTable(journalPath);
    const auto plan = openBackupTable(planPath);
    currentFormat = journal->fieldIndex(data::journal::kEa) >= 0;
    const auto journalGap =
        missingField(*journal, {data::journal::kNummer, data::journal::kText, data::journal::kDatum,
                                data::journal::kCod, data::journal::kEinnahme, data::journal::kAusgabe});
    const auto planGap =
        missingField(*plan, {data::plan::kCod, data::plan::kText, data::plan::kTextH, data::plan::kTextA});
    if (journalGap || planGap) {
      prompter.showMessage(QStringLiteral("Die Datei ") + upper(journalGap ? b : "kw" + digits + ".dbf") +
                           QStringLiteral(" ist keine Rechnungsdatei: das Feld ") +
                           text(journalGap ? *journalGap : *planGap) + QStringLiteral(" fehlt. ") +
                           kNothingRestored);
      return result;
    }
  } catch (const std::exception& e) {
    prompter.showError(QString::fromUtf8(e.what()) + QStringLiteral("\n\n") + kNothingRestored);
    return result;
  }

  // The pair keeps its name unless any file of that name is in the data folder; then it takes
  // the next free sequence number of its year, so that no year's journal or plan is replaced.
  std::string t = "kr" + digits + ".dbf";
  if (anyExists(pairFiles(datenpfad, digits))) {
    const std::string year = digits.substr(0, 4);
    const int sequence = nextSequence(datenpfad, year);
    if (sequence > 99) {
      prompter.showMessage(QStringLiteral("Für das Jahr ") + text(year) +
                           QStringLiteral(" gibt es bereits 99 Rechnungsjahre. ") + kNothingRestored);
      return result;
    }
    t = "kr" + year + data::twoDigits(sequence) + ".dbf";
    prompter.showMessage(QStringLiteral("Die Datei existiert schon! Sie wird nun gespeichert als: ") +
                         upper(t));
  }
  result.journalName = t;
  const std::vector<std::string> written = pairFiles(datenpfad, t.substr(2, 6));
  if (anyExists(written)) {  // another process took the name meanwhile
    prompter.showMessage(QStringLiteral("Die Datei ") + upper(t) + QStringLiteral(" besteht bereits. ") +
                         kNothingRestored);
    return result;
  }
  try {
    if (!currentFormat) {
      prompter.showMessage(QStringLiteral(
          "Die Sicherungsdatei stammt von einer früheren Version! Die Datei wird umgewandelt ... "));
      convertPredecessorBackup(folder, datenpfad, b, t);
      prompter.showMessage(convertedMessage(t));
      result.outcome = RestoreResult::Outcome::Converted;
      return result;
    }
    const std::string newJournal = data::inFolder(datenpfad, t);
    dbase::Table::copyWithoutIndex(journalPath, newJournal);
    dbase::Table::open(newJournal, dbase::OpenMode::Exclusive)->addTags(data::journal::tags());
    const std::string newPlan = data::inFolder(datenpfad, data::planFileFor(t));
    dbase::Table::copyWithoutIndex(planPath, newPlan);
    dbase::Table::open(newPlan, dbase::OpenMode::Exclusive)->addTags(data::plan::tags());
  } catch (const std::exception& e) {
    removeFiles(written);
    prompter.showError(
        QString::fromUtf8(e.what()) +
        QStringLiteral("\n\nDas Zurückholen wurde abgebrochen; die schon geschriebenen Dateien "
                       "wurden wieder entfernt."));
    result.outcome = RestoreResult::Outcome::Failed;
    return result;
  }
  prompter.showMessage(QStringLiteral("Die Rechnungsdatei wurde erfolgreich gespeichert"));
  result.outcome = RestoreResult::Outcome::Restored;
  return result;
}

std::string deleteYear(const std::string& datenpfad, const std::string& journalName) {
  const std::string journal = dbase::resolveCaseInsensitive(datenpfad, journalName);
  const std::string plan = dbase::resolveCaseInsensitive(datenpfad, data::planFileFor(journalName));
  const std::string kept = backupYearPair(datenpfad, journalName);
  if (dbase::fileExists(journal)) dbase::Table::remove(journal);
  if (dbase::fileExists(plan)) {
    try {
      dbase::Table::remove(plan);
    } catch (const std::exception& e) {
      const std::string message =
          std::string(e.what()) + " " +
          putBack(kept, datenpfad, fs::path(journal).filename().string(), "Das Jahr wurde nicht gelöscht.");
      throw Error(ErrorCode::Failed, message);
    }
  }
  return kept;
}

}  // namespace years
