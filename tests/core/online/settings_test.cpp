/*
 * Writes kolv-server.ini into a temporary folder and checks what the loader makes of it: the
 * values and addresses, the complaint about a bad file, and the file rights it accepts.
 * SettingsFolder supplies the file and failureOf turns a refusal into its message, with "" for
 * success. Whether the file is read for a download or an upload matters, since the FTP account and
 * password are demanded only for an upload. The messages are also searched for the password, which
 * must not appear in them.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QTemporaryDir>
#include <fstream>

#include "core/online/error.h"
#include "core/online/serversettings.h"
#include "support/serverfixture.h"

namespace {

using online::ServerUse;
using testsupport::ServerSetup;

// Each instance has its own folder, which QTemporaryDir deletes together with the file when the
// instance goes out of scope. Until write is called there is no settings file in it.
struct SettingsFolder {
  QTemporaryDir dir;
  std::string folder() const { return dir.path().toStdString() + "/"; }
  std::string path() const { return folder() + "kolv-server.ini"; }
  // Binary mode keeps line ends and a byte order mark exactly as given. The rights are then set to
  // 0600, because under a common umask the new file would be readable by everybody and refused for
  // that, hiding what the test is after.
  void write(const std::string& text) {
    std::ofstream(path(), std::ios::binary | std::ios::trunc) << text;
    ::chmod(path().c_str(), 0600);
  }
};

// The message of the failure, or "" when the settings load.
std::string failureOf(const std::string& path, ServerUse use) {
  try {
    online::loadServerSettings(path, use);
  } catch (const online::Error& e) {
    // A refusal must carry the code Settings, whatever its text. An exception of another type is
    // not caught here and fails the test.
    EXPECT_EQ(e.code(), online::ErrorCode::Settings);
    return e.what();
  }
  return {};
}

TEST(ServerSettings, ReadsTheInstallationFileOfTheProgramFolder) {
  SettingsFolder folder;
  ServerSetup setup;
  setup.ftpPort = 2121;
  setup.httpPort = 8080;
  setup.timeoutSeconds = 7;
  testsupport::writeServerSettings(folder.folder(), setup);
  // Takes the folder and finds the file in it, whereas loadServerSettings in the other tests takes
  // the full path.
  const online::ServerSettings settings = online::installationSettings(folder.folder(), ServerUse::Upload);
  EXPECT_EQ(settings.host, "127.0.0.1");
  EXPECT_EQ(settings.ftpPort, 2121);
  EXPECT_EQ(settings.httpPort, 8080);
  EXPECT_EQ(settings.account, "pfarrei-upload");
  // The password contains a "#", which must not be read as the start of a comment and cut the
  // value short.
  EXPECT_EQ(settings.password, "Kx7#pWq2Lm");
  EXPECT_EQ(settings.timeoutSeconds, 7);
  // Ports that differ from the standard ones have to appear in the addresses, 8080 for HTTP and
  // 2121 for FTP.
  EXPECT_EQ(settings.downloadBase(), QStringLiteral("http://127.0.0.1:8080/upload/verwaltung/"));
  EXPECT_EQ(settings.ftpAuthority(), QStringLiteral("127.0.0.1:2121"));
}

TEST(ServerSettings, StandardPortsStayOutOfTheAddresses) {
  SettingsFolder folder;
  // Neither port is given, so the defaults apply and the addresses carry no port number.
  folder.write("[Server]\nAdresse=www.sorvat.example\n");
  const online::ServerSettings settings = online::loadServerSettings(folder.path(), ServerUse::Download);
  EXPECT_EQ(settings.downloadBase(), QStringLiteral("http://www.sorvat.example/upload/verwaltung/"));
  EXPECT_EQ(settings.ftpAuthority(), QStringLiteral("www.sorvat.example"));
}

TEST(ServerSettings, AMissingFileSaysWhichFileIsMissing) {
  SettingsFolder folder;
  // Nothing was written to the folder before this, and the message must give the full path so that
  // the user can find the place.
  const std::string message = failureOf(folder.path(), ServerUse::Download);
  EXPECT_NE(message.find("Die Server-Einstellungen dieser Installation fehlen"), std::string::npos)
      << message;
  EXPECT_NE(message.find(folder.path()), std::string::npos) << message;
}

TEST(ServerSettings, MissingOrMalformedSettingsAreNamedButNeverShown) {
  struct Case {
    const char* text;
    ServerUse use;
    const char* expected;  // "" when the settings load
  };
  // The address takes a bare host, so a path, a user name or a port in it is refused. Numbers must
  // be whole and in range: "80a" is not read as 80, 70000 exceeds the highest port 65535, and a
  // wait of 0 is no wait. A bad FTP port is refused even for a download, while missing FTP
  // credentials are not. The password with a tab inside is invalid.
  const Case cases[] = {
      {"[Server]\nFTP-Konto=pfarrei\nFTP-Passwort=geheim-123\n", ServerUse::Download,
       "fehlt die Angabe „Adresse“"},
      {"[Server]\nAdresse=127.0.0.1\nFTP-Konto=pfarrei\n", ServerUse::Upload,
       "fehlt die Angabe „FTP-Passwort“"},
      {"[Server]\nAdresse=127.0.0.1\nFTP-Passwort=geheim-123\n", ServerUse::Upload,
       "fehlt die Angabe „FTP-Konto“"},
      {"[Server]\nAdresse=127.0.0.1\n", ServerUse::Download, ""},
      {"[Server]\nAdresse=server.example/upload\n", ServerUse::Download, "ist die Angabe „Adresse“ ungültig"},
      {"[Server]\nAdresse=user@server.example\n", ServerUse::Download, "ist die Angabe „Adresse“ ungültig"},
      {"[Server]\nAdresse=server.example:21\n", ServerUse::Download, "ist die Angabe „Adresse“ ungültig"},
      {"[Server]\nAdresse=127.0.0.1\nHTTP-Port=80a\n", ServerUse::Download,
       "ist die Angabe „HTTP-Port“ ungültig"},
      {"[Server]\nAdresse=127.0.0.1\nFTP-Port=70000\n", ServerUse::Download,
       "ist die Angabe „FTP-Port“ ungültig"},
      {"[Server]\nAdresse=127.0.0.1\nWartezeit=0\n", ServerUse::Download,
       "ist die Angabe „Wartezeit“ ungültig"},
      {"[Server]\nAdresse=127.0.0.1\nFTP-Konto=pfarrei\nFTP-Passwort=geheim\t123\n", ServerUse::Upload,
       "ist die Angabe „FTP-Passwort“ ungültig"},
  };
  for (const Case& c : cases) {
    SettingsFolder folder;
    folder.write(c.text);
    const std::string message = failureOf(folder.path(), c.use);
    if (std::string(c.expected).empty()) {
      EXPECT_EQ(message, "") << c.text;
      // An empty expectation would be found in any message, so this case is compared for equality
      // and left here.
      continue;
    }
    EXPECT_NE(message.find(c.expected), std::string::npos) << c.text << " -> " << message;
    // Every password in the table contains "geheim", so this one search covers them all.
    EXPECT_EQ(message.find("geheim"), std::string::npos) << message;
  }
}

TEST(ServerSettings, ReadingNeverChangesTheRightsAndOnlyOwnerAndGroupMayRead) {
  struct Case {
    mode_t mode;
    bool refused;
  };
  // The last octal digit decides: 0640 and 0660 give others nothing and pass, 0604 lets them read
  // and 0602 lets them write, and both are refused. Whatever the group may do is accepted.
  const Case cases[] = {
      {0600, false}, {0640, false}, {0660, false}, {0400, false},
      {0644, true},  {0604, true},  {0602, true},  {0666, true},
  };
  for (const Case& c : cases) {
    SettingsFolder folder;
    // The content is complete for an upload, so a refusal can only come from the rights set on the
    // next line, which replace the 0600 of write.
    folder.write("[Server]\nAdresse=127.0.0.1\nFTP-Konto=pfarrei\nFTP-Passwort=geheim-123\n");
    ::chmod(folder.path().c_str(), c.mode);
    const std::string message = failureOf(folder.path(), ServerUse::Upload);
    struct stat info {};
    ASSERT_EQ(::stat(folder.path().c_str(), &info), 0);
    // The mask 0777 drops the file type bits from st_mode. The check runs for accepted and refused
    // files alike, so the loader may not repair the rights quietly.
    EXPECT_EQ(info.st_mode & 0777, c.mode) << std::oct << c.mode << ": reading leaves the rights as they are";
    if (!c.refused) {
      EXPECT_EQ(message, "") << std::oct << c.mode;
      continue;
    }
    EXPECT_NE(message.find("Die Server-Einstellungen (Datei „" + folder.path() + "“) können alle Benutzer"),
              std::string::npos)
        << std::oct << c.mode << " -> " << message;
    EXPECT_NE(message.find("600 oder 640"), std::string::npos) << message;
    EXPECT_EQ(message.find("geheim"), std::string::npos) << message;
  }
}

TEST(ServerSettings, AFileSavedWithAByteOrderMarkIsRead) {
  SettingsFolder folder;
  // The three bytes of the mark stand directly before "[Server]"; if they were kept, the section
  // would not be recognised. The lines end in CR LF, and the CR must not become part of a value.
  folder.write(
      "\xEF\xBB\xBF[Server]\r\nAdresse=server.example.org\r\nFTP-Konto=pfarrei\r\n"
      "FTP-Passwort=geheim-123\r\n");
  const online::ServerSettings settings = online::loadServerSettings(folder.path(), ServerUse::Upload);
  EXPECT_EQ(settings.host, "server.example.org");
  EXPECT_EQ(settings.account, "pfarrei");
  EXPECT_EQ(settings.password, "geheim-123");
}

TEST(ServerSettings, TlsCanBeRequired) {
  struct Case {
    const char* line;
    bool required;
    bool valid;
  };
  // Case and blanks around the equals sign do not matter, and an empty value counts like a missing
  // line. Any other word is refused rather than taken as "no", so a typing error cannot switch the
  // requirement off unnoticed.
  const Case cases[] = {
      {"", false, true},       {"TLS=Pflicht\n", true, true}, {"TLS = pflicht\n", true, true},
      {"TLS=\n", false, true}, {"TLS=ja\n", false, false},    {"TLS=Pflicht!\n", false, false},
  };
  for (const Case& c : cases) {
    SettingsFolder folder;
    folder.write(std::string("[Server]\nAdresse=127.0.0.1\n") + c.line);
    if (!c.valid) {
      EXPECT_NE(failureOf(folder.path(), ServerUse::Download).find("ist die Angabe „TLS“ ungültig"),
                std::string::npos)
          << c.line;
      continue;
    }
    EXPECT_EQ(online::loadServerSettings(folder.path(), ServerUse::Download).tlsRequired, c.required)
        << c.line;
  }
}

}  // namespace
