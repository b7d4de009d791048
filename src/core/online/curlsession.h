#pragma once

// Internal: one libcurl easy handle with the limits every transfer of the program shares.
#include <curl/curl.h>

#include <chrono>
#include <functional>
#include <string>

namespace online::detail {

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
  CURLcode perform();
  // What went wrong in the last perform, in curl's words.
  std::string detail(CURLcode code) const;

 private:
  void applyShared();
  static int progress(void* self, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t ulTotal, curl_off_t ulNow);
  static int debug(CURL*, curl_infotype type, char* data, size_t size, void* self);

  CURL* curl_ = nullptr;
  int timeoutSeconds_;
  char errorBuffer_[CURL_ERROR_SIZE]{};
  std::function<void(const std::string&)> serverLine_;
  curl_off_t lastBytes_ = -1;
  std::chrono::steady_clock::time_point lastMove_;
  bool stalled_ = false;
};

}  // namespace online::detail
