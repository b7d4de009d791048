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

struct SettingsFolder {
  QTemporaryDir dir;
  std::string folder() const { return dir.path().toStdString() + "/"; }
  std::string path() const { return folder() + "kolv-server.ini"; }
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
  const online::ServerSettings settings = online::installationSettings(folder.folder(), ServerUse::Upload);
  EXPECT_EQ(settings.host, "127.0.0.1");
  EXPECT_EQ(settings.ftpPort, 2121);
  EXPECT_EQ(settings.httpPort, 8080);
  EXPECT_EQ(settings.account, "pfarrei-upload");
  EXPECT_EQ(settings.password, "Kx7#pWq2Lm");
  EXPECT_EQ(settings.timeoutSeconds, 7);
  EXPECT_EQ(settings.downloadBase(), QStringLiteral("http://127.0.0.1:8080/upload/verwaltung/"));
  EXPECT_EQ(settings.ftpAuthority(), QStringLiteral("127.0.0.1:2121"));
}

TEST(ServerSettings, StandardPortsStayOutOfTheAddresses) {
  SettingsFolder folder;
  folder.write("[Server]\nAdresse=www.sorvat.example\n");
  const online::ServerSettings settings = online::loadServerSettings(folder.path(), ServerUse::Download);
  EXPECT_EQ(settings.downloadBase(), QStringLiteral("http://www.sorvat.example/upload/verwaltung/"));
  EXPECT_EQ(settings.ftpAuthority(), QStringLiteral("www.sorvat.example"));
}

TEST(ServerSettings, AMissingFileSaysWhichFileIsMissing) {
  SettingsFolder folder;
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
      continue;
    }
    EXPECT_NE(message.find(c.expected), std::string::npos) << c.text << " -> " << message;
    EXPECT_EQ(message.find("geheim"), std::string::npos) << message;
  }
}

TEST(ServerSettings, AFileOthersMayReadBecomesOwnerOnly) {
  SettingsFolder folder;
  folder.write("[Server]\nAdresse=127.0.0.1\nFTP-Konto=pfarrei\nFTP-Passwort=geheim-123\n");
  ::chmod(folder.path().c_str(), 0644);
  online::loadServerSettings(folder.path(), ServerUse::Upload);
  struct stat info {};
  ASSERT_EQ(::stat(folder.path().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

}  // namespace
