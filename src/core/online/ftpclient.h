#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "core/online/serversettings.h"

namespace online {

namespace detail {
class CurlSession;
}

// Why nothing was sent when the settings require TLS ("TLS=Pflicht") and the server offers none.
inline constexpr const char* kTlsMissing =
    "Der Server bietet keine verschlüsselte Verbindung (TLS) an. Die Server-Einstellungen verlangen sie "
    "(TLS=Pflicht), darum wurde nichts übertragen.";

// Status texts of a running transfer, in the order they arrive (on the thread doing the work).
using StatusSink = std::function<void(const QString&)>;

// One FTP connection to the server with the account of the installation: passive mode, binary
// (image) transfers, TLS when the server offers it (and no log-in without it under "TLS=Pflicht").
// Each transfer ends at a deadline that follows from its size. The password goes to the server
// only, never into a URL, a status text or an error. Failures throw online::Error (Network) with
// failureMessage, or with kTlsMissing when the server offers no TLS that the settings require.
class FtpClient {
 public:
  FtpClient(const ServerSettings& settings, QString failureMessage, StatusSink status = {});
  ~FtpClient();

  // The names in folder ("/kolv"); nullopt when the server refuses to list it (an upload-only
  // account). A failed connection or log-in throws.
  std::optional<std::set<std::string>> list(const std::string& folder);
  // Stores the local file in folder under remoteName, byte for byte.
  void store(const std::string& folder, const std::string& localPath, const std::string& remoteName);
  // Ends the session (the server is told goodbye).
  void close();

 private:
  std::string url(const std::string& folder, const std::string& name) const;
  void prepare();
  // code: the CURLcode of the failed transfer.
  [[noreturn]] void fail(int code) const;
  void say(const QString& text) const;

  ServerSettings settings_;
  QString failureMessage_;
  StatusSink status_;
  std::unique_ptr<detail::CurlSession> session_;
  bool connectedOnce_ = false;
};

}  // namespace online
