#include "core/util/chmfile.h"

#include <chm_lib.h>
#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstring>

#include "dbase/paths.h"

namespace util {

namespace {

// Larger objects are not help pages; a damaged directory must not make us allocate them.
constexpr uint64_t kMaxObject = 64u << 20;

uint32_t dword(const QByteArray& bytes, qsizetype at) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData()) + at;
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

uint16_t word(const QByteArray& bytes, qsizetype at) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData()) + at;
  return static_cast<uint16_t>(p[0] | p[1] << 8);
}

// A NUL-terminated string at offset, Windows-1252 or UTF-8 as the help compiler wrote it.
QString stringAt(const QByteArray& bytes, qsizetype offset) {
  if (offset < 0 || offset >= bytes.size()) return {};
  const qsizetype end = bytes.indexOf('\0', offset);
  return decodeHelpText(bytes.mid(offset, (end < 0 ? bytes.size() : end) - offset));
}

}  // namespace

std::unique_ptr<ChmFile> ChmFile::open(const std::string& path) {
  if (path.empty() || !dbase::fileExists(path)) return nullptr;
  chmFile* handle = chm_open(path.c_str());
  if (!handle) return nullptr;
  std::unique_ptr<ChmFile> file(new ChmFile(handle));
  file->readSystem();
  return file;
}

ChmFile::ChmFile(chmFile* handle) : handle_(handle) {}

ChmFile::~ChmFile() { chm_close(handle_); }

bool ChmFile::contains(const QString& path) const {
  chmUnitInfo info{};
  const QByteArray name = path.toUtf8();
  return name.size() <= CHM_MAX_PATHLEN &&
         chm_resolve_object(handle_, name.constData(), &info) == CHM_RESOLVE_SUCCESS;
}

std::optional<QByteArray> ChmFile::read(const QString& path) const {
  chmUnitInfo info{};
  const QByteArray name = path.toUtf8();
  if (name.size() > CHM_MAX_PATHLEN ||
      chm_resolve_object(handle_, name.constData(), &info) != CHM_RESOLVE_SUCCESS)
    return std::nullopt;
  if (info.length > kMaxObject) return std::nullopt;
  QByteArray bytes(static_cast<qsizetype>(info.length), '\0');
  if (info.length == 0) return bytes;
  const LONGINT64 got = chm_retrieve_object(handle_, &info, reinterpret_cast<unsigned char*>(bytes.data()), 0,
                                            static_cast<LONGINT64>(info.length));
  if (got <= 0) return std::nullopt;
  bytes.truncate(static_cast<qsizetype>(got));
  return bytes;
}

// #SYSTEM: a version, then records of a 16-bit code, a 16-bit length and the data.
void ChmFile::readSystem() {
  const std::optional<QByteArray> system = read(QStringLiteral("/#SYSTEM"));
  if (!system) return;
  qsizetype at = 4;
  while (at + 4 <= system->size()) {
    const uint16_t code = word(*system, at);
    const uint16_t length = word(*system, at + 2);
    at += 4;
    if (at + length > system->size()) break;
    const QByteArray data = system->mid(at, length);
    at += length;
    switch (code) {
      case 0:
        contentsFile_ = stringAt(data, 0);
        break;
      case 1:
        indexFile_ = stringAt(data, 0);
        break;
      case 2:
        defaultTopic_ = stringAt(data, 0);
        break;
      case 3:
        title_ = stringAt(data, 0);
        break;
      default:
        break;
    }
  }
}

std::optional<QString> ChmFile::topicPath(const QString& name) const {
  QString path = name.trimmed();
  path.replace(QLatin1Char('\\'), QLatin1Char('/'));
  // References into this file from outside: "ms-its:file.chm::/a.htm", "file.chm::/a.htm".
  if (const qsizetype marker = path.indexOf(QLatin1String("::")); marker >= 0) path = path.mid(marker + 2);
  QString anchor;
  if (const qsizetype hash = path.indexOf(QLatin1Char('#')); hash >= 0) {
    anchor = path.mid(hash);
    path.truncate(hash);
  }
  while (path.startsWith(QLatin1Char('/'))) path.remove(0, 1);
  if (path.isEmpty()) return std::nullopt;
  // A context map may name the topic with the folder it was compiled from: the file holds it
  // under the path from the project's folder, so leading folders are dropped until it is found.
  QString candidate = path;
  for (;;) {
    if (contains(QLatin1Char('/') + candidate)) return QLatin1Char('/') + candidate + anchor;
    const qsizetype slash = candidate.indexOf(QLatin1Char('/'));
    if (slash < 0) return std::nullopt;
    candidate = candidate.mid(slash + 1);
  }
}

// #IVB: the byte count of the rest, then pairs of a context number and an offset into #STRINGS
// of the topic's file name.
std::optional<QString> ChmFile::contextTopic(uint32_t context) const {
  const std::optional<QByteArray> map = read(QStringLiteral("/#IVB"));
  const std::optional<QByteArray> strings = read(QStringLiteral("/#STRINGS"));
  if (!map || !strings || map->size() < 4) return std::nullopt;
  const qsizetype end = std::min<qsizetype>(map->size(), 4 + static_cast<qsizetype>(dword(*map, 0)));
  for (qsizetype at = 4; at + 8 <= end; at += 8) {
    if (dword(*map, at) != context) continue;
    const QString name = stringAt(*strings, static_cast<qsizetype>(dword(*map, at + 4)));
    if (std::optional<QString> path = topicPath(name)) return path;
  }
  return std::nullopt;
}

std::vector<SitemapEntry> ChmFile::sitemap(const QString& named, const char* suffix) const {
  QString path;
  if (!named.isEmpty()) path = topicPath(named).value_or(QString());
  if (path.isEmpty()) {
    // A help file without the name in #SYSTEM: its first file with the suffix at the top.
    struct Search {
      const char* suffix;
      QString found;
    } search{suffix, {}};
    chm_enumerate_dir(
        handle_, "/", CHM_ENUMERATE_NORMAL | CHM_ENUMERATE_FILES,
        [](chmFile*, chmUnitInfo* info, void* context) -> int {
          auto* s = static_cast<Search*>(context);
          const size_t n = std::strlen(info->path);
          const size_t m = std::strlen(s->suffix);
          if (n > m && strcasecmp(info->path + n - m, s->suffix) == 0) {
            s->found = QString::fromUtf8(info->path);
            return CHM_ENUMERATOR_SUCCESS;
          }
          return CHM_ENUMERATOR_CONTINUE;
        },
        &search);
    path = search.found;
  }
  if (path.isEmpty()) return {};
  const std::optional<QByteArray> bytes = read(path);
  return bytes ? parseSitemap(*bytes) : std::vector<SitemapEntry>{};
}

std::vector<SitemapEntry> ChmFile::index() const { return sitemap(indexFile_, ".hhk"); }

std::vector<SitemapEntry> ChmFile::contents() const { return sitemap(contentsFile_, ".hhc"); }

std::string helpFilePath(const std::string& programFolder, const std::string& name) {
  if (name.size() < 4) return {};
  std::string suffix = name.substr(name.size() - 4);
  for (char& c : suffix) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (suffix != ".chm") return {};
  if (name.find('/') != std::string::npos) return dbase::resolvePath(name);
  return dbase::resolveCaseInsensitive(programFolder, name);
}

}  // namespace util
