/*
 * Lists a folder and uploads files over one FTP session that is kept between calls, so that
 * several transfers can share a connection and its log-in. Both list and store go through the same
 * steps: prepare wipes the old options and sets the account, the method adds its own, and perform
 * runs under a deadline derived from the size. A failed transfer ends in fail, which reports the
 * cause as a status text and throws. Texts for the status sink pass through say, which masks the
 * password.
 */
#include "core/online/ftpclient.h"

#include <QByteArray>
#include <cstdio>

#include "core/online/curlsession.h"
#include "core/online/error.h"

namespace online {

namespace {

// A folder listing of more than a few megabytes is not the upload folder.
constexpr size_t kLargestListing = size_t{8} << 20;

// Returning fewer bytes than libcurl delivered makes it end the transfer with a write error, which
// list hands to fail. A listing of exactly the limit is still accepted.
size_t collect(char* data, size_t size, size_t count, void* target) {
  auto* text = static_cast<std::string*>(target);
  if (text->size() + size * count > kLargestListing) return 0;
  text->append(data, size * count);
  return size * count;
}

size_t readFile(char* buffer, size_t size, size_t count, void* file) {
  return std::fread(buffer, size, count, static_cast<std::FILE*>(file));
}

// Slashes are encoded too: "a b/c" becomes "a%20b%2Fc" and so stays a single segment of the URL.
std::string encoded(const std::string& text) {
  return QByteArray::fromStdString(text).toPercentEncoding().toStdString();
}

}  // namespace

FtpClient::FtpClient(const ServerSettings& settings, QString failureMessage, StatusSink status)
    : settings_(settings), failureMessage_(std::move(failureMessage)), status_(std::move(status)) {
  session_ = std::make_unique<detail::CurlSession>(settings_.timeoutSeconds);
  // Without a status sink no line handler is installed, and the session leaves libcurl's verbose
  // mode off. The handler holds this, which stays valid because the client can be neither copied
  // nor moved.
  if (status_) {
    session_->onServerLine([this](const std::string& line) { say(QString::fromLatin1(line.c_str())); });
  }
}

// Defined here because the header only declares CurlSession, and unique_ptr needs the complete
// type to delete it.
FtpClient::~FtpClient() = default;

void FtpClient::say(const QString& text) const {
  if (!status_) return;
  QString shown = text;
  // The server's words are shown as they come; a server echoing the password must not show it.
  if (!settings_.password.empty())
    shown.replace(QString::fromLatin1(settings_.password.c_str()), QStringLiteral("****"));
  status_(shown);
}

std::string FtpClient::url(const std::string& folder, const std::string& name) const {
  // "%2F" keeps the folder absolute: the server is told "CWD /kolv", not a folder below the
  // account's home.
  std::string path = folder;
  while (!path.empty() && path.front() == '/') path.erase(0, 1);
  // Folder "/kolv" and name "a.txt" end in "/%2Fkolv/a.txt". An empty name leaves the final slash,
  // which makes libcurl list the folder.
  return "ftp://" + settings_.ftpAuthority().toStdString() + "/%2F" + encoded(path) + "/" + encoded(name);
}

void FtpClient::prepare() {
  // This forgets the previous transfer's URL, callbacks and upload mode, so callers must set
  // theirs after prepare.
  session_->reset();
  CURL* curl = session_->handle();
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "ftp");
  curl_easy_setopt(curl, CURLOPT_USERNAME, settings_.account.c_str());
  curl_easy_setopt(curl, CURLOPT_PASSWORD, settings_.password.c_str());
  curl_easy_setopt(curl, CURLOPT_USE_SSL,
                   static_cast<long>(settings_.tlsRequired ? CURLUSESSL_ALL : CURLUSESSL_TRY));
  // The whole folder path goes to the server in one CWD, which fits the single encoded segment
  // built by url.
  curl_easy_setopt(curl, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_SINGLECWD));
  curl_easy_setopt(curl, CURLOPT_TRANSFERTEXT, 0L);  // image mode: the bytes arrive as they are
  if (!connectedOnce_) {
    say(QString::fromUtf8("Verbindung mit %1 wird hergestellt ...").arg(settings_.ftpAuthority()));
    connectedOnce_ = true;
  }
}

