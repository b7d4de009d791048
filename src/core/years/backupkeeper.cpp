#include "core/years/backupkeeper.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <string_view>

#include "core/data/indexrebuild.h"
#include "core/data/yearfiles.h"
#include "dbase/error.h"
#include "dbase/paths.h"
#include "dbase/table.h"

namespace years {

namespace fs = std::filesystem;

namespace {

bool isBackupFolderName(std::string_view name) {
  // yyyy-MM-dd_HHmmss_<label>
  if (name.size() < 19) return false;
  for (size_t i = 0; i < 17; ++i) {
    const char c = name[i];
    const bool digit = std::isdigit(static_cast<unsigned char>(c)) != 0;
    if (i == 4 || i == 7) {
      if (c != '-') return false;
    } else if (i == 10) {
      if (c != '_') return false;
    } else if (!digit) {
      return false;
    }
  }
  return name[17] == '_';
}

[[noreturn]] void ioFailure(const std::string& utf8Message) {
  throw dbase::Error(dbase::ErrorCode::Io, utf8Message);
}

std::string fileNameOf(const std::string& path) { return fs::path(path).filename().string(); }

// The .dbf and, where it exists, the .mdx of a table.
std::vector<std::string> tableFiles(const std::string& dbfPath) {
  std::vector<std::string> files;
  if (dbase::fileExists(dbfPath)) files.push_back(dbfPath);
  const std::string mdx = dbase::resolvePath(dbase::Table::indexPathFor(dbfPath));
  if (dbase::fileExists(mdx)) files.push_back(mdx);
  return files;
}

// Copies a file by way of a temporary name, so the destination is whole or untouched.
void copyInto(const std::string& from, const std::string& to) {
  const std::string temporary = to + ".tmp";
  std::error_code ec;
  fs::copy_file(from, temporary, fs::copy_options::overwrite_existing, ec);
  if (!ec) fs::rename(temporary, to, ec);
  if (ec) {
    std::error_code ignored;
    fs::remove(temporary, ignored);
    ioFailure("Die Datei " + from + " kann nicht nach " + to + " kopiert werden: " + ec.message());
  }
}

std::string stemLabel(const char* prefix, const std::string& fileName) {
  return prefix + std::string(data::yearOf(fileName)) + std::string(data::sequenceOf(fileName));
}

}  // namespace

std::string backupRoot(const std::string& datenpfad) { return data::inFolder(datenpfad, "sicherung"); }

std::string backupTables(const std::string& datenpfad, const std::vector<std::string>& tableNames,
                         const std::string& label, const QDateTime& now) {
  const std::string root = backupRoot(datenpfad);
  const std::string base =
      data::inFolder(root, now.toString(QStringLiteral("yyyy-MM-dd_HHmmss")).toStdString() + "_" + label);
  std::string folder = base;
  for (int n = 2; fs::exists(folder); ++n) folder = base + "_" + std::to_string(n);
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) ioFailure("Der Sicherungsordner " + folder + " kann nicht angelegt werden: " + ec.message());
  try {
    std::vector<std::string> files;
    for (const std::string& name : tableNames) {
      for (const std::string& f : tableFiles(dbase::resolveCaseInsensitive(datenpfad, name)))
        files.push_back(f);
    }
    if (files.empty())
      ioFailure("Die Tabelle " + (tableNames.empty() ? label : tableNames.front()) + " ist nicht vorhanden.");
    for (const std::string& f : files) copyInto(f, data::inFolder(folder, fileNameOf(f)));
  } catch (...) {
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    throw;
  }
  pruneBackups(datenpfad);
  return folder;
}

std::string backupYearPair(const std::string& datenpfad, const std::string& journalName,
                           const QDateTime& now) {
  const std::string planName = data::planFileFor(journalName);
  if (!dbase::fileExists(dbase::resolveCaseInsensitive(datenpfad, journalName)) &&
      !dbase::fileExists(dbase::resolveCaseInsensitive(datenpfad, planName)))
    ioFailure("Das Jahr " + journalName + " ist nicht vorhanden.");
  return backupTables(datenpfad, {journalName, planName}, stemLabel("kr", journalName), now);
}

std::string backupPlan(const std::string& datenpfad, const std::string& planName, const QDateTime& now) {
  return backupTables(datenpfad, {planName}, stemLabel("kw", planName), now);
}

void pruneBackups(const std::string& datenpfad, int keep) {
  std::error_code ec;
  std::vector<std::string> folders;
  for (fs::directory_iterator it(backupRoot(datenpfad), ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_directory() && isBackupFolderName(it->path().filename().string()))
      folders.push_back(it->path().string());
  }
  std::sort(folders.begin(), folders.end(), std::greater<>());  // newest first
  for (size_t i = static_cast<size_t>(std::max(keep, 0)); i < folders.size(); ++i) {
    std::error_code ignored;  // a folder that will not go is tried again next time
    fs::remove_all(folders[i], ignored);
  }
}

void restoreTable(const std::string& backupFolder, const std::string& datenpfad,
                  const std::string& tableName) {
  const std::string saved = dbase::resolveCaseInsensitive(backupFolder, tableName);
  if (!dbase::fileExists(saved)) ioFailure("Die Sicherung " + saved + " fehlt.");
  const std::string target = dbase::resolveCaseInsensitive(datenpfad, tableName);
  const std::string savedIndex = dbase::resolvePath(dbase::Table::indexPathFor(saved));
  const std::string targetIndex = dbase::resolvePath(dbase::Table::indexPathFor(target));
  copyInto(saved, target);
  if (dbase::fileExists(savedIndex)) {
    copyInto(savedIndex, targetIndex);
  } else {
    std::error_code ignored;
    fs::remove(targetIndex, ignored);
  }
}

std::string putBack(const std::string& backupFolder, const std::string& datenpfad,
                    const std::string& tableName, const std::string& putBackSentence) {
  try {
    restoreTable(backupFolder, datenpfad, tableName);
    return putBackSentence;
  } catch (const std::exception& e) {
    return "Die Tabelle " + tableName + " konnte nicht zurückgelegt werden (" + e.what() +
           "); die Sicherung liegt in " + backupFolder + ".";
  }
}

}  // namespace years
