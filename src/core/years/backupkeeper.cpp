/*
 * Copies database tables into time-stamped folders before they are changed or deleted.
 * backupYearPair and backupPlan choose the tables and label, and backupTables does the work: it
 * gathers the files, may return an identical earlier backup, otherwise fills a folder under a
 * temporary name, renames it and prunes old ones. The folder names are the only record kept: age,
 * label and whether a folder may be pruned are all read from them.
 */
#include "core/years/backupkeeper.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <string_view>
#include <sys/stat.h>

#include "core/data/indexrebuild.h"
#include "core/data/yearfiles.h"
#include "core/util/datafolder.h"
#include "core/years/error.h"
#include "core/years/folderchange.h"
#include "dbase/paths.h"
#include "dbase/table.h"

namespace years {

namespace fs = std::filesystem;

namespace {

constexpr size_t kStampLength = 17;  // yyyy-MM-dd_HHmmss

// Checks the shape only, not whether the date exists. The folder for deleted years and the
// unfinished ones fail this test, which keeps them out of pruning and comparison.
bool isBackupFolderName(std::string_view name) {
  // yyyy-MM-dd_HHmmss_<label>
  if (name.size() < kStampLength + 2) return false;
  for (size_t i = 0; i < kStampLength; ++i) {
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
  return name[kStampLength] == '_';
}

// The label of a backup folder's name, without the "_2", "_3" of a second backup in one second.
std::string labelOf(std::string_view name) {
  // The name must have passed isBackupFolderName, since substr throws on a shorter one.
  std::string label(name.substr(kStampLength + 1));
  const size_t underscore = label.rfind('_');
  // "kr202401_2" becomes "kr202401"; a last part that is empty or not all digits stays.
  if (underscore != std::string::npos && underscore + 1 < label.size() &&
      std::all_of(label.begin() + static_cast<long>(underscore) + 1, label.end(),
                  [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }))
    label.resize(underscore);
  return label;
}

[[noreturn]] void ioFailure(const std::string& utf8Message) { throw Error(ErrorCode::Io, utf8Message); }

// The .dbf and, where it exists, the .mdx of a table.
std::vector<std::string> tableFiles(const std::string& dbfPath) {
  std::vector<std::string> files;
  if (dbase::fileExists(dbfPath)) files.push_back(dbfPath);
  const std::string mdx = dbase::resolvePath(dbase::Table::indexPathFor(dbfPath));
  if (dbase::fileExists(mdx)) files.push_back(mdx);
  return files;
}

std::string stemLabel(const char* prefix, const std::string& fileName) {
  return prefix + std::string(data::yearOf(fileName)) + std::string(data::sequenceOf(fileName));
}

bool sameBytes(const std::string& a, const std::string& b) {
  std::error_code ec;
  // A failed file_size returns the largest value, so a single failure makes the sizes differ; if
  // both fail, ec is set.
  if (fs::file_size(a, ec) != fs::file_size(b, ec) || ec) return false;
  FILE* fa = std::fopen(a.c_str(), "rb");
  FILE* fb = std::fopen(b.c_str(), "rb");
  bool same = fa && fb;
  char x[1 << 15], y[1 << 15];
  while (same) {
    const size_t n = std::fread(x, 1, sizeof x, fa);
    // The counts are compared first, so that y holds n fresh bytes when the contents are compared.
    if (n != std::fread(y, 1, sizeof y, fb) || !std::equal(x, x + n, y)) same = false;
    if (n == 0) break;
  }
  if (fa) std::fclose(fa);
  if (fb) std::fclose(fb);
  return same;
}

// The newest backup folder of this label when it holds exactly these files, byte for byte.
std::string sameAsNewest(const std::string& root, const std::string& label, const std::vector<std::string>& files) {
  std::vector<std::string> folders;
  std::error_code ec;
  for (fs::directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    std::error_code type;
    if (it->is_directory(type) && isBackupFolderName(name) && labelOf(name) == label)
      folders.push_back(it->path().string());
  }
  if (folders.empty()) return {};
  std::sort(folders.begin(), folders.end(), [](const std::string& a, const std::string& b) {
    // newest first; "_2" after the plain name of the same second
    const std::string fa = fileNameOf(a), fb = fileNameOf(b);
    if (fa.compare(0, kStampLength, fb, 0, kStampLength) != 0) return fa > fb;
    // Stamp and label are equal here, so only the suffix differs. Comparing lengths first puts
    // "_10" ahead of "_9", which plain string order would not.
    return fa.size() != fb.size() ? fa.size() > fb.size() : fa > fb;
  });
  const std::string& newest = folders.front();
  size_t count = 0;
  for (fs::directory_iterator it(newest, ec), end; !ec && it != end; it.increment(ec)) ++count;
  // An extra or missing file, or a folder that cannot be listed, means no match, and a new backup
  // is made. Only the newest folder is looked at: after states A, B and A again, the third is
  // copied anew.
  if (ec || count != files.size()) return {};
  for (const std::string& f : files) {
    if (!sameBytes(f, newest + "/" + fileNameOf(f))) return {};
  }
  return newest;
}

}  // namespace

std::string backupRoot(const std::string& dataFolder) { return data::inFolder(dataFolder, "sicherung"); }

std::string deletedBackupRoot(const std::string& dataFolder) {
  return data::inFolder(backupRoot(dataFolder), kDeletedBackupsFolder);
}

std::string backupTables(const std::string& dataFolder, const std::vector<std::string>& tableNames,
                         const std::string& label, const QDateTime& now, BackupKind kind) {
  std::vector<std::string> files;
  for (const std::string& name : tableNames) {
    // A table with no files adds nothing; the call fails only when none of the names yields a
    // file.
    for (const std::string& f : tableFiles(dbase::resolveCaseInsensitive(dataFolder, name))) files.push_back(f);
  }
  if (files.empty())
    ioFailure("Die Tabelle " + (tableNames.empty() ? label : tableNames.front()) + " ist nicht vorhanden.");

  const std::string root = kind == BackupKind::BeforeDeletion ? deletedBackupRoot(dataFolder) : backupRoot(dataFolder);
  std::error_code ec;
  fs::create_directories(root, ec);
  if (ec) ioFailure("Der Sicherungsordner " + root + " kann nicht angelegt werden: " + util::systemErrorText(ec.value()));
  // Copies made before a deletion are written every time, even if an equal one exists.
  if (kind == BackupKind::BeforeChange) {
    if (std::string same = sameAsNewest(root, label, files); !same.empty()) return same;
  }
  const std::string stem = now.toString(QStringLiteral("yyyy-MM-dd_HHmmss")).toStdString() + "_" + label;
  std::string name = stem;
  // Both the final and the temporary name must be free, so a second backup in the same second
  // becomes "_2", and a leftover unfinished folder is not written into.
  for (int n = 2; fs::exists(data::inFolder(root, name)) ||
                  fs::exists(data::inFolder(root, kUnfinishedBackupPrefix + name));
       ++n)
    name = stem + "_" + std::to_string(n);
  const std::string folder = data::inFolder(root, name);
  const std::string unfinished = data::inFolder(root, kUnfinishedBackupPrefix + name);
  try {
    fs::create_directory(unfinished, ec);
    if (ec)
      ioFailure("Der Sicherungsordner " + folder + " kann nicht angelegt werden: " + util::systemErrorText(ec.value()));
    // The order matters for a crash: file contents reach the disk first, then the folder's
    // entries, then the rename, then the root. Renaming earlier could leave a finished-looking
    // folder with files missing.
    for (const std::string& f : files) copyFileDurably(f, data::inFolder(unfinished, fileNameOf(f)));
    syncFolder(unfinished);
    fs::rename(unfinished, folder, ec);
    if (ec)
      ioFailure("Der Sicherungsordner " + folder + " kann nicht angelegt werden: " + util::systemErrorText(ec.value()));
    syncFolder(root);
  } catch (const std::exception& e) {
    std::error_code ignored;
    // Errors of the clean-up are ignored so that the failure that led here is the one reported.
    fs::remove_all(unfinished, ignored);
    const std::string full = util::fullDiskText(root);
    // Without a disk-full text the original exception goes on unchanged; otherwise that text is
    // put in front of its message.
    if (full.empty()) throw;
    ioFailure(full + " " + e.what());
  }
  // Runs only once the new folder is in place, so a failed copy costs no older backup.
  if (kind == BackupKind::BeforeChange) pruneBackups(dataFolder);
  return folder;
}

std::string backupYearPair(const std::string& dataFolder, const std::string& journalName, const QDateTime& now,
                           BackupKind kind) {
  const std::string planName = data::planFileFor(journalName);
  // Checked here so that the message names the year. One .dbf of the pair is enough, but a lone
  // .mdx is not, although backupTables would copy it.
  if (!dbase::fileExists(dbase::resolveCaseInsensitive(dataFolder, journalName)) &&
      !dbase::fileExists(dbase::resolveCaseInsensitive(dataFolder, planName)))
    ioFailure("Das Jahr " + journalName + " ist nicht vorhanden.");
  return backupTables(dataFolder, {journalName, planName}, stemLabel("kr", journalName), now, kind);
}

std::string backupPlan(const std::string& dataFolder, const std::string& planName, const QDateTime& now) {
  // Uses the default kind, so plan backups take part in the rotation and in the check for an
  // identical copy.
  return backupTables(dataFolder, {planName}, stemLabel("kw", planName), now);
}

// All labels share one count, so many backups of one table can push out those of another.
void pruneBackups(const std::string& dataFolder, int keep) {
  std::error_code ec;
  std::vector<std::string> folders;
  for (fs::directory_iterator it(backupRoot(dataFolder), ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_directory() && isBackupFolderName(it->path().filename().string()))
      folders.push_back(it->path().string());
  }
  // The stamp leads the name with its largest unit first, so descending text order is also
  // descending time.
  std::sort(folders.begin(), folders.end(), std::greater<>());  // newest first
  // A negative keep counts as 0 and removes all of them; cast directly, it would become huge and
  // remove none. With 22 folders and keep 20, indexes 20 and 21 go.
  for (size_t i = static_cast<size_t>(std::max(keep, 0)); i < folders.size(); ++i) {
    std::error_code ignored;  // a folder that will not go is tried again next time
    fs::remove_all(folders[i], ignored);
  }
}

}  // namespace years
