#include "core/util/datafolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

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
  if (QDir(source).canonicalPath() == QDir(target).canonicalPath()) return true;
  for (const char* name : {"kr000000.dbf", "kr000000.mdx", "kw000000.dbf", "kw000000.mdx"}) {
    const QString to = withSlash(target) + QString::fromLatin1(name);
    if (QFileInfo::exists(to)) continue;
    // Copy under a temporary name first, so that a broken copy never passes for a template.
    const QString part = to + QStringLiteral(".part");
    QFile::remove(part);
    if (QFile::copy(source + QString::fromLatin1(name), part)) {
      QFile::setPermissions(part, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
      QFile::rename(part, to);
    }
  }
  return true;
}

}  // namespace util
