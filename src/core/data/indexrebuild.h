#pragma once

// `rebuildYearIndex`: rebuilds the production index (.mdx) of a journal or account plan table from
// scratch. The caller closes every view of the table first.

#include <QString>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace data {

enum class TableKind { Journal, Plan };

// The tags of a table kind, in the order the rebuild adds them.
std::vector<std::pair<std::string, std::string>> tagsOf(TableKind kind);

enum class IndexRebuild {
  Done,
  FileMissing,  // nothing was touched; the caller shows missingFileMessage() and ends the program
};

// dataFolder: the data folder; fileName: Hauptdatei or Kontodatei (matched without regard to case).
// A table that another process holds is not touched: the engine's Locked error is thrown.
// Failures while adding tags reach the caller as the engine's errors.
IndexRebuild rebuildYearIndex(TableKind kind, const std::string& dataFolder, const std::string& fileName);

// "http://" + host + "/upload/verwaltung/vw.htm"
QString installationPage(QStringView host);
// The message for a missing table; fileName in Windows-1252, shown in upper case.
QString missingFileMessage(std::string_view fileName, QStringView host);

// dataFolder + name, with one separator between them.
std::string inFolder(const std::string& folder, std::string_view name);

}  // namespace data
