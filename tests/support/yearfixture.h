#pragma once

#include <QString>
#include <QTemporaryDir>
#include <map>
#include <string>
#include <vector>

#include "core/data/journaltable.h"

#include "core/util/programvalues.h"

namespace testsupport {

// A program folder in a temporary directory with the data folder krw/ holding the templates.
class DataFolder {
 public:
  DataFolder();
  util::ProgramValues values;
  std::string file(const std::string& name) const { return values.dataFolder + name; }
  // Creates a year pair through the file-operations logic and writes its header; sets
  // Hauptdatei and Kontodatei to it. Returns the journal name.
  std::string createYear(const std::string& year, const std::string& parish = "St. Martin",
                         const std::string& place = "Brixen", const std::string& deanery = "Eisacktal");

 private:
  QTemporaryDir dir_;
};

// A large year written straight into the data folder as kr<yyyynn>.dbf and kw<yyyynn>.dbf (with
// their tags): a plan with `accounts` balance accounts (cash accounts C01-C04, other assets
// C05-C10, liabilities P01-P06, in that order, with their main groups and the header) and a
// journal of three entries per balance account, each account with a balance, so that closing
// the year carries one opening entry per account. `shift` changes every amount (a year that was
// corrected after its closing). Returns the number of journal entries.
int writeLargeYear(const DataFolder& folder, const std::string& yyyynn, int accounts = 1500, int shift = 0);

// Appends entries to a journal (Windows-1252 texts, amounts in cents).
void appendEntries(const std::string& journalPath, const std::vector<data::JournalEntry>& entries);
// The bytes of every file in a folder (not below it), by file name.
std::map<std::string, std::string> folderBytes(const std::string& folder);
std::string fileBytes(const std::string& path);

// Runs a python3 snippet (Debian's interpreter, which sees dbfread) and returns its stdout.
std::string runPython(const std::string& script);
std::string runPerl(const std::string& script);

// A workbook as python3-openpyxl reads it: every filled cell as "Sheet!A1" -> "s:text" or
// "n:1234.50", and the sheet names, joined by '|', under "sheets".
std::map<QString, QString> workbookCells(const QString& path);

}  // namespace testsupport
