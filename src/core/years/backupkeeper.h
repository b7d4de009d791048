#pragma once

// Automatic backups of the tables an action is about to change or delete, kept in
// Datenpfad + "sicherung/", one folder per backup named "<yyyy-MM-dd_HHmmss>_<label>"; only the
// newest kKeptBackups such folders are kept, so that one wrong click never loses data.

#include <QDateTime>
#include <string>
#include <vector>

namespace years {

inline constexpr int kKeptBackups = 20;

std::string backupRoot(const std::string& datenpfad);

// Copies the named tables of the data folder (.dbf and .mdx, as far as they exist) into a new
// folder and prunes the old ones; returns the folder. Throws dbase::Error (Io) with a German
// message when none of them exists or a copy fails; an incomplete folder is removed again.
std::string backupTables(const std::string& datenpfad, const std::vector<std::string>& tableNames,
                         const std::string& label, const QDateTime& now = QDateTime::currentDateTime());
// Journal and plan of a pair, labelled kr + YYYY + NN.
std::string backupYearPair(const std::string& datenpfad, const std::string& journalName,
                           const QDateTime& now = QDateTime::currentDateTime());
// An account plan alone, labelled kw + YYYY + NN.
std::string backupPlan(const std::string& datenpfad, const std::string& planName,
                       const QDateTime& now = QDateTime::currentDateTime());

// Deletes all but the newest `keep` backup folders; other folders and files are left alone.
void pruneBackups(const std::string& datenpfad, int keep = kKeptBackups);

// Puts a table (.dbf and .mdx) of a backup folder back in place; a table saved without index
// loses the index it has now. Throws dbase::Error (Io).
void restoreTable(const std::string& backupFolder, const std::string& datenpfad,
                  const std::string& tableName);

// After a change that failed half way: puts the table back from the backup folder and returns
// `putBackSentence`, or, when that fails too, a German sentence saying where the copy lies.
std::string putBack(const std::string& backupFolder, const std::string& datenpfad,
                    const std::string& tableName, const std::string& putBackSentence);

}  // namespace years
