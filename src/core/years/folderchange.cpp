#include "core/years/folderchange.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/data/cp1252.h"
#include "core/util/datafolder.h"
#include "core/years/backupkeeper.h"
#include "core/years/error.h"
#include "dbase/fileio.h"
#include "dbase/paths.h"
#include "dbase/table.h"

namespace years {

namespace fs = std::filesystem;

namespace {

constexpr const char* kReplace = "ersetzen";
constexpr const char* kRemove = "entfernen";

std::string withSlash(std::string folder) {
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

[[noreturn]] void ioFailure(const std::string& what, const std::string& path, int error) {
  throw Error(ErrorCode::Io, what + " " + path + ": " + util::systemErrorText(error) + ".");
}

bool exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

// The existing file of the folder spelled like name without regard to case; empty when none.
std::string existingName(const std::string& folder, const std::string& name) {
  const std::string path = dbase::resolveCaseInsensitive(folder, name);
  return dbase::fileExists(path) ? fileNameOf(path) : std::string();
}

std::string indexNameFor(const std::string& dbfName) {
  return fileNameOf(dbase::Table::indexPathFor(dbfName));
}

struct Step {
  std::string verb;  // kReplace: staging/name -> folder/name; kRemove: folder/name goes
  std::string name;
};

std::vector<Step> readList(const std::string& path) {
  std::vector<Step> steps;
  std::ifstream in(path, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    const size_t tab = line.find('\t');
    if (tab == std::string::npos) continue;
    Step step{line.substr(0, tab), line.substr(tab + 1)};
    // Only plain names of this folder: a damaged list never reaches another path.
    if (step.name.empty() || step.name.find('/') != std::string::npos || step.name == "." || step.name == "..")
      continue;
    if (step.verb == kReplace || step.verb == kRemove) steps.push_back(std::move(step));
  }
  return steps;
}

// Carries out a written list; steps already done are passed over, so it can run again.
// Returns the names it changed; throws years::Error (Io) on the first step that fails.
std::vector<std::string> applyList(const std::string& folder, const std::vector<Step>& steps) {
  const std::string staging = folder + kStagingFolderName + "/";
  std::vector<std::string> changed;
  for (const Step& step : steps) {
    const std::string target = folder + step.name;
    if (step.verb == kReplace) {
      const std::string from = staging + step.name;
      if (!exists(from)) continue;  // already in place
      if (::rename(from.c_str(), target.c_str()) != 0)
        ioFailure("Die Datei kann nicht an ihren Platz gebracht werden:", target, errno);
    } else {
      if (::unlink(target.c_str()) != 0) {
        if (errno == ENOENT) continue;
        ioFailure("Die Datei kann nicht entfernt werden:", target, errno);
      }
    }
    changed.push_back(step.name);
  }
  syncFolder(folder);
  return changed;
}

// What a change that was cut short left in the folder: finished from its list, or discarded.
std::vector<std::string> completeStagedChange(const std::string& folder) {
  std::vector<std::string> changed;
  const std::string list = folder + kChangeListName;
  if (exists(list)) {
    changed = applyList(folder, readList(list));
    if (::unlink(list.c_str()) != 0 && errno != ENOENT)
      ioFailure("Die Datei kann nicht entfernt werden:", list, errno);
    syncFolder(folder);
  }
  std::error_code ignored;
  fs::remove(folder + kChangeListName + ".tmp", ignored);
  fs::remove_all(folder + kStagingFolderName, ignored);
  return changed;
}

// "name.tmp-XXXXXX": a temporary of the table engine's whole-file writes.
bool isEngineTemporary(const std::string& name) {
  const size_t at = name.rfind(".tmp-");
  return at != std::string::npos && at > 0 && name.size() == at + 5 + 6;
}

int removeTemporaries(const std::string& folder, bool withPlainTmp) {
  int removed = 0;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    const bool plainTmp = withPlainTmp && name.size() > 4 && name.compare(name.size() - 4, 4, ".tmp") == 0;
    std::error_code type;
    if (!it->is_regular_file(type) || !(isEngineTemporary(name) || plainTmp)) continue;
    std::error_code ignored;
    if (fs::remove(it->path(), ignored)) ++removed;
  }
  return removed;
}

}  // namespace

FolderChange::FolderChange(std::string folder)
    : folder_(withSlash(std::move(folder))), staging_(folder_ + kStagingFolderName + "/") {
  completeStagedChange(folder_);
  if (::mkdir(staging_.c_str(), 0755) != 0)
    ioFailure("Im Ordner kann nicht geschrieben werden:", folder_, errno);
}

FolderChange::~FolderChange() {
  if (committed_) return;
  std::error_code ignored;
  fs::remove_all(staging_, ignored);
}

std::string FolderChange::stageTable(const std::string& dbfName) {
  if (dbfName.empty() || dbfName.find('/') != std::string::npos)
    throw Error(ErrorCode::BadName, "Kein Tabellenname: " + dbfName);
  staged_.push_back(dbfName);
  return staging_ + dbfName;
}

void FolderChange::removeTable(const std::string& dbfName) { removed_.push_back(dbfName); }

void FolderChange::commit() {
  // The steps, in order: each new index before its table; the old tables last.
  std::vector<Step> steps;
  std::vector<std::string> replacedTables;
  for (const std::string& name : staged_) {
    const std::string stagedPath = staging_ + name;
    if (!dbase::fileExists(stagedPath))
      throw Error(ErrorCode::Io, "Die neue Tabelle " + folder_ + name + " wurde nicht geschrieben.");
    const std::string newIndex = existingName(staging_, indexNameFor(name));
    const std::string oldIndex = existingName(folder_, indexNameFor(name));
    const std::string oldTable = existingName(folder_, name);
    if (!newIndex.empty()) steps.push_back({kReplace, newIndex});
    if (!oldIndex.empty() && oldIndex != newIndex) steps.push_back({kRemove, oldIndex});
    if (!oldTable.empty() && oldTable != name) steps.push_back({kRemove, oldTable});
    steps.push_back({kReplace, name});
    if (!oldTable.empty()) replacedTables.push_back(oldTable);
    // A replaced table keeps who may read and write it.
    struct stat st {};
    if (!oldTable.empty() && ::stat((folder_ + oldTable).c_str(), &st) == 0) {
      ::chmod(stagedPath.c_str(), st.st_mode & 07777);
      if (!newIndex.empty()) ::chmod((staging_ + newIndex).c_str(), st.st_mode & 07777);
    }
  }
  for (const std::string& name : removed_) {
    const std::string table = existingName(folder_, name);
    if (table.empty()) continue;
    steps.push_back({kRemove, table});
    replacedTables.push_back(table);
    const std::string index = existingName(folder_, indexNameFor(table));
    if (!index.empty()) steps.push_back({kRemove, index});
  }

  // A table another process has open is never pulled away under it; the exclusive locks are kept
  // until the new tables are in place, so that nobody opens the old ones meanwhile.
  std::vector<int> held;
  const auto releaseAll = [&held] {
    for (const int fd : held) dbase::closeFile(fd);
    held.clear();
  };
  for (const std::string& table : replacedTables) {
    const std::string path = folder_ + table;
    // A table nobody may write (its permissions) is held for writing by nobody either.
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) continue;
    held.push_back(fd);
    if (!dbase::tryLockTable(fd, dbase::LockKind::Exclusive)) {
      releaseAll();
      throw Error(ErrorCode::Locked,
                  "Die Tabelle " + path + " wird gerade von einem anderen Programm benutzt.");
    }
  }

