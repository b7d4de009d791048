#pragma once

// Internal: one libcurl easy handle with the limits every transfer of the program shares.
#include <curl/curl.h>

#include <chrono>
#include <functional>
#include <string>

namespace online::detail {

// The slowest rate a download or upload may average before its deadline ends it, and the time a
// small text or signature may take beyond the wait for a silent server.
inline constexpr long long kMinimumBytesPerSecond = 256 * 1024;
inline constexpr int kSmallTransferExtraSeconds = 5;

// The overall deadline of a transfer of at most maxBytes: the wait for a silent server, a few
// seconds more, and the time maxBytes take at the minimum rate.
int deadlineFor(int timeoutSeconds, long long maxBytes);

class CurlSession {
 public:
  // A connection that takes longer than timeoutSeconds, or a transfer that moves no byte for
  // that long, fails.
  explicit CurlSession(int timeoutSeconds);
  ~CurlSession();
  CurlSession(const CurlSession&) = delete;
  CurlSession& operator=(const CurlSession&) = delete;

  CURL* handle() { return curl_; }
  // Forgets the options of the last transfer but keeps its connection (and its log-in).
  void reset();
  // Every line the server answers (FTP replies, HTTP header lines), without its line end.
  void onServerLine(std::function<void(const std::string&)> sink);
  // Runs the transfer; one that is still running after deadlineSeconds in all is ended, however
  // steadily the server trickles.
  CURLcode perform(int deadlineSeconds);
  // What went wrong in the last perform, in German where the cause is known.
  std::string detail(CURLcode code) const;
  // Whether the last perform failed because the server could not be reached, fell silent or
  // took longer than its deadline: asking it again would only wait again.
  bool unreachable(CURLcode code) const;
  // Closes the connection of the last transfer at once: a server that fell silent would
  // otherwise be waited for again when the session ends and says goodbye (FTP "QUIT").
  void abandonConnection();

 private:
  void applyShared();
  static int progress(void* self, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t ulTotal, curl_off_t ulNow);
  static int debug(CURL*, curl_infotype type, char* data, size_t size, void* self);

  CURL* curl_ = nullptr;
  int timeoutSeconds_;
  int deadlineSeconds_ = 0;
  char errorBuffer_[CURL_ERROR_SIZE]{};
  std::function<void(const std::string&)> serverLine_;
  curl_off_t lastBytes_ = -1;
  std::chrono::steady_clock::time_point started_;
  std::chrono::steady_clock::time_point lastMove_;
  bool stalled_ = false;
  bool overDeadline_ = false;
};

}  // namespace online::detail
