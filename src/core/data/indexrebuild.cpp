#include "core/data/indexrebuild.h"

#include "core/data/cp1252.h"
#include "core/data/journaltable.h"
#include "core/data/plantable.h"
#include "dbase/paths.h"
#include "dbase/reindex.h"
#include "dbase/table.h"

namespace data {

namespace {

// A rebuild under another process's feet would pull its index away; only a table that this
// process can hold alone (or whose index is what fails) may be rebuilt.
void requireNotHeldElsewhere(const std::string& path) {
  try {
    dbase::Table::open(path, dbase::OpenMode::Exclusive);
  } catch (const dbase::Error& e) {
    if (e.code() == dbase::ErrorCode::Locked) throw;
  }
}

}  // namespace

std::vector<std::pair<std::string, std::string>> tagsOf(TableKind kind) {
  return kind == TableKind::Journal ? journal::tags() : plan::tags();
}

std::string inFolder(const std::string& folder, std::string_view name) {
  if (folder.empty() || folder.back() == '/') return folder + std::string(name);
  return folder + "/" + std::string(name);
}

IndexRebuild rebuildYearIndex(TableKind kind, const std::string& dataFolder, const std::string& fileName) {
  const std::string path = dbase::resolveCaseInsensitive(dataFolder, fileName);
  if (!dbase::fileExists(path)) return IndexRebuild::FileMissing;
  requireNotHeldElsewhere(path);

  dbase::rebuildProductionIndex(path, tagsOf(kind));
  return IndexRebuild::Done;
}

QString installationPage(QStringView host) {
  return QStringLiteral("http://") + host.toString() + QStringLiteral("/upload/verwaltung/vw.htm");
}

QString missingFileMessage(std::string_view fileName, QStringView host) {
  const QString file = QStringLiteral("Die Datei \"") + fromCp1252(upperCp1252(fileName));
  // Without a known server an address would only mislead.
  if (host.trimmed().isEmpty())
    return file +
           QStringLiteral("\" fehlt. Installieren Sie das Programm neu.\n\nDas Programm wird geschlossen");
  return file + QStringLiteral("\" fehlt. Installieren Sie das Programm neu: \n") +
         QStringLiteral("gehen Sie dazu auf folgende Internetseite: ") + installationPage(host) +
         QStringLiteral("\n\nDas Programm wird geschlossen");
}

}  // namespace data
