/*
 * Builds the empty journal table and the filled plan table that serve as templates, the plan
 * coming from a tab-separated UTF-8 text. readPlanText checks the whole text and turns it into
 * Windows-1252 rows, and the create functions write tables with their indexes. writeTemplates does
 * this in a scratch folder and then moves the finished files into place. Errors in the text name
 * the file and the line.
 */
#include "core/data/standardplan.h"

#include <unistd.h>
#include <QString>
#include <filesystem>
#include <fstream>

#include "core/data/cp1252.h"
#include "core/data/error.h"
#include "core/data/indexrebuild.h"
#include "core/data/journaltable.h"
#include "core/data/yearfiles.h"
#include "dbase/table.h"

namespace data {

namespace {

// Empty fields are kept, so "a", two tabs and "b" give three parts, and a tab at the end gives an
// empty last part. An empty line gives one empty part.
std::vector<std::string> splitTabs(const std::string& line) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1) {
    parts.push_back(line.substr(start, tab - start));
  }
  parts.push_back(line.substr(start));
  return parts;
}

[[noreturn]] void fail(const std::string& path, int lineNumber, const std::string& what) {
  throw Error(ErrorCode::BadPlanText, path + ", Zeile " + std::to_string(lineNumber) + ": " + what);
}

std::string strictCp1252(const std::string& utf8, const std::string& path, int lineNumber) {
  const QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
  const std::string bytes = toCp1252(text);
  // Converting back shows any loss: a character outside the code page became '?' and no longer
  // equals the original, while a real '?' does. Malformed UTF-8 fails too, as it decodes to
  // U+FFFD.
  if (fromCp1252(bytes) != text) fail(path, lineNumber, "Zeichen außerhalb von Windows-1252");
  return bytes;
}

void appendRows(const std::string& dbfPath, const std::vector<PlanRecord>& rows) {
  auto table = dbase::Table::open(dbfPath, dbase::OpenMode::Exclusive);
  for (const PlanRecord& row : rows) {
    dbase::Record record = table->blankRecord();
    writePlanRecord(record, row);
    table->append(record);
  }
  // The tags come after the rows, so the index is made over the filled table.
  table->addTags(plan::tags());
}

}  // namespace

std::vector<PlanRecord> readPlanText(const std::string& path) {
  // In binary mode a carriage return stays in the line, so lines must end in a line feed alone;
  // otherwise the last field name reads "ART" plus that character and the header is refused.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw Error(ErrorCode::BadPlanText, path + ": Datei nicht lesbar");
  std::string line;
  if (!std::getline(in, line)) fail(path, 1, "leer");
  const std::vector<std::string> names = splitTabs(line);
  const std::vector<std::string_view> expected = {plan::kCod,   plan::kText,    plan::kTextH,
                                                  plan::kTextA, plan::kCodalfa, plan::kK,
                                                  plan::kZ,     plan::kClose,   plan::kArt};
  // Names and order must match exactly, because the rows below are filled by position.
  if (names != std::vector<std::string>(expected.begin(), expected.end())) fail(path, 1, "falsche Feldnamen");

  std::vector<PlanRecord> rows;
  for (int lineNumber = 2; std::getline(in, line); ++lineNumber) {
    // Skipped lines still count, so an error names the line as an editor shows it.
    if (line.empty()) continue;
    std::vector<std::string> v = splitTabs(line);
    if (v.size() != names.size()) fail(path, lineNumber, "falsche Anzahl Felder");
    for (std::string& field : v) field = strictCp1252(field, path, lineNumber);
    // The header check and the field count together guarantee nine values here, in the order of
    // PlanRecord's members.
    rows.push_back({v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8]});
  }
  return rows;
}

void createPlanTable(const std::string& dbfPath, const std::vector<PlanRecord>& rows) {
  dbase::Table::create(dbfPath, plan::fields());
  appendRows(dbfPath, rows);
}

void createJournalTable(const std::string& dbfPath) {
  dbase::Table::create(dbfPath, journal::fields());
  auto table = dbase::Table::open(dbfPath, dbase::OpenMode::Exclusive);
  table->addTags(journal::tags());
}

void writeTemplates(const std::string& planTextPath, const std::string& folder) {
  namespace fs = std::filesystem;
  // Read before anything is created, so a faulty text leaves the folder as it was.
  const std::vector<PlanRecord> rows = readPlanText(planTextPath);
  fs::create_directories(folder);
  // The scratch folder lies inside the target, which keeps the renames on one file system, and the
  // process id keeps two running processes apart.
  const fs::path scratch = fs::path(folder) / (".templates-" + std::to_string(::getpid()));
  // Removes what an earlier process with the same id may have left.
  fs::remove_all(scratch);
  fs::create_directory(scratch);

  const std::string journalPath = inFolder(scratch.string(), kJournalTemplate);
  const std::string planPath = inFolder(scratch.string(), kPlanTemplate);
  createJournalTable(journalPath);
  createPlanTable(planPath, rows);
  for (const std::string& dbf : {journalPath, planPath}) {
    // the index first: a table whose new .dbf is in place always finds its new .mdx
    for (const fs::path& file : {fs::path(dbase::Table::indexPathFor(dbf)), fs::path(dbf)}) {
      // On POSIX a rename replaces an existing file in one step, so no half-written template
      // appears under its final name.
      fs::rename(file, fs::path(folder) / file.filename());
    }
  }
  fs::remove_all(scratch);
}

}  // namespace data
