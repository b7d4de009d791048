#pragma once

// Automatic backups of the tables an action is about to change or delete, kept in
// Datenpfad + "sicherung/", one folder per backup named "<yyyy-MM-dd_HHmmss>_<label>". Only the
// newest kKeptBackups such folders are kept, so that one wrong click never loses data; a backup
// that would only repeat the newest one of its label is not made again, so that retries never
// push older backups out. The copies made before a year is deleted lie apart, in
// "sicherung/gelöscht/", and are never removed by the program.
//
// A backup is written into "sicherung/.neu-<name>" and renamed when complete: a folder without
// that prefix always holds whole copies.

#include <QDateTime>
#include <string>
#include <vector>

namespace years {

inline constexpr int kKeptBackups = 20;
inline constexpr const char* kUnfinishedBackupPrefix = ".neu-";
inline constexpr const char* kDeletedBackupsFolder = "gelöscht";

enum class BackupKind {
  BeforeChange,    // among the rotated backups
  BeforeDeletion,  // kept apart, never rotated away
};

std::string backupRoot(const std::string& dataFolder);
std::string deletedBackupRoot(const std::string& dataFolder);

// Copies the named tables of the data folder (.dbf and .mdx, as far as they exist) into a new
// folder and prunes the old ones; returns the folder (an existing one when it holds the same
// bytes). Throws years::Error (Io) with a German message when none of them exists or a copy
// fails; nothing is left of an incomplete copy.
std::string backupTables(const std::string& dataFolder, const std::vector<std::string>& tableNames,
                         const std::string& label, const QDateTime& now = QDateTime::currentDateTime(),
                         BackupKind kind = BackupKind::BeforeChange);
// Journal and plan of a pair, labelled kr + YYYY + NN.
std::string backupYearPair(const std::string& dataFolder, const std::string& journalName,
                           const QDateTime& now = QDateTime::currentDateTime(),
                           BackupKind kind = BackupKind::BeforeChange);
// An account plan alone, labelled kw + YYYY + NN.
std::string backupPlan(const std::string& dataFolder, const std::string& planName,
                       const QDateTime& now = QDateTime::currentDateTime());

// Deletes all but the newest `keep` backup folders; other folders and files are left alone.
void pruneBackups(const std::string& dataFolder, int keep = kKeptBackups);

}  // namespace years
