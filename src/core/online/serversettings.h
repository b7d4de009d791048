#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace online {

// The installation settings file in the program folder: the server of the diocesan office and
// the FTP account for the upload. Kept apart from kolv.INI (which users edit and back up) and
// readable by its owner and group only, because it holds the FTP password.
inline constexpr const char* kServerSettingsFile = "kolv-server.ini";

// What a caller is about to do: the download needs only the server, the upload also the account.
enum class ServerUse { Download, Upload };

struct ServerSettings {
  std::string host;  // a host name or IPv4 address, nothing else
  int ftpPort = 21;
  int httpPort = 80;
  std::string account;
  std::string password;      // never logged, shown, written elsewhere, or put in a URL
  int timeoutSeconds = 30;   // a connection or transfer that stalls this long fails
  bool tlsRequired = false;  // "TLS=Pflicht": no log-in unless the FTP server offers TLS

  // The host, with ":port" when the port is not the protocol's own.
  QString httpAuthority() const;
  QString ftpAuthority() const;
  // "http://" + server + "/upload/verwaltung/": the folder every download comes from.
  QString downloadBase() const;
};

std::string serverSettingsPath(const std::string& programFolder);

// Reads the settings file at path (a UTF-8 byte-order mark in front is allowed). A missing file,
// a file that others than its owner and group may read or change, or a missing or malformed
// setting that the use needs, throws online::Error (Settings) with a German message naming the
// file and the setting, never a value; nothing goes to the network then. Reading never changes
// the file or its rights.
ServerSettings loadServerSettings(const std::string& path, ServerUse use);
// The settings of the program in programFolder.
ServerSettings installationSettings(const std::string& programFolder, ServerUse use);
// The server as messages name it ("server.example.org"); empty when the installation names none.
QString serverAddress(const std::string& programFolder);
// The message for a missing table (fileName in Windows-1252) that names the installation's server.
QString missingFileMessage(std::string_view fileName, const std::string& programFolder);

}  // namespace online
