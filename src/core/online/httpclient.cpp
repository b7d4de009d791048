#include "core/online/httpclient.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QFileInfo>
#include <QTemporaryFile>
#include <cstdio>

#include "core/online/curlsession.h"
#include "core/online/error.h"

namespace online {

namespace {

// Larger than any program file or document the server offers.
constexpr size_t kLargestDownload = size_t{512} << 20;

struct Sink {
  std::string* text = nullptr;
  QFile* file = nullptr;
  size_t limit = 0;
  size_t written = 0;
  bool failed = false;
};

size_t receive(char* data, size_t size, size_t count, void* target) {
  auto* sink = static_cast<Sink*>(target);
  const size_t bytes = size * count;
  if (sink->written + bytes > sink->limit) return 0;
  if (sink->text) {
    sink->text->append(data, bytes);
  } else if (sink->file->write(data, static_cast<qint64>(bytes)) != static_cast<qint64>(bytes)) {
    sink->failed = true;
    return 0;
  }
  sink->written += bytes;
  return bytes;
}

void get(const ServerSettings& settings, const std::string& name, Sink& sink) {
  detail::CurlSession session(settings.timeoutSeconds);
  CURL* curl = session.handle();
  const std::string url =
      (settings.downloadBase() + QString::fromLatin1(QByteArray::fromStdString(name).toPercentEncoding()))
          .toStdString();
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http");
  curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);  // "404 Not Found" is no file
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &receive);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
  const CURLcode code = session.perform();
  if (sink.failed) throw Error(ErrorCode::Io, kConnectionFailure, "Die Datei kann nicht geschrieben werden.");
  if (code == CURLE_OK) return;
  const bool unreachable = code == CURLE_COULDNT_CONNECT || code == CURLE_COULDNT_RESOLVE_HOST ||
                           code == CURLE_OPERATION_TIMEDOUT || code == CURLE_ABORTED_BY_CALLBACK;
  throw Error(unreachable ? ErrorCode::Unreachable : ErrorCode::Network, kConnectionFailure,
              name + ": " + session.detail(code));
}

}  // namespace

std::string fetchText(const ServerSettings& settings, const std::string& name, size_t maxBytes) {
  std::string text;
  Sink sink;
  sink.text = &text;
  sink.limit = maxBytes;
  get(settings, name, sink);
  return text;
}

void downloadFile(const ServerSettings& settings, const std::string& name, const std::string& target,
                  const Placement& placement) {
  const QFileInfo targetInfo(QString::fromStdString(target));
  QTemporaryFile file(targetInfo.absolutePath() + QStringLiteral("/.") + targetInfo.fileName() +
                      QStringLiteral(".XXXXXX.part"));
  // Without a writable folder nothing is fetched.
  if (!file.open())
    throw Error(ErrorCode::Io, kConnectionFailure,
                "Im Ordner " + targetInfo.absolutePath().toStdString() + " kann nichts gespeichert werden.");
  Sink sink;
  sink.file = &file;
  sink.limit = kLargestDownload;
  get(settings, name, sink);
  if (!file.flush() || ::fsync(file.handle()) != 0)
    throw Error(ErrorCode::Io, kConnectionFailure, "Die Datei kann nicht geschrieben werden.");
  const std::string downloaded = file.fileName().toStdString();
  if (placement.check) placement.check(downloaded);
  if (placement.beforeReplace) placement.beforeReplace();
  ::fchmod(file.handle(), static_cast<mode_t>(placement.permissions));
  file.close();
  if (std::rename(downloaded.c_str(), target.c_str()) != 0)
    throw Error(ErrorCode::Io, kConnectionFailure, "Die Datei " + target + " kann nicht ersetzt werden.");
  file.setAutoRemove(false);
}

}  // namespace online
