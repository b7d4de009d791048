/*
 * Reads the installation's server settings and turns each problem into a Settings error that tells
 * the user whom to ask. loadServerSettings works in a fixed order: existence, readability, access
 * rights, then the content, with the server's values before the account's. A caller that only
 * downloads gets its result before the account is looked at. The remaining functions build paths,
 * addresses and messages from the result; serverAddress is the one that turns a failure into an
 * empty string.
 */
#include "core/online/serversettings.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QRegularExpression>
#include <fstream>
#include <optional>
#include <sstream>

#include "core/data/indexrebuild.h"
#include "core/online/error.h"
#include "core/util/inifile.h"

namespace online {

namespace {

constexpr const char* kSection = "Server";
constexpr const char* kHostKey = "Adresse";
constexpr const char* kAccountKey = "FTP-Konto";
constexpr const char* kPasswordKey = "FTP-Passwort";
constexpr const char* kFtpPortKey = "FTP-Port";
constexpr const char* kHttpPortKey = "HTTP-Port";
constexpr const char* kTimeoutKey = "Wartezeit";
constexpr const char* kTlsKey = "TLS";
constexpr const char* kTlsRequired = "Pflicht";

QString shownPath(const std::string& path) { return QString::fromLocal8Bit(path.c_str()); }

[[noreturn]] void fail(const QString& message) { throw Error(ErrorCode::Settings, message.toStdString()); }

// Begins with a space because it is appended to a finished sentence.
const QString kWhom = QString::fromUtf8(
    " Ohne sie kann das Programm keine Verbindung zum Server der Sorvat aufnehmen. Bitte wenden Sie "
    "sich an die Person, die das Programm eingerichtet hat.");

enum class Fault { Missing, Invalid };

[[noreturn]] void failSetting(const std::string& path, const char* key, Fault fault) {
  const char* text = fault == Fault::Missing
                         ? "In den Server-Einstellungen (Datei „%1“) fehlt die Angabe „%2“."
                         : "In den Server-Einstellungen (Datei „%1“) ist die Angabe „%2“ ungültig.";
  // Both places are filled by one arg call, so a path that itself contains "%2" is not filled in a
  // second time. The message names the key but not the value, which might be the password.
  fail(QString::fromUtf8(text).arg(shownPath(path), QString::fromLatin1(key)) + kWhom);
}

// The file holds the FTP password: besides its owner only its group may read it (600 or 640), and
// only they may change the server it goes to. Reading never changes its rights, so that one start
// by the owner leaves a file shared with a group as it was.
void requireGuarded(const std::string& path) {
  struct stat info {};
  // A file that cannot be examined is passed on; fileText then reports it if it cannot be read
  // either.
  if (::stat(path.c_str(), &info) != 0) return;
  // Tests just the rights of other users: 0644 is refused for its read bit, while 0640 and 0660
  // pass.
  if ((info.st_mode & (S_IROTH | S_IWOTH)) == 0) return;
  fail(QString::fromUtf8("Die Server-Einstellungen (Datei „%1“) können alle Benutzer lesen oder ändern. "
                         "Weil sie das FTP-Passwort enthalten, verwendet das Programm sie so nicht: nur "
                         "der Eigentümer und seine Gruppe dürfen sie lesen (Rechte 600 oder 640).")
           .arg(shownPath(path)) +
       kWhom);
}

// The file as a text editor may have saved it: a UTF-8 byte-order mark in front is no part of it.
std::string fileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream buffer;
  if (in.is_open()) buffer << in.rdbuf();
  // The input stream is tested, not the buffer: copying an empty file sets the buffer's fail bit,
  // yet it is no read error and yields an empty text.
  if (!in.is_open() || in.bad())
    fail(QString::fromUtf8("Die Server-Einstellungen (Datei „%1“) können nicht gelesen werden.")
             .arg(shownPath(path)) +
         kWhom);
  std::string text = buffer.str();
  // rfind with position 0 looks at the start only, so the same bytes further on stay in the text.
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
  return text;
}

bool hasControl(const std::string& text) {
  for (const char c : text) {
    // Without the cast, bytes from 0x80 up would be negative where char is signed, and a letter
    // such as 0xE4 would count as a control character.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return true;
  }
  return false;
}

int number(const util::IniFile& ini, const std::string& path, const char* key, int fallback, int low,
           int high) {
  const std::optional<std::string> text = ini.value(kSection, key);
  // A missing and an empty setting both mean the fallback, which is not checked against the range.
  if (!text || text->empty()) return fallback;
  static const QRegularExpression digits(QStringLiteral("^\\d{1,6}$"));
  const QString value = QString::fromLatin1(text->c_str());
  // At most six digits reach toInt, so it cannot overflow. For a port, "70000" passes the pattern
  // but fails the range, while "-1" and "21a" fail the pattern.
  if (!digits.match(value).hasMatch() || value.toInt() < low || value.toInt() > high)
    failSetting(path, key, Fault::Invalid);
  return value.toInt();
}

QString authority(const std::string& host, int port, int standard) {
  QString text = QString::fromLatin1(host.c_str());
  // With standard 80, port 80 gives just the host and port 8080 gives "host:8080".
  if (port != standard) text += u':' + QString::number(port);
  return text;
}

}  // namespace

