/*
 * Unpacks the files of a ZIP archive into memory with minizip, and tells an archive by its first
 * bytes. readZip walks the entries once, filters them by name and reads the rest in chunks,
 * checking count and sizes as it goes. A failed step ends in damaged(), so a caller gets the
 * complete list or an exception.
 */
#include "core/bankimport/ziparchive.h"

#include <unzip.h>

#include <QFile>

#include "core/bankimport/error.h"

namespace bankimport {

namespace {

// A statement of a whole year is a few megabytes; more is no statement download.
constexpr uint64_t kMaxFileBytes = 64ull << 20;
constexpr uint64_t kMaxTotalBytes = 256ull << 20;
constexpr int kMaxFiles = 2000;

[[noreturn]] void damaged(const QString& path) {
  throw Error(ErrorCode::Broken,
              QStringLiteral("Die ZIP-Datei %1 ist beschädigt oder kann nicht gelesen werden.").arg(path));
}

// Closes the archive when readZip throws as well; the null test is needed because the guard exists
// before the open is checked.
struct Archive {
  unzFile handle;
  ~Archive() {
    if (handle) unzClose(handle);
  }
};

}  // namespace

// The second signature is the end record, with which an archive without entries begins.
bool looksLikeZip(const QByteArray& bytes) { return bytes.startsWith("PK\x03\x04") || bytes.startsWith("PK\x05\x06"); }

std::vector<std::pair<QString, QByteArray>> readZip(const QString& path) {
  Archive archive{unzOpen64(QFile::encodeName(path).constData())};
  if (!archive.handle) damaged(path);
  std::vector<std::pair<QString, QByteArray>> files;
  uint64_t total = 0;
  int count = 0;
  for (int status = unzGoToFirstFile(archive.handle); status != UNZ_END_OF_LIST_OF_FILE;
       status = unzGoToNextFile(archive.handle)) {
    // Counted before the name filter, so folders and hidden entries use up the limit too.
    if (status != UNZ_OK || ++count > kMaxFiles) damaged(path);
    unz_file_info64 info{};
    char name[1024] = {};
    // One byte less than the buffer is offered, so a name that fills it still ends in a zero.
    if (unzGetCurrentFileInfo64(archive.handle, &info, name, sizeof name - 1, nullptr, 0, nullptr, 0) != UNZ_OK)
      damaged(path);
    // Bit 11: the name is UTF-8; otherwise it is in the archiver's code page, mostly ASCII.
    const QString fileName = (info.flag & 0x800) ? QString::fromUtf8(name) : QString::fromLatin1(name);
    const QString base = fileName.section(u'/', -1);
    if (fileName.endsWith(u'/') || base.isEmpty() || base.startsWith(u'.') ||
        fileName.startsWith(QLatin1String("__MACOSX/")))
      continue;
    // This is only the size the archive states; the loop below counts the bytes that really come
    // out.
    if (info.uncompressed_size > kMaxFileBytes) damaged(path);
    if (unzOpenCurrentFile(archive.handle) != UNZ_OK) damaged(path);
    QByteArray content;
    char buffer[65536];
    int read = 0;
    while ((read = unzReadCurrentFile(archive.handle, buffer, sizeof buffer)) > 0) {
      content.append(buffer, read);
      total += static_cast<uint64_t>(read);
      if (static_cast<uint64_t>(content.size()) > kMaxFileBytes || total > kMaxTotalBytes) {
        unzCloseCurrentFile(archive.handle);
        damaged(path);
      }
    }
    // A wrong checksum shows at closing.
    if (unzCloseCurrentFile(archive.handle) != UNZ_OK || read < 0) damaged(path);
    files.emplace_back(fileName, std::move(content));
  }
  return files;
}

}  // namespace bankimport
