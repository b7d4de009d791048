/*
 * Fetches one file per call over plain HTTP, either into a string or through a temporary file into
 * its final place. Both public functions fill a Sink and call get, which opens a fresh session and
 * lets receive write the body. Whatever stops receive is noted in the Sink, because libcurl
 * reports each refusal as the same write error; get then turns those notes and the result code
 * into an Error. When get returns normally, the body is complete and came with status 200.
 */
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

// Either text or file is set, and receive writes to that one. A status of 0 means that the
// response code has not been read yet.
struct Sink {
  CURL* curl = nullptr;
  std::string* text = nullptr;
  QFile* file = nullptr;
  size_t limit = 0;
  size_t written = 0;
  long status = 0;
  bool failed = false;
  bool tooLarge = false;
};

size_t receive(char* data, size_t size, size_t count, void* target) {
  auto* sink = static_cast<Sink*>(target);
  const size_t bytes = size * count;
  // Only the file itself counts: the body of a redirect, an error or a login page never becomes it.
  if (sink->status == 0) curl_easy_getinfo(sink->curl, CURLINFO_RESPONSE_CODE, &sink->status);
  if (sink->status != 200) return 0;
  // Checked before writing, so the target stays within the limit: with 4000 of 4096 bytes written,
  // a block of 96 is taken and one of 97 refused.
  if (sink->written + bytes > sink->limit) {
    sink->tooLarge = true;
    return 0;
  }
  if (sink->text) {
    sink->text->append(data, bytes);
  } else if (sink->file->write(data, static_cast<qint64>(bytes)) != static_cast<qint64>(bytes)) {
    sink->failed = true;
    return 0;
  }
  sink->written += bytes;
  return bytes;
}

std::string statusDetail(long status) {
  const std::string code = " (HTTP " + std::to_string(status) + ")";
  if (status >= 300 && status < 400) return "der Server leitet auf eine andere Adresse um" + code;
  if (status == 404) return "der Server hat die Datei nicht" + code;
  return "der Server antwortet nicht mit der Datei" + code;
}

void get(const ServerSettings& settings, const std::string& name, Sink& sink) {
  detail::CurlSession session(settings.timeoutSeconds);
  CURL* curl = session.handle();
  // The name is encoded with its slashes, so it stays one segment below the download folder.
  const std::string url =
      (settings.downloadBase() + QString::fromLatin1(QByteArray::fromStdString(name).toPercentEncoding()))
          .toStdString();
  sink.curl = curl;
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http");
  // Lets libcurl refuse a file whose announced length is too large before any of the body arrives;
  // receive covers answers that announce none.
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(sink.limit));
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &receive);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
  const CURLcode code =
      session.perform(detail::deadlineFor(settings.timeoutSeconds, static_cast<long long>(sink.limit)));
  // The order of these checks matters: a full disk also ends in a write error and would otherwise
  // be reported as a network failure.
  if (sink.failed) throw Error(ErrorCode::Io, kConnectionFailure, "Die Datei kann nicht geschrieben werden.");
  // A body that ends before the first byte (an empty file, a bare redirect) is checked here.
  if (sink.status == 0) curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &sink.status);
  if (code == CURLE_OK && sink.status == 200) return;
  if (sink.tooLarge || code == CURLE_FILESIZE_EXCEEDED)
    throw Error(ErrorCode::Verification, kConnectionFailure,
                name + ": die Datei ist größer als " + std::to_string(sink.limit) + " Bytes");
  // A write error with another status means that receive turned the body away, so the server's
  // answer is the cause to report.
  if ((code == CURLE_OK || code == CURLE_WRITE_ERROR) && sink.status != 0 && sink.status != 200)
    throw Error(ErrorCode::Network, kConnectionFailure, name + ": " + statusDetail(sink.status));
  throw Error(session.unreachable(code) ? ErrorCode::Unreachable : ErrorCode::Network, kConnectionFailure,
              name + ": " + session.detail(code));
}

}  // namespace

std::string fetchText(const ServerSettings& settings, const std::string& name, size_t maxBytes) {
  std::string text;
  Sink sink;
  sink.text = &text;
  sink.limit = maxBytes;
  get(settings, name, sink);
  // Reached only after a complete answer; when get throws, the partial text is dropped.
  return text;
}

void downloadFile(const ServerSettings& settings, const std::string& name, const std::string& target,
                  const Placement& placement) {
  const QFileInfo targetInfo(QString::fromStdString(target));
  // The temporary file lies in the target's folder so that the later rename stays within one file
  // system and replaces the target in a single step.
  QTemporaryFile file(targetInfo.absolutePath() + QStringLiteral("/.") + targetInfo.fileName() +
                      QStringLiteral(".XXXXXX.part"));
  // Without a writable folder nothing is fetched.
  if (!file.open())
    throw Error(ErrorCode::Io, kConnectionFailure,
                "Im Ordner " + targetInfo.absolutePath().toStdString() + " kann nichts gespeichert werden.");
  Sink sink;
  sink.file = &file;
  sink.limit = placement.maxBytes;
  get(settings, name, sink);
  // The check opens the file by its path, so buffered bytes have to be written out first. fsync
  // puts them on disk before the old file is given up.
  if (!file.flush() || ::fsync(file.handle()) != 0)
    throw Error(ErrorCode::Io, kConnectionFailure, "Die Datei kann nicht geschrieben werden.");
  const std::string downloaded = file.fileName().toStdString();
  // An exception from here or from beforeReplace leaves the target untouched, and the destructor
  // of file removes the download.
  if (placement.check) placement.check(downloaded);
  if (placement.beforeReplace) placement.beforeReplace();
  ::fchmod(file.handle(), static_cast<mode_t>(placement.permissions));
  file.close();
  // beforeReplace has already run when this fails, so its effects can remain although the old
  // target is still in place.
  if (std::rename(downloaded.c_str(), target.c_str()) != 0)
    throw Error(ErrorCode::Io, kConnectionFailure, "Die Datei " + target + " kann nicht ersetzt werden.");
  // Switched off only after the rename, so that each earlier exit still deletes the temporary
  // file.
  file.setAutoRemove(false);
}

}  // namespace online
