/*
 * Runs downloads against a scripted HTTP server on this machine and checks what ends up on disk
 * and which error comes out. Answers are built by ok or redirect, changed where a case needs
 * another status, a broken connection or a slow pace, and given to the server under the name the
 * client asks for. The server has to exist before settingsFor, since the client's port is read
 * from it. The document test compares files and report, while the ver.txt tests go through
 * fetchFailure and compare the error.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>

#include "core/online/error.h"
#include "core/online/httpclient.h"
#include "core/online/serversettings.h"
#include "core/online/updatejob.h"
#include "support/serverfixture.h"
#include "support/yearfixture.h"

namespace {

using testsupport::HttpAnswer;
using testsupport::ScriptedHttpServer;

online::ServerSettings settingsFor(int port, int timeoutSeconds) {
  online::ServerSettings settings;
  settings.host = "127.0.0.1";
  settings.httpPort = port;
  settings.timeoutSeconds = timeoutSeconds;
  return settings;
}

// Turns the expected exception into a value the tests can compare. If the fetch succeeds, the
// failure is recorded and a placeholder error returned, so the caller's own comparisons still run.
online::Error fetchFailure(const online::ServerSettings& settings, const std::string& name) {
  try {
    online::fetchText(settings, name);
  } catch (const online::Error& e) {
    return e;
  }
  ADD_FAILURE() << name << " was fetched";
  return online::Error(online::ErrorCode::Io, "");
}

// The body is free to choose because a redirect may carry one that looks like a real PDF; the
// status alone has to rule it out.
HttpAnswer redirect(const std::string& body) {
  HttpAnswer answer;
  answer.status = 301;
  answer.location = "http://portal.example/login";
  answer.body = body;
  return answer;
}

// Leaves the status at the default of HttpAnswer, which the cases below rely on as 200.
HttpAnswer ok(const std::string& body) {
  HttpAnswer answer;
  answer.body = body;
  return answer;
}

// The program folder holds good documents; the server answers each with something else.
TEST(DocumentDownload, OnlyAPdfAnsweredWithOkReplacesADocument) {
  struct Case {
    const char* name;
    HttpAnswer answer;
    bool replaces;
  };
  const std::string portal = "<html><body>WLAN-Anmeldung: bitte Zugangscode eingeben</body></html>";
  const Case cases[] = {
      {"redirect with an HTML body", redirect(portal), false},
      {"redirect with a PDF body", redirect("%PDF-1.4 anderswo"), false},
      {"login page with 200", ok(portal), false},
      {"empty file", ok(""), false},
      {"error page",
       [] {
         HttpAnswer a = ok("%PDF-1.4 Fehlerseite");
         a.status = 500;
         return a;
       }(),
       false},
      {"a new manual", ok("%PDF-1.7 Handbuch 2025"), true},
  };
  for (const Case& c : cases) {
    QTemporaryDir program, data;
    // Both paths need the closing slash, because file names are appended to them directly.
    const online::InstallFolders folders{program.path().toStdString() + "/", data.path().toStdString() + "/"};
    // The stream is a temporary that closes at the end of the statement, so the old document is
    // complete on disk before the download starts.
    std::ofstream(folders.programFolder + "kolv2023.pdf") << "%PDF-1.4 Handbuch";
    std::ofstream(folders.programFolder + "kolv_richtlinien.pdf") << "%PDF-1.4 Richtlinien";
    ScriptedHttpServer http({{"kolv2023.pdf", c.answer}, {"kolv_richtlinien.pdf", c.answer}});
    const online::DownloadReport report = online::downloadDocuments(settingsFor(http.port(), 5), folders);
    const std::string manual = testsupport::fileBytes(folders.programFolder + "kolv2023.pdf");
    EXPECT_EQ(manual, c.replaces ? c.answer.body : "%PDF-1.4 Handbuch") << c.name;
    EXPECT_EQ(testsupport::fileBytes(folders.programFolder + "kolv_richtlinien.pdf"),
              c.replaces ? c.answer.body : "%PDF-1.4 Richtlinien")
        << c.name;
    // A document that was kept must also be reported as failed, otherwise the user would not learn
    // that it is still the old one.
    const bool failed =
        std::find(report.failed.begin(), report.failed.end(), "kolv2023.pdf") != report.failed.end();
    EXPECT_EQ(failed, !c.replaces) << c.name;
    EXPECT_TRUE(testsupport::leftoverDownloads(folders.programFolder).empty()) << c.name;
    // The log would show the address from the Location header if the client had requested it here.
    EXPECT_FALSE(http.log().contains(QLatin1String("portal.example/login HTTP"))) << "not followed";
  }
}

TEST(Download, WhatIsNotTheFileIsNamedInTheReport) {
  struct Case {
    HttpAnswer answer;
    online::ErrorCode code;
    const char* detail;
  };
  // 4 + 5000 = 5004 bytes, above the limit of 4096 that the message names.
  HttpAnswer large = ok("4.79" + std::string(5000, ' '));
  HttpAnswer dropped = ok("4.79" + std::string(200, ' '));
  // Three of 204 bytes arrive before the connection closes, so even a plausible beginning must not
  // pass as the file.
  dropped.closeAfterBytes = 3;
  const Case cases[] = {
      {redirect("<html>umgezogen</html>"), online::ErrorCode::Network,
       "ver.txt: der Server leitet auf eine andere Adresse um (HTTP 301)"},
      {large, online::ErrorCode::Verification, "ver.txt: die Datei ist größer als 4096 Bytes"},
      {dropped, online::ErrorCode::Network, "ver.txt: die Verbindung zum Server ist abgebrochen"},
  };
  for (const Case& c : cases) {
    ScriptedHttpServer http({{"ver.txt", c.answer}});
    // A broken connection is said at once, not after the wait for a silent server.
    const online::Error failure = fetchFailure(settingsFor(http.port(), 300), "ver.txt");
    EXPECT_EQ(failure.code(), c.code) << c.detail;
    EXPECT_EQ(failure.detail(), c.detail);
  }
  // With no scripted names, the server answers the request with 404.
  ScriptedHttpServer http({});
  EXPECT_EQ(fetchFailure(settingsFor(http.port(), 5), "ver.txt").detail(),
            "ver.txt: der Server hat die Datei nicht (HTTP 404)");
}

// One byte every half second, each well within the wait for a silent server: only the deadline
// of the whole transfer (the wait, five seconds more, and a second for 4 KB) ends it.
TEST(Download, ATricklingServerEndsAtTheDeadline) {
  // 64 bytes at half a second each would take 32 seconds. With a wait of 1 second the deadline is
  // 1 + 5 + 1 = 7 seconds, when about 14 bytes have come.
  HttpAnswer trickle = ok("4.79" + std::string(60, ' '));
  trickle.secondsPerByte = 0.5;
  ScriptedHttpServer http({{"ver.txt", trickle}});
  const online::Error failure = fetchFailure(settingsFor(http.port(), 1), "ver.txt");
  EXPECT_EQ(failure.code(), online::ErrorCode::Unreachable);
  EXPECT_EQ(failure.detail(), "ver.txt: die Übertragung dauerte länger als 7 Sekunden und wurde abgebrochen");
  // Shows that the client gave up before the server had sent the whole answer.
  EXPECT_FALSE(http.log().contains(QLatin1String("SENT 64 OF 64"))) << http.log().toStdString();
}

}  // namespace
