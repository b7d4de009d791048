#pragma once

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
  std::string file(const std::string& name) const { return values.datenpfad + name; }
  // Creates a year pair through the file-operations logic and writes its header; sets
  // Hauptdatei and Kontodatei to it. Returns the journal name.
  std::string createYear(const std::string& year, const std::string& parish = "St. Martin",
                         const std::string& place = "Brixen", const std::string& deanery = "Eisacktal");

 private:
  QTemporaryDir dir_;
};

// Appends entries to a journal (Windows-1252 texts, amounts in cents).
void appendEntries(const std::string& journalPath, const std::vector<data::JournalEntry>& entries);
// The bytes of every file in a folder (not below it), by file name.
std::map<std::string, std::string> folderBytes(const std::string& folder);
std::string fileBytes(const std::string& path);

// Runs a python3 snippet (Debian's interpreter, which sees dbfread) and returns its stdout.
std::string runPython(const std::string& script);
std::string runPerl(const std::string& script);

}  // namespace testsupport