  try {
    for (const Step& step : steps)
      if (step.verb == kReplace) syncFile(staging_ + step.name);
    syncFolder(staging_);
    // The list: written whole under another name, then renamed, so that it is complete or absent.
    const std::string list = folder_ + kChangeListName;
    const std::string part = list + ".tmp";
    {
      std::ofstream out(part, std::ios::binary | std::ios::trunc);
      for (const Step& step : steps) out << step.verb << '\t' << step.name << '\n';
      out.flush();
      if (!out) ioFailure("Die Datei kann nicht geschrieben werden:", part, errno ? errno : EIO);
    }
    syncFile(part);
    if (::rename(part.c_str(), list.c_str()) != 0) ioFailure("Die Datei kann nicht umbenannt werden:", part, errno);
    syncFolder(folder_);
  } catch (...) {
    releaseAll();
    std::error_code ignored;
    fs::remove(folder_ + kChangeListName + ".tmp", ignored);
    throw;
  }

  // From here on the change is decided: what fails now the next run finishes from the list.
  committed_ = true;
  try {
    applyList(folder_, steps);
    completeStagedChange(folder_);
  } catch (const std::exception& e) {
    releaseAll();
    throw Error(ErrorCode::Io,
                std::string(e.what()) +
                    " Die Änderung wird beim nächsten Start des Programms oder von kolvtool zu Ende "
                    "geführt.");
  }
  releaseAll();
}