void FtpClient::fail(int code) const {
  const std::string detail = session_->detail(static_cast<CURLcode>(code));
  // This has to happen before the throw: unwinding may destroy the client, and its session would
  // then wait on the silent server again.
  if (session_->unreachable(static_cast<CURLcode>(code))) session_->abandonConnection();
  say(QStringLiteral("Fehler: ") + QString::fromStdString(detail));
  std::string clean = detail;
  if (!settings_.password.empty()) {
    for (size_t at = clean.find(settings_.password); at != std::string::npos;
         at = clean.find(settings_.password))
      clean.replace(at, settings_.password.size(), "****");
  }
  // The log-in did not happen at all: the settings, not the connection, stopped it.
  if (code == CURLE_USE_SSL_FAILED && settings_.tlsRequired)
    throw Error(ErrorCode::Network, kTlsMissing, clean);
  throw Error(ErrorCode::Network, failureMessage_.toStdString(), clean);
}

std::optional<std::set<std::string>> FtpClient::list(const std::string& folder) {
  prepare();
  CURL* curl = session_->handle();
  std::string text;
  const std::string address = url(folder, "");
  curl_easy_setopt(curl, CURLOPT_URL, address.c_str());
  curl_easy_setopt(curl, CURLOPT_DIRLISTONLY, 1L);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &collect);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &text);
  const CURLcode code = session_->perform(
      detail::deadlineFor(settings_.timeoutSeconds, static_cast<long long>(kLargestListing)));
  // A refused listing gives nullopt, while an empty folder gives an empty set, so callers can tell
  // the two apart.
  if (code == CURLE_REMOTE_FILE_NOT_FOUND || code == CURLE_FTP_COULDNT_RETR_FILE) return std::nullopt;
  if (code != CURLE_OK) fail(code);
  std::set<std::string> names;
  size_t start = 0;
  // Splits at line feeds and also takes a last line without one. "kolv/a.txt\r\n" loses its line
  // end, then everything up to the slash, and is stored as "a.txt".
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string name = text.substr(start, end - start);
    if (!name.empty() && name.back() == '\r') name.pop_back();
    // Some servers answer with the folder in front of each name.
    if (const size_t slash = name.rfind('/'); slash != std::string::npos) name.erase(0, slash + 1);
    if (!name.empty()) names.insert(name);
    start = end + 1;
  }
  return names;
}

void FtpClient::store(const std::string& folder, const std::string& localPath,
                      const std::string& remoteName) {
  // Opened before prepare, so an unreadable local file is reported as Io without contacting the
  // server.
  std::FILE* file = std::fopen(localPath.c_str(), "rb");
  if (!file) throw Error(ErrorCode::Io, "Die Datei " + localPath + " kann nicht gelesen werden.");
  std::fseek(file, 0, SEEK_END);
  const long size = std::ftell(file);
  std::fseek(file, 0, SEEK_SET);

  prepare();
  CURL* curl = session_->handle();
  const std::string address = url(folder, remoteName);
  curl_easy_setopt(curl, CURLOPT_URL, address.c_str());
  curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(curl, CURLOPT_READFUNCTION, &readFile);
  curl_easy_setopt(curl, CURLOPT_READDATA, file);
  curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(size));
  say(QString::fromUtf8("Übertragung von %1 ...").arg(QString::fromLatin1(remoteName.c_str())));
  // The deadline follows the real file size: with a wait of 30, 1,000,000 bytes round up to 4
  // seconds and give 39 in all.
  const CURLcode code = session_->perform(detail::deadlineFor(settings_.timeoutSeconds, size));
  // The file must stay open while perform reads from it, and be closed before fail, which does not
  // return.
  std::fclose(file);
  if (code != CURLE_OK) fail(code);
  say(QString::fromUtf8("%1 übertragen (%2 Bytes)").arg(QString::fromLatin1(remoteName.c_str())).arg(size));
}

void FtpClient::close() {
  if (!session_) return;
  // This is unique_ptr's reset, which destroys the session, not CurlSession::reset. A second close
  // does nothing; list and store need the session and must not follow.
  session_.reset();  // libcurl says QUIT when it lets the connection go
  say(QStringLiteral("Verbindung getrennt"));
}

}  // namespace online
