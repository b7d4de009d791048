/*
 * Runs one libcurl transfer at a time on a reusable easy handle and ends it by two clocks, one for
 * silence and one for the whole run. A caller sets its own options through handle() and then calls
 * perform, which clears the run state before libcurl starts. During the transfer progress sets
 * stalled_ or overDeadline_, and detail and unreachable read both flags afterwards. Their answers
 * belong to the latest perform, so they have to be asked before the next one.
 */
#include "core/online/curlsession.h"

#include <sys/socket.h>

#include <mutex>
#include <new>

namespace online::detail {

namespace {

// libcurl's global state has to exist before the first handle; call_once makes sessions that start
// on several threads at once wait for the one setup.
void globalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

int deadlineFor(int timeoutSeconds, long long maxBytes) {
  // The division rounds up, so a started block of 256 KiB costs a full second: with a wait of 30,
  // 4096 bytes give 30 + 5 + 1 = 36 seconds and 8 MiB give 30 + 5 + 32 = 67.
  return timeoutSeconds + kSmallTransferExtraSeconds +
         static_cast<int>((maxBytes + kMinimumBytesPerSecond - 1) / kMinimumBytesPerSecond);
}

CurlSession::CurlSession(int timeoutSeconds) : timeoutSeconds_(timeoutSeconds) {
  globalInit();
  curl_ = curl_easy_init();
  if (!curl_) throw std::bad_alloc();
  applyShared();
}

CurlSession::~CurlSession() { curl_easy_cleanup(curl_); }

void CurlSession::reset() {
  curl_easy_reset(curl_);
  // curl_easy_reset also drops the callbacks and the error buffer, so the shared limits must be
  // set again before the next transfer.
  applyShared();
}

void CurlSession::applyShared() {
  curl_easy_setopt(curl_, CURLOPT_NOSIGNAL, 1L);  // worker threads: no alarm signals
  curl_easy_setopt(curl_, CURLOPT_ERRORBUFFER, errorBuffer_);
  curl_easy_setopt(curl_, CURLOPT_CONNECTTIMEOUT, static_cast<long>(timeoutSeconds_));
  curl_easy_setopt(curl_, CURLOPT_SERVER_RESPONSE_TIMEOUT, static_cast<long>(timeoutSeconds_));
  // libcurl calls the progress function only while this option is 0; otherwise neither clock would
  // be checked.
  curl_easy_setopt(curl_, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl_, CURLOPT_XFERINFOFUNCTION, &CurlSession::progress);
  curl_easy_setopt(curl_, CURLOPT_XFERINFODATA, this);
  curl_easy_setopt(curl_, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(curl_, CURLOPT_PROTOCOLS_STR, "http,ftp");
  if (serverLine_) {
    curl_easy_setopt(curl_, CURLOPT_DEBUGFUNCTION, &CurlSession::debug);
    curl_easy_setopt(curl_, CURLOPT_DEBUGDATA, this);
    curl_easy_setopt(curl_, CURLOPT_VERBOSE, 1L);
  }
}

void CurlSession::onServerLine(std::function<void(const std::string&)> sink) {
  serverLine_ = std::move(sink);
  applyShared();
}

CURLcode CurlSession::perform(int deadlineSeconds) {
  errorBuffer_[0] = '\0';
  // No real byte count equals -1, so the first progress call counts as movement even at 0 bytes.
  lastBytes_ = -1;
  started_ = std::chrono::steady_clock::now();
  lastMove_ = started_;
  stalled_ = false;
  overDeadline_ = false;
  deadlineSeconds_ = deadlineSeconds;
  // The progress function ends the transfer at its deadline; curl's own limit only backs it up.
  curl_easy_setopt(curl_, CURLOPT_TIMEOUT, static_cast<long>(deadlineSeconds) + 2);
  return curl_easy_perform(curl_);
}

std::string CurlSession::detail(CURLcode code) const {
  // The flags come before the code: a transfer ended by progress arrives here as
  // CURLE_ABORTED_BY_CALLBACK, which does not tell the two clocks apart.
  if (overDeadline_)
    return "die Übertragung dauerte länger als " + std::to_string(deadlineSeconds_) +
           " Sekunden und wurde abgebrochen";
  if (stalled_ || code == CURLE_OPERATION_TIMEDOUT)
    return "keine Antwort des Servers innerhalb von " + std::to_string(timeoutSeconds_) + " Sekunden";
  switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
      return "die Adresse des Servers ist unbekannt";
    case CURLE_COULDNT_CONNECT:
      return "keine Verbindung zum Server";
    // A peer that closes or resets the connection is noticed at once, not after the wait.
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_GOT_NOTHING:
      return "die Verbindung zum Server ist abgebrochen";
    case CURLE_USE_SSL_FAILED:
      return "der Server bietet keine verschlüsselte Verbindung (TLS) an";
    default:
      return errorBuffer_[0] ? std::string(errorBuffer_) : std::string(curl_easy_strerror(code));
  }
}

bool CurlSession::unreachable(CURLcode code) const {
  return stalled_ || overDeadline_ || code == CURLE_COULDNT_CONNECT || code == CURLE_COULDNT_RESOLVE_HOST ||
         code == CURLE_OPERATION_TIMEDOUT;
}

void CurlSession::abandonConnection() {
  curl_socket_t socket = CURL_SOCKET_BAD;
  // shutdown ends the traffic but leaves the descriptor open, because libcurl still owns it and
  // closes it during cleanup.
  if (curl_easy_getinfo(curl_, CURLINFO_ACTIVESOCKET, &socket) == CURLE_OK && socket != CURL_SOCKET_BAD)
    ::shutdown(socket, SHUT_RDWR);
}

// A server that accepts the connection and then falls silent would hold the transfer forever, and
// one that trickles a byte now and then nearly so.
int CurlSession::progress(void* self, curl_off_t, curl_off_t dlNow, curl_off_t, curl_off_t ulNow) {
  auto* session = static_cast<CurlSession*>(self);
  const auto now = std::chrono::steady_clock::now();
  if (now - session->started_ > std::chrono::seconds(session->deadlineSeconds_)) {
    session->overDeadline_ = true;
    return 1;
  }
  // Both directions are added up, so one silence clock serves downloads and uploads.
  if (dlNow + ulNow != session->lastBytes_) {
    session->lastBytes_ = dlNow + ulNow;
    session->lastMove_ = now;
    return 0;
  }
  if (now - session->lastMove_ > std::chrono::seconds(session->timeoutSeconds_)) {
    session->stalled_ = true;
    return 1;
  }
  return 0;
}

// Only what the server says is passed on: the client's own lines carry the password.
int CurlSession::debug(CURL*, curl_infotype type, char* data, size_t size, void* self) {
  auto* session = static_cast<CurlSession*>(self);
  if (type != CURLINFO_HEADER_IN || !session->serverLine_) return 0;
  // libcurl passes the data without a terminating zero, so the length has to come from size.
  std::string line(data, size);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  if (!line.empty()) session->serverLine_(line);
  return 0;
}

}  // namespace online::detail