QString ServerSettings::httpAuthority() const { return authority(host, httpPort, 80); }
QString ServerSettings::ftpAuthority() const { return authority(host, ftpPort, 21); }

QString ServerSettings::downloadBase() const {
  // The final slash is needed, because the download appends the encoded file name directly.
  return QStringLiteral("http://") + httpAuthority() + QStringLiteral("/upload/verwaltung/");
}

std::string serverSettingsPath(const std::string& programFolder) {
  // "/opt/kolv" and "/opt/kolv/" lead to the same path. An empty folder gives the bare file name,
  // which is relative to the working directory.
  if (!programFolder.empty() && programFolder.back() != '/') return programFolder + "/" + kServerSettingsFile;
  return programFolder + kServerSettingsFile;
}

ServerSettings loadServerSettings(const std::string& path, ServerUse use) {
  // Existence is asked separately from readability so that the user learns which of the two is
  // wrong.
  if (::access(path.c_str(), F_OK) != 0)
    fail(QString::fromUtf8("Die Server-Einstellungen dieser Installation fehlen (Datei „%1“).")
             .arg(shownPath(path)) +
         kWhom);
  if (::access(path.c_str(), R_OK) != 0)
    fail(QString::fromUtf8("Die Server-Einstellungen (Datei „%1“) können nicht gelesen werden.")
             .arg(shownPath(path)) +
         kWhom);
  // The rights are checked before the content is read, so a file open to everyone supplies no
  // setting at all.
  requireGuarded(path);
  const util::IniFile ini = util::IniFile::parse(fileText(path));

  ServerSettings settings;
  const std::optional<std::string> host = ini.value(kSection, kHostKey);
  if (!host || host->empty()) failSetting(path, kHostKey, Fault::Missing);
  // The host becomes part of addresses: a name or an address, never a path, port or log-in.
  static const QRegularExpression hostName(QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9.-]{0,251}[A-Za-z0-9])?$"));
  // The pattern allows 1 + 251 + 1 = 253 characters and needs a letter or digit at both ends: "a"
  // passes, while "-a", "host:21" and "host/x" are refused.
  if (!hostName.match(QString::fromLatin1(host->c_str())).hasMatch())
    failSetting(path, kHostKey, Fault::Invalid);
  settings.host = *host;
  settings.ftpPort = number(ini, path, kFtpPortKey, 21, 1, 65535);
  settings.httpPort = number(ini, path, kHttpPortKey, 80, 1, 65535);
  // The fallback is the default in the struct, so that number is kept in one place.
  settings.timeoutSeconds = number(ini, path, kTimeoutKey, settings.timeoutSeconds, 1, 600);
  if (const std::optional<std::string> tls = ini.value(kSection, kTlsKey); tls && !tls->empty()) {
    // Any other value is refused instead of ignored; a misspelt word would otherwise leave TLS
    // optional without notice.
    if (QString::fromLatin1(tls->c_str()).compare(QLatin1String(kTlsRequired), Qt::CaseInsensitive) != 0)
      failSetting(path, kTlsKey, Fault::Invalid);
    settings.tlsRequired = true;
  }
  // account and password stay empty here, even if the file holds them, so an installation without
  // an account can still download.
  if (use == ServerUse::Download) return settings;

  // The assignment below compares key with kAccountKey by address, not by text. That works because
  // the list holds these very pointers.
  for (const char* key : {kAccountKey, kPasswordKey}) {
    const std::optional<std::string> value = ini.value(kSection, key);
    if (!value || value->empty()) failSetting(path, key, Fault::Missing);
    // A line break would end the FTP command and start another one.
    if (hasControl(*value)) failSetting(path, key, Fault::Invalid);
    (key == kAccountKey ? settings.account : settings.password) = *value;
  }
  return settings;
}

ServerSettings installationSettings(const std::string& programFolder, ServerUse use) {
  return loadServerSettings(serverSettingsPath(programFolder), use);
}

QString serverAddress(const std::string& programFolder) {
  try {
    // Asks for the Download use, so a missing or malformed account does not hide the server's
    // name.
    return installationSettings(programFolder, ServerUse::Download).httpAuthority();
  } catch (const Error&) {
    return {};
  }
}

QString missingFileMessage(std::string_view fileName, const std::string& programFolder) {
  // Without usable settings the address passed on is empty, so this message can still be built
  // when the settings file is missing too.
  return data::missingFileMessage(fileName, serverAddress(programFolder));
}

}  // namespace online
