#pragma once

// Backup of a year file pair into a folder the user chooses, its restore into the data folder
// (converting backups of the predecessor program) and the deletion of a pair. A backup holds the
// two tables under their own names, without index files.

#include <QString>
#include <string>
#include <string_view>

#include "core/util/prompter.h"

namespace years {

// "kr" + six digits + ".dbf", without regard to case; the journal template is no year.
bool isYearJournalName(std::string_view fileName);

// Whether two paths name the same existing folder, also through a symbolic link or another
// spelling ("krw/../krw", a trailing slash).
bool isSameFolder(const std::string& a, const std::string& b);

// The refusal of a backup into the folder it comes from.
QString sameFolderMessage();

// Why a journal and its plan cannot be saved or brought back, in German (UTF-8): a file the table
// engine cannot read, a row with a bad deletion flag or a missing end mark, a journal or plan
// without its fields (a plan under the journal's name), an amount that is no number. Both are only
// read, without their indexes (a backup carries none). Empty when they are sound.
std::string yearPairProblem(const std::string& journalPath, const std::string& planPath);

// Copies the journal and the plan of sourceFolder into targetFolder under the names given,
// replacing older copies there whatever their letter case. Refuses a pair that restoreYear would
// refuse (yearPairProblem). Both are written completely beside the old ones and put in place
// together (FolderChange): a failure, or a kill, leaves the old backup or the whole new one.
// Throws years::Error (SameFolder, MissingFile, NotAYear) and the engine's errors.
void saveYearTo(const std::string& sourceFolder, const std::string& journalName, const std::string& planName,
                const std::string& targetFolder);

struct RestoreResult {
  enum class Outcome {
    Restored,   // a backup of the current format
    Converted,  // a backup of the predecessor program
    Refused,    // a message said why; nothing was written
    Failed,     // failed half way; what was written was removed again (the message says so)
  };
  Outcome outcome = Outcome::Refused;
  std::string journalName;  // the name the journal has in the data folder
};

// "Jahr zurückholen" with the backup journal chosen: checks name, plan, fields and rows before
// anything is written; keeps the backup's names (their letter case too) unless a file of the pair
// is in the data folder, then takes the next free sequence number of the year (no table of the
// data folder is ever replaced); converts a backup without the field EA. The pair is put in place
// together (FolderChange). The backup files are only read. Messages go through the prompter and
// name the backup file.
RestoreResult restoreYear(const std::string& dataFolder, const std::string& backupJournal,
                          util::Prompter& prompter);

// Deletes the pair of journalName (.dbf and .mdx of journal and plan) after copying it to the
// backups kept apart ("sicherung/gelöscht/", never rotated away); returns that folder. Both go
// together or neither (FolderChange). Throws years::Error and the engine's errors (nothing deleted
// then).
std::string deleteYear(const std::string& dataFolder, const std::string& journalName);

}  // namespace years