std::string FolderChange::explain(const std::exception& failure) const {
  std::string message = failure.what();
  for (size_t at = message.find(staging_); at != std::string::npos; at = message.find(staging_, at))
    message.replace(at, staging_.size(), folder_);
  // The table engine's temporary beside a table is named as the table.
  for (size_t at = message.find(".tmp-"); at != std::string::npos; at = message.find(".tmp-", at)) {
    const size_t end = at + 5 + 6;
    const bool temporary = end <= message.size() && std::all_of(message.begin() + static_cast<long>(at) + 5,
                                                                  message.begin() + static_cast<long>(end),
                                                                  [](unsigned char c) { return std::isalnum(c); });
    if (temporary)
      message.erase(at, end - at);
    else
      ++at;
  }
  const std::string full = util::fullDiskText(folder_);
  return full.empty() ? message : full + " " + message;
}

Leftovers finishInterruptedChanges(const std::string& dataFolder) {
  Leftovers found;
  const std::string folder = withSlash(dataFolder);
  const bool staged = exists(folder + kStagingFolderName) || exists(folder + kChangeListName);
  try {
    found.completed = completeStagedChange(folder);
  } catch (const std::exception&) {
    // Tried again at the next start; the list stays until it can be carried out.
  }
  if (staged && found.completed.empty()) ++found.removed;
  found.removed += removeTemporaries(folder, false);
  // Automatic backups: those a killed run did not finish, and temporaries inside finished ones.
  const std::string root = withSlash(backupRoot(folder));
  std::error_code ec;
  for (fs::directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code type;
    if (!it->is_directory(type)) continue;
    const std::string name = it->path().filename().string();
    if (name.rfind(kUnfinishedBackupPrefix, 0) == 0) {
      std::error_code ignored;
      fs::remove_all(it->path(), ignored);
      ++found.removed;
      continue;
    }
    found.removed += removeTemporaries(it->path().string(), true);
  }
  return found;
}

std::string leftoversMessage(const Leftovers& leftovers) {
  if (leftovers.completed.empty()) return {};
  std::string names;
  for (const std::string& name : leftovers.completed) names += (names.empty() ? "" : ", ") + name;
  return "Eine unterbrochene Änderung des Datenordners wurde zu Ende geführt (" + names + ").";
}

void syncFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) ioFailure("Die Datei kann nicht geöffnet werden:", path, errno);
  if (::fsync(fd) != 0) {
    const int error = errno;
    ::close(fd);
    ioFailure("Die Datei kann nicht gesichert werden:", path, error);
  }
  ::close(fd);
}

void syncFolder(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) ioFailure("Der Ordner kann nicht geöffnet werden:", path, errno);
  // Some file systems cannot synchronise a folder; the rename is as durable as they make it.
  if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) {
    const int error = errno;
    ::close(fd);
    ioFailure("Der Ordner kann nicht gesichert werden:", path, error);
  }
  ::close(fd);
}

void copyFileDurably(const std::string& from, const std::string& to) {
  const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) ioFailure("Die Datei kann nicht gelesen werden:", from, errno);
  const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (out < 0) {
    const int error = errno;
    ::close(in);
    ioFailure("Die Datei kann nicht angelegt werden:", to, error);
  }
  const auto fail = [&](const char* what, const std::string& path) {
    const int error = errno;
    ::close(in);
    ::close(out);
    ioFailure(what, path, error);
  };
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = ::read(in, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      fail("Die Datei kann nicht gelesen werden:", from);
    }
    if (n == 0) break;
    for (ssize_t done = 0; done < n;) {
      const ssize_t w = ::write(out, buffer + done, static_cast<size_t>(n - done));
      if (w < 0) {
        if (errno == EINTR) continue;
        fail("Die Datei kann nicht geschrieben werden:", to);
      }
      done += w;
    }
  }
  if (::fsync(out) != 0) fail("Die Datei kann nicht gesichert werden:", to);
  ::close(in);
  if (::close(out) != 0) ioFailure("Die Datei kann nicht geschrieben werden:", to, errno);
}

std::string fileNameOf(const std::string& path) { return fs::path(path).filename().string(); }

}  // namespace years
