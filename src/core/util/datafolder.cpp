/*
 * Decides where the program keeps its data, fills that folder with the year templates, and turns
 * file system failures into German text. dataFolderFor chooses the path by way of
 * isInstalledProgram but leaves creating it to prepareDataFolder. The two problem functions share
 * one stat check and return a predicate to put after a path, or an empty string for no problem.
 * Nothing is cached, so an answer holds only for the moment of the call.
 */
#include "core/util/datafolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace util {

namespace {

QString withSlash(QString folder) {
  if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
  return folder;
}

}  // namespace

bool isInstalledProgram(const std::string& programFolder) {
  const QString folder = QString::fromStdString(programFolder);
  if (QFileInfo::exists(withSlash(folder) + QString::fromLatin1(kInstalledMarker))) return true;
  // A folder that does not exist is not writable either and so counts as installed.
  return !QFileInfo(folder).isWritable();
}

std::string dataFolderFor(const std::string& programFolder) {
  if (!isInstalledProgram(programFolder))
    return withSlash(QString::fromStdString(programFolder)).toStdString() + "krw/";
  const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  return (withSlash(base) + QStringLiteral("kolv/krw/")).toStdString();
}

bool prepareDataFolder(const std::string& programFolder, const std::string& dataFolder) {
  const QString target = QString::fromStdString(dataFolder);
  if (!QDir().mkpath(target)) return false;
  const QString source = withSlash(QString::fromStdString(programFolder)) + QStringLiteral("krw/");
  // In a portable copy both are the same folder and nothing needs copying. The comparison follows
  // mkpath because canonicalPath is empty for a folder that does not exist.
  if (QDir(source).canonicalPath() == QDir(target).canonicalPath()) return true;
  for (const char* name : {"kr000000.dbf", "kr000000.mdx", "kw000000.dbf", "kw000000.mdx"}) {
    const QString to = withSlash(target) + QString::fromLatin1(name);
    if (QFileInfo::exists(to)) continue;
    // Copy under a temporary name first, so that a broken copy never passes for a template.
    const QString part = to + QStringLiteral(".part");
    // QFile::copy does not overwrite, so a part left by an interrupted run would block the copy.
    QFile::remove(part);
    if (QFile::copy(source + QString::fromLatin1(name), part)) {
      // The copy takes over the template's permissions; a read-only template would otherwise give
      // a read-only table.
      QFile::setPermissions(part, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
      QFile::rename(part, to);
    }
  }
  // True says only that the folder exists: a template that failed to copy is still missing and is
  // tried again at the next call.
  return true;
}

std::string systemErrorText(int errorNumber) {
  switch (errorNumber) {
    case ENOSPC:
    case EDQUOT:
      return "Der Datenträger ist voll";
    case EROFS:
      return "Der Datenträger ist schreibgeschützt";
    case EACCES:
    case EPERM:
      return "Keine Berechtigung";
    case ENOENT:
      return "Die Datei oder der Ordner ist nicht vorhanden";
    case ELOOP:
      return "Ein Verweis zeigt im Kreis auf sich selbst (Verweisschleife)";
    case ENOTDIR:
      return "Ein Teil des Pfades ist kein Ordner";
    case EISDIR:
      return "Das ist ein Ordner, keine Datei";
    case ENAMETOOLONG:
      return "Der Name ist zu lang";
    case EIO:
      return "Der Datenträger meldet einen Lese- oder Schreibfehler (ist er voll, entfernt oder beschädigt?)";
    case EBUSY:
    case ETXTBSY:
      return "Die Datei ist gerade in Benutzung";
    case EXDEV:
      return "Die Dateien liegen auf verschiedenen Datenträgern";
    default:
      return std::strerror(errorNumber);
  }
}

namespace {

// Why path cannot be reached at all; empty when stat succeeds.
std::string unreachable(const std::string& path, struct stat& st) {
  if (::stat(path.c_str(), &st) == 0) return {};
  // Saved at once, since the lstat below may overwrite errno.
  const int error = errno;
  struct stat link {};
  if (error == ELOOP) return "ist ein Verweis, der im Kreis auf sich selbst zeigt (Verweisschleife)";
  // stat follows links and lstat does not: when only lstat succeeds, the link is there but its
  // target is not.
  if (error == ENOENT && ::lstat(path.c_str(), &link) == 0) return "ist ein Verweis auf etwas, das es nicht gibt";
  if (error == ENOENT || error == ENOTDIR) return "gibt es nicht";
  if (error == EACCES) return "kann nicht gelesen werden (keine Berechtigung)";
  return "kann nicht gelesen werden (" + systemErrorText(error) + ")";
}

}  // namespace

std::string fileProblem(const std::string& path) {
  struct stat st {};
  if (std::string why = unreachable(path, st); !why.empty()) return why;
  if (S_ISDIR(st.st_mode)) return "ist ein Ordner, keine Datei";
  if (!S_ISREG(st.st_mode)) return "ist keine gewöhnliche Datei";
  // stat succeeds without read permission on the file itself, so that is asked separately.
  if (::access(path.c_str(), R_OK) != 0) return "kann nicht gelesen werden (keine Berechtigung)";
  return {};
}

std::string folderProblem(const std::string& path) {
  struct stat st {};
  if (std::string why = unreachable(path, st); !why.empty()) return why;
  if (!S_ISDIR(st.st_mode)) return "ist kein Ordner";
  return {};
}

std::optional<uint64_t> freeBytes(const std::string& path) {
  struct statvfs fs {};
  if (::statvfs(path.c_str(), &fs) != 0) return std::nullopt;
  // f_bavail leaves out the blocks reserved for root and counts in units of f_frsize.
  return static_cast<uint64_t>(fs.f_bavail) * static_cast<uint64_t>(fs.f_frsize);
}

std::string fullDiskText(const std::string& folder, uint64_t needed) {
  const std::optional<uint64_t> free = freeBytes(folder);
  // A file system counts in blocks: less than a few of them left is full for a table.
  constexpr uint64_t kNearlyNothing = 64 * 1024;
  // With needed = 100000 the limit is 100000, with 0 it is 65536. Unknown free space gives no
  // text.
  if (!free || *free >= std::max(needed, kNearlyNothing)) return {};
  // Free space rounds down and the need rounds up: 70000 bytes free of 100000 needed read as 68 KB
  // and 98 KB.
  return "Auf dem Datenträger von " + folder + " ist kein Platz mehr frei (" + std::to_string(*free / 1024) +
         " KB frei" + (needed > 0 ? ", " + std::to_string((needed + 1023) / 1024) + " KB gebraucht" : "") + ").";
}

}  // namespace util
