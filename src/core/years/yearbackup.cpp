/*
 * Saves a year's journal and plan to another folder, restores such a copy and deletes a pair. All
 * three go through a FolderChange: files are staged or marked for removal, and commit puts the
 * whole change into effect. saveYearTo and restoreYear both put the pair through yearPairProblem
 * before writing. saveYearTo and deleteYear report failure by exceptions, while restoreYear
 * answers with messages and a RestoreResult.
 */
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
#include "core/years/folderchange.h"
#include "core/years/predecessorimport.h"
#include "core/years/yearlist.h"
#include "dbase/paths.h"
#include "dbase/table.h"

namespace years {

namespace fs = std::filesystem;

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

QString upper(std::string_view cp1252) { return data::fromCp1252(data::upperCp1252(cp1252)); }

// The four files a pair's stem stands for in a folder.
std::vector<std::string> pairFiles(const std::string& folder, const std::string& digits) {
  // Index files count as well as tables, so a lone kr202301.mdx is enough to make the number
  // 202301 taken.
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

// An error while comparing, for example over a path that does not exist, counts as a different
// folder.
bool isSameFolder(const std::string& a, const std::string& b) {
  std::error_code ec;
  const bool same = fs::equivalent(fs::path(a), fs::path(b), ec);
  return !ec && same;
}

QString sameFolderMessage() {
  return QStringLiteral(
      "Sie können die Datei nicht in sich selbst kopieren! Wählen Sie ein anderes Sicherungs-Laufwerk!");
}

// Turns a std::exception from the table engine into its text, so callers have only a string to
// test. The checks go from coarse to fine: both tables open, then fields, then the flag of each
// row, then amounts. The first problem found is the one returned.
std::string yearPairProblem(const std::string& journalPath, const std::string& planPath) {
  try {
    const auto journal = openBackupTable(journalPath);
    const auto plan = openBackupTable(planPath);
    const std::string journalName = fs::path(journalPath).filename().string();
    const std::string planName = fs::path(planPath).filename().string();
    const auto notAYear = [](const std::string& name, std::string_view field) {
      return "Die Datei " + data::cp1252ToUtf8(data::upperCp1252(name)) + " ist keine Rechnungsdatei: das Feld " +
             std::string(field) + " fehlt.";
    };
    // kEa is not asked for: a predecessor's journal lacks it and must still pass, since
    // restoreYear converts it.
    if (const auto gap = missingField(*journal, {data::journal::kNummer, data::journal::kText, data::journal::kDatum,
                                                 data::journal::kCod, data::journal::kEinnahme, data::journal::kAusgabe}))
      return notAYear(journalName, *gap);
    if (const auto gap = missingField(*plan, {data::plan::kCod, data::plan::kText, data::plan::kTextH, data::plan::kTextA}))
      return notAYear(planName, *gap);
    // A row neither live nor deleted cannot be copied without guessing which it is (the engine
    // refuses to index it). Bytes after the last counted row are not copied and do not matter.
    for (const auto& [table, name] : {std::pair{journal, journalName}, std::pair{plan, planName}}) {
      // Rows count from 1, and deleted ones are checked too. The first byte of a row is its
      // deletion flag, a space for live and * for deleted.
      for (uint32_t r = 1; r <= table->recordCount(); ++r) {
        const char flag = table->read(r).bytes()[0];
        if (flag != ' ' && flag != '*')
          return "Die Datei " + data::cp1252ToUtf8(data::upperCp1252(name)) + " ist beschädigt: Satz " +
                 std::to_string(r) + " hat eine falsche Löschmarke.";
      }
    }
    const auto amount = data::findUnreadableAmount(*journal);
    return amount ? data::unreadableAmountMessage(*amount) : std::string();
  } catch (const std::exception& e) {
    return e.what();
  }
}

void saveYearTo(const std::string& sourceFolder, const std::string& journalName, const std::string& planName,
                const std::string& targetFolder) {
  std::error_code ec;
  if (!fs::is_directory(targetFolder, ec))
    throw Error(ErrorCode::MissingFile, "Der Sicherungsordner " + targetFolder + " ist nicht vorhanden.");
  if (isSameFolder(sourceFolder, targetFolder))
    throw Error(ErrorCode::SameFolder, sameFolderMessage().toStdString());
  // names and sources run in parallel, journal at 0 and plan at 1; the copy loop below relies on
  // it.
  const std::vector<std::string> names = {journalName, planName};
  std::vector<std::string> sources;
  for (const std::string& name : names) {
    const std::string path = dbase::resolveCaseInsensitive(sourceFolder, name);
    if (!dbase::fileExists(path))
      throw Error(ErrorCode::MissingFile,
                  "Die Datei " + data::cp1252ToUtf8(data::upperCp1252(name)) + " fehlt.");
    sources.push_back(path);
  }
  // What a restore would refuse is not saved: the user would learn it only when the copy is needed.
  if (const std::string problem = yearPairProblem(sources[0], sources[1]); !problem.empty())
    throw Error(ErrorCode::NotAYear, problem + " Das Jahr wurde nicht gesichert.");

  // Created only after the checks above have passed, so a refused save does not begin a change in
  // the target folder.
  FolderChange change(targetFolder);
  // Leftovers of an older way of saving beside the backups.
  for (const std::string& name : names) fs::remove(data::inFolder(targetFolder, "." + name + ".sicherung"), ec);
  try {
    // The plan first: the journal, by which a backup is chosen, comes last.
    for (size_t i : {size_t{1}, size_t{0}}) {
      // The spelling already in the target folder wins: if KW202301.DBF lies there and the source
      // is kw202301.dbf, the copy is staged as KW202301.DBF. Otherwise a file system that tells
      // case apart would end up with both, and a later lookup without regard to case could find
      // the old one.
      const std::string existing = dbase::resolveCaseInsensitive(targetFolder, names[i]);
      const std::string finalName = dbase::fileExists(existing) ? fs::path(existing).filename().string() : names[i];
      dbase::Table::copyWithoutIndex(sources[i], change.stageTable(finalName));
    }
    change.commit();
  } catch (const std::exception& e) {
    throw Error(ErrorCode::Io, change.explain(e) + " Das Jahr wurde nicht gesichert.");
  }
}

// outcome starts as Refused, so the early returns before the staging report a refusal without
// setting it. The checks go from the name to the contents to a free target name.
RestoreResult restoreYear(const std::string& dataFolder, const std::string& backupJournal,
                          util::Prompter& prompter) {
  RestoreResult result;
  // Made absolute so that a bare file name also gets a parent folder. folder ends in a slash
  // because names are appended to it directly.
  const fs::path chosen = fs::absolute(fs::path(backupJournal));
  const std::string b = chosen.filename().string();
  const std::string folder = chosen.parent_path().string() + "/";
  if (!isYearJournalName(b)) {
    prompter.showMessage(QStringLiteral("Die Datei ") + data::fromCp1252(b) +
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
  const QString backupNamed = QStringLiteral("Die Sicherung ") + upper(b) + QStringLiteral(" (im Ordner ") +
                              QString::fromStdString(folder) + QStringLiteral(")");
  // A change list still lying in the backup folder marks a save that did not finish, so the pair
  // is refused before its tables are opened.
  if (dbase::fileExists(folder + kChangeListName)) {
    prompter.showMessage(backupNamed +
                         QStringLiteral(" wurde nicht fertig geschrieben. Sichern Sie das Jahr noch einmal. ") +
                         kNothingRestored);
    return result;
  }
  bool currentFormat = false;
  try {
    // The field EA alone decides the format, and with it the target names, the way of writing and
    // the closing message.
    currentFormat = openBackupTable(journalPath)->fieldIndex(data::journal::kEa) >= 0;
  } catch (const std::exception& e) {
    prompter.showError(backupNamed + QStringLiteral(" kann nicht gelesen werden: ") + QString::fromUtf8(e.what()) +
                       QStringLiteral("\n\n") + kNothingRestored);
    return result;
  }
  if (const std::string problem = yearPairProblem(journalPath, planPath); !problem.empty()) {
    prompter.showMessage(backupNamed + QStringLiteral(" kann nicht zurückgeholt werden: ") +
                         QString::fromUtf8(problem) + u' ' + kNothingRestored);
    return result;
  }

  // A backup keeps its names, in their letter case, unless any file of that name is in the data
  // folder; then it takes the next free sequence number of its year, so that no year's journal or
  // plan is replaced. A converted backup is a new pair and takes the program's names.
  std::string t = currentFormat ? fs::path(journalPath).filename().string() : "kr" + digits + ".dbf";
  std::string planT = fs::path(planPath).filename().string();
  // With 202301 taken and nextSequence giving 2, the pair becomes kr202302.dbf and kw202302.dbf. A
  // number above 99 would not fit the two digits it has in the name.
  if (anyExists(pairFiles(dataFolder, digits))) {
    const std::string year = digits.substr(0, 4);
    const int sequence = nextSequence(dataFolder, year);
    if (sequence > 99) {
      prompter.showMessage(QStringLiteral("Für das Jahr ") + data::fromCp1252(year) +
                           QStringLiteral(" gibt es bereits 99 Rechnungsjahre. ") + kNothingRestored);
      return result;
    }
    t = "kr" + year + data::twoDigits(sequence) + ".dbf";
    planT = data::planFileFor(t);
    prompter.showMessage(QStringLiteral("Die Datei existiert schon! Sie wird nun gespeichert als: ") +
                         upper(t));
  }
  // convertPredecessorBackup derives the plan's name from t by itself, so the name staged below
  // must be made the same way; the backup's own spelling, such as KW202301.DBF, might not match
  // the file it writes.
  if (!currentFormat) planT = data::planFileFor(t);
  // Set before the last check, so a refused or failed restore can carry a name too; callers must
  // look at outcome first.
  result.journalName = t;
  if (anyExists(pairFiles(dataFolder, t.substr(2, 6)))) {  // the name was taken meanwhile
    prompter.showMessage(QStringLiteral("Die Datei ") + upper(t) + QStringLiteral(" besteht bereits. ") +
                         kNothingRestored);
    return result;
  }
  // The inner handler needs change alive to call explain; the outer one also catches a failing
  // FolderChange constructor. When the outer handler shows its message, change has already been
  // destroyed.
  try {
    FolderChange change(dataFolder);
    try {
      // The plan first: a journal, by which a year is listed, never stands without its plan.
      const std::string newPlan = change.stageTable(planT);
      const std::string newJournal = change.stageTable(t);
      if (!currentFormat) {
        prompter.showMessage(QStringLiteral(
            "Die Sicherungsdatei stammt von einer früheren Version! Die Datei wird umgewandelt ... "));
        // The converter writes into the folder of the staged journal, while its templates still
        // come from dataFolder.
        convertPredecessorBackup(folder, dataFolder, b, t, fs::path(newJournal).parent_path().string() + "/");
      } else {
        dbase::Table::copyWithoutIndex(planPath, newPlan);
        // A backup has no index files, so the tags are built on the staged copy. The table is
        // opened for this one statement only, so no handle is held here when commit runs.
        dbase::Table::open(newPlan, dbase::OpenMode::Exclusive)->addTags(data::plan::tags());
        dbase::Table::copyWithoutIndex(journalPath, newJournal);
        dbase::Table::open(newJournal, dbase::OpenMode::Exclusive)->addTags(data::journal::tags());
      }
      change.commit();
    } catch (const std::exception& e) {
      throw Error(ErrorCode::Failed, change.explain(e));
    }
  } catch (const std::exception& e) {
    prompter.showError(backupNamed + QStringLiteral(" konnte nicht zurückgeholt werden: ") +
                       QString::fromUtf8(e.what()) +
                       QStringLiteral("\n\nDas Zurückholen wurde abgebrochen; die schon geschriebenen Dateien "
                                      "wurden wieder entfernt."));
    result.outcome = RestoreResult::Outcome::Failed;
    return result;
  }
  // Both success messages come after commit, so neither is shown for a pair that is not yet in
  // place.
  if (!currentFormat) {
    prompter.showMessage(convertedMessage(t));
    result.outcome = RestoreResult::Outcome::Converted;
    return result;
  }
  prompter.showMessage(QStringLiteral("Die Rechnungsdatei wurde erfolgreich gespeichert"));
  result.outcome = RestoreResult::Outcome::Restored;
  return result;
}

std::string deleteYear(const std::string& dataFolder, const std::string& journalName) {
  // The copy is made before the change begins: when backupYearPair throws, nothing has been marked
  // for removal. Its folder is returned only once commit has succeeded.
  const std::string kept = backupYearPair(dataFolder, journalName, QDateTime::currentDateTime(),
                                          BackupKind::BeforeDeletion);
  FolderChange change(dataFolder);
  // The journal first: the year leaves the list before its plan goes.
  change.removeTable(journalName);
  change.removeTable(data::planFileFor(journalName));
  change.commit();
  return kept;
}

}  // namespace years
