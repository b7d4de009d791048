/*
 * Runs the whole update check against local servers: read ver.txt, ask the user, download the
 * program and its signature, verify them, swap the program, then fetch templates and documents and
 * restart. The fixture prepares a program folder at version 4.78 and a server offering 4.79, and
 * answers or records every prompt through a scripted prompter. Most tests take a snapshot of the
 * files with everyFile(), run check() and compare prompts, requests and files afterwards. Settings
 * must be written again whenever the port or the timeout in setup changes, because the check reads
 * them from the program folder.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QProgressBar>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>

#include "core/data/standardplan.h"
#include "core/online/updatejob.h"
#include "core/util/scriptedprompter.h"
#include "core/years/newyear.h"
#include "gui/online/progresswindow.h"
#include "gui/online/updatecheck.h"
#include "support/onlinewindowfixture.h"
#include "support/yearfixture.h"

namespace {

using online::CheckMode;

// Old and new program differ only in the version they print, so comparing the bytes of kolv2015
// tells which of the two is in place.
const std::string kOldProgram = "#!/bin/sh\necho 'Version 4.78'\n";
const std::string kNewProgram = "#!/bin/sh\necho 'Version 4.79'\n";

// A program folder with the running program, its data folder with the templates, and the
// server's download folder with version 4.79 of everything, signed with the test key.
class UpdateTest : public ::testing::Test {
 protected:
  UpdateTest() {
    std::ofstream(folder.values.programFolder + "kolv2015", std::ios::binary) << kOldProgram;
    setup.httpPort = http.port();
    testsupport::writeServerSettings(folder.values.programFolder, setup);
    util::setPrompter(&prompter);

    // This directory exists only until the constructor ends. The template bytes are therefore kept
    // in the two members, which serve both the download folder and the later comparison.
    QTemporaryDir italian;
    data::writeTemplates(std::string(KOLV_SOURCE_DIR) + "/resources/plans/standard-it.tsv",
                         italian.path().toStdString() + "/");
    serverJournalTemplate = testsupport::fileBytes(italian.path().toStdString() + "/kr000000.dbf");
    serverPlanTemplate = testsupport::fileBytes(italian.path().toStdString() + "/kw000000.dbf");
    // The line break belongs to the case: the question must still name the version as plain 4.79.
    http.put("ver.txt", "4.79\r\n");
    http.put(online::programDownloadName(), kNewProgram);
    // The signature covers three things together: the version text, the download name and the
    // program's bytes. The failure cases below change one or more of them.
    http.put(online::signatureDownloadName(),
             testsupport::signUpdate("4.79", online::programDownloadName(), kNewProgram));
    http.put("kr000000.dbf", serverJournalTemplate);
    http.put("kw000000.dbf", serverPlanTemplate);
    http.put("kolv2015.pdf", "%PDF-1.4 Handbuch 4.79");
    http.put("kolv_richtlinien.pdf", "%PDF-1.4 Richtlinien 4.79");
  }
  // The prompter is a member of the fixture, so the global pointer to it has to go before the
  // member does.
  ~UpdateTest() override { util::setPrompter(nullptr); }

  // A quiet check returns at once; the test waits for what it has to say.
  void check(CheckMode mode, const std::string& key = testsupport::testPublicKey()) {
    // The key is a parameter so that a test can run the check with another one than the test key.
    online::checkForUpdate(folder.values, mode, key);
    online::waitForQuietCheck();
  }

  // Maps full path to content for both folders, so one comparison finds changed, added and removed
  // files alike. The settings file is left out because tests rewrite it between snapshots.
  std::map<std::string, std::string> everyFile() {
    std::map<std::string, std::string> files;
    for (const std::string& dir : {folder.values.programFolder, folder.values.dataFolder}) {
      for (auto& [name, bytes] : testsupport::folderBytes(dir)) {
        if (name != "kolv-server.ini") files[dir + name] = bytes;
      }
    }
    return files;
  }

  std::string file(const std::string& path) { return testsupport::fileBytes(path); }
  bool exists(const std::string& path) { return std::filesystem::exists(path); }

  // Builds the text from the current setup.httpPort. A test that moves to another server must set
  // the port first, or the expected link names the wrong one.
  std::string failureMessage() const {
    return "Leider ist das automatische Update auf die neue Version (4.79) nicht gelungen!\n"
           "Versuchen Sie, die Installationsdatei direkt vom folgenden Link herunterzuladen: \n"
           "http://127.0.0.1:" +
           std::to_string(setup.httpPort) +
           "/upload/verwaltung/vw.htm\n\nDas Programm wird nun neu gestartet.";
  }

  testsupport::DataFolder folder;
  testsupport::HttpServer http;
  testsupport::ServerSetup setup;
  util::ScriptedPrompter prompter;
  // Collects in started the path of each program handed over for a restart, so tests can tell that
  // none, or exactly one, was asked for.
  testsupport::RecordingRestarter restarter;
  std::string serverJournalTemplate;
  std::string serverPlanTemplate;
};

// Holds for the fixture's pair of versions only: 4.78 in the folder and 4.79 on the server.
const QString kQuestion = QString::fromUtf8(
    "Sie haben die Version: 4.78. Es gibt die neuere Version: 4.79. Wollen Sie diese herunterladen und "
    "installieren? (die bisher eingegebenen Daten bleiben unverändert)");

TEST_F(UpdateTest, OnlyANewerPublishedVersionLeadsToTheQuestion) {
  struct Case {
    const char* published;
    CheckMode mode;
    QStringList shown;
  };
  const QString upToDate = QStringLiteral("Sie haben bereits das neueste Update (Vers. 4.78)");
  const QString newer = QString(kQuestion);
  // Versions compare as numbers with blanks around them ignored: " 4.780 \n" equals 4.78 and is no
  // update, and 4.7 is smaller than 4.78. Both modes ask about 4.79, but only Asked reports that
  // nothing newer exists.
  const Case cases[] = {
      {"4.79", CheckMode::Asked, {newer}},         {"4.79", CheckMode::Quiet, {newer}},
      {"4.78", CheckMode::Asked, {upToDate}},      {"4.78", CheckMode::Quiet, {}},
      {"4.7", CheckMode::Asked, {upToDate}},       {"4.7", CheckMode::Quiet, {}},
      {" 4.780 \n", CheckMode::Asked, {upToDate}},
  };
  for (const Case& c : cases) {
    http.put("ver.txt", c.published);
    prompter.clear();
    // The answer is queued in every case, though only the two cases with 4.79 raise the question
    // that uses it.
    prompter.answer(QStringLiteral("&Nein"));
    check(c.mode);
    EXPECT_EQ(prompter.texts(), c.shown) << c.published;
  }
  EXPECT_TRUE(restarter.started.empty());
}

TEST_F(UpdateTest, AnsweringNoLeavesEveryFileAsItWas) {
  const auto before = everyFile();
  prompter.answer(QStringLiteral("&Nein"));
  check(CheckMode::Asked);
  EXPECT_EQ(prompter.texts(), QStringList{kQuestion});
  EXPECT_EQ(everyFile(), before);
  // Only the version text has been requested, so no download begins before the user agrees.
  EXPECT_EQ(http.requests(), QStringList{QStringLiteral("GET /upload/verwaltung/ver.txt")});
  EXPECT_TRUE(restarter.started.empty());
}

TEST_F(UpdateTest, AVerifiedProgramReplacesTheOldOneWithTemplatesAndDocuments) {
  // The progress window is shared by all updates of the run and stays open after them, so this
  // test listens to the same object that the update will drive.
  online::ProgressWindow& progress = online::progressWindow();
  std::vector<int> steps;
  QObject context;
  // The lambda writes to the local vector, so the connection is tied to context. That object is
  // declared after steps and destroyed before it, which cuts the connection in time.
  QObject::connect(progress.progressBar, &QProgressBar::valueChanged, &context, [&steps](int value) {
    if (value) steps.push_back(value);
  });
  prompter.answer(QStringLiteral("&Ja"));
  // A quiet check that finds a newer version goes the same way as an asked one once the user says
  // yes.
  check(CheckMode::Quiet);

  EXPECT_EQ(prompter.texts(),
            (QStringList{kQuestion, QStringLiteral("Das Update auf die neue Version (4.79) war erfolgreich.\n"
                                                   "Das Programm wird nun neu gestartet.")}));
  // The bar has to pass these values in this order, each reported once; a skipped or repeated
  // stage changes the vector.
  EXPECT_EQ(steps, (std::vector<int>{30, 45, 60, 90, 100}));
  EXPECT_TRUE(progress.isVisible());
  EXPECT_EQ(progress.windowTitle(), QStringLiteral("Progress"));

  const std::string& p = folder.values.programFolder;
  EXPECT_EQ(file(p + "kolv2015"), kNewProgram);
  // The replaced program stays beside the new one under the name with .old.
  EXPECT_EQ(file(p + "kolv2015.old"), kOldProgram);
  struct stat info {};
  ASSERT_EQ(::stat((p + "kolv2015").c_str(), &info), 0);
  // A freshly downloaded file has no execute permission of its own accord, so the update has to
  // grant it or the restart would fail.
  EXPECT_TRUE(info.st_mode & S_IXUSR) << "the new program can be started";
  EXPECT_EQ(file(folder.file("kr000000.dbf")), serverJournalTemplate);
  EXPECT_EQ(file(folder.file("kw000000.dbf")), serverPlanTemplate);
  // The indexes belonged to the replaced tables and must go with them; keeping them would pair new
  // tables with old keys. They come back when the next year is created.
  EXPECT_FALSE(exists(folder.file("kr000000.mdx")));
  EXPECT_FALSE(exists(folder.file("kw000000.mdx")));
  EXPECT_EQ(file(p + "kolv2015.pdf"), "%PDF-1.4 Handbuch 4.79");
  EXPECT_EQ(file(p + "kolv_richtlinien.pdf"), "%PDF-1.4 Richtlinien 4.79");
  // Neither folder may keep a partial or temporary download after success.
  EXPECT_TRUE(testsupport::leftoverDownloads(p).empty());
  EXPECT_TRUE(testsupport::leftoverDownloads(folder.values.dataFolder).empty());
  EXPECT_EQ(restarter.started, std::vector<std::string>{p + "kolv2015"});

  // The next new year rebuilds the templates' indexes and takes the new plan.
  const auto year = years::createYear(folder.values, "2025");
  ASSERT_TRUE(year);
  EXPECT_TRUE(exists(folder.file("kr000000.mdx")));
  EXPECT_TRUE(exists(folder.file("kw000000.mdx")));
}

TEST_F(UpdateTest, AProgramThatFailsTheCheckIsDeletedAndTheOldOneRestarted) {
  struct Case {
    const char* name;
    std::function<void(testsupport::HttpServer&)> serve;
  };
  // Each entry spoils the offer in one way. In all of them ver.txt still says 4.79, so the
  // question appears and only the later check of program and signature can stop the update.
  const Case cases[] = {
      {"signed with another key",
       [](testsupport::HttpServer& h) {
         // Message and program are the right ones here; only the key differs.
         h.put(online::signatureDownloadName(), testsupport::signWithOtherKey(testsupport::updateMessage(
                                                    "4.79", online::programDownloadName(), kNewProgram)));
       }},
      {"an older release, genuinely signed, served as the newest",
       [](testsupport::HttpServer& h) {
         // Program and signature fit each other, but the signed version is 4.77 while the
         // published one is 4.79. Because the version is part of the signed message, the pair does
         // not pass.
         h.put(online::programDownloadName(), kOldProgram);
         h.put(online::signatureDownloadName(),
               testsupport::signUpdate("4.77", online::programDownloadName(), kOldProgram));
       }},
      {"the Windows program, genuinely signed, served for this platform",
       [](testsupport::HttpServer& h) {
         // Version and bytes are right, but the signed name is not the download name that this
         // platform asks for.
         h.put(online::signatureDownloadName(), testsupport::signUpdate("4.79", "kolv1.exe", kNewProgram));
       }},
      {"signed over the program's bytes alone",
       [](testsupport::HttpServer& h) {
         // Leaves version and name out of the signed message, so a plain signature of the file is
         // not enough.
         h.put(online::signatureDownloadName(), testsupport::signWithTestKey(kNewProgram));
       }},
      {"signed for the version text in another form",
       [](testsupport::HttpServer& h) {
         // As a number 4.790 equals 4.79, but the signed text has to match the published form
         // character by character.
         h.put(online::signatureDownloadName(),
               testsupport::signUpdate("4.790", online::programDownloadName(), kNewProgram));
       }},
      {"changed after signing",
       [](testsupport::HttpServer& h) { h.put(online::programDownloadName(), kNewProgram + "rm -rf ~\n"); }},
      {"signature missing",
       [](testsupport::HttpServer& h) {
         // The file was copied to this server before serve runs, so removing it makes the download
         // itself fail.
         std::filesystem::remove(h.downloadFolder() + online::signatureDownloadName());
       }},
      {"signature too long",
       [](testsupport::HttpServer& h) {
         // One extra character after an otherwise right signature must be refused, not cut off.
         h.put(online::signatureDownloadName(),
               testsupport::signUpdate("4.79", online::programDownloadName(), kNewProgram) + "x");
       }},
      {"program missing",
       [](testsupport::HttpServer& h) {
         std::filesystem::remove(h.downloadFolder() + online::programDownloadName());
       }},
  };
  for (const Case& c : cases) {
    // Every case gets its own server with a fresh copy of the fixture's download folder, so what
    // one case spoils cannot reach the next. The new port goes into setup and the settings file
    // before the check, which also makes failureMessage() name this server.
    testsupport::HttpServer server;
    setup.httpPort = server.port();
    testsupport::writeServerSettings(folder.values.programFolder, setup);
    for (const auto& [name, bytes] : testsupport::folderBytes(http.downloadFolder())) server.put(name, bytes);
    c.serve(server);
    // Taken anew in each round, so a difference points to the case that caused it.
    const auto before = everyFile();
    prompter.clear();
    restarter.started.clear();
    prompter.answer(QStringLiteral("&Ja"));
    check(CheckMode::Asked);

    EXPECT_EQ(prompter.texts(), (QStringList{kQuestion, QString::fromStdString(failureMessage())})) << c.name;
    EXPECT_EQ(everyFile(), before) << c.name << ": the old program, the templates and their indexes stay";
    EXPECT_TRUE(testsupport::leftoverDownloads(folder.values.programFolder).empty()) << c.name;
    // A failed update restarts as well, but with the old program, which is still at its place.
    EXPECT_EQ(restarter.started, std::vector<std::string>{folder.values.programFolder + "kolv2015"})
        << c.name;
    // Both template names contain 000000. They may be requested only after the program has passed
    // its check, otherwise a refused update could already have changed the templates.
    for (const QString& request : server.requests())
      EXPECT_FALSE(request.contains(QLatin1String("000000"))) << c.name << ": " << request.toStdString();
  }
}

TEST_F(UpdateTest, AnInstalledPackageIsNotReplacedByADownload) {
  // The mere presence of this file marks an installed package. The question is still asked, but
  // after yes the failure message follows and nothing beyond ver.txt is requested.
  std::ofstream(folder.values.programFolder + "kolv-installed") << "installiert";
  const auto before = everyFile();
  prompter.answer(QStringLiteral("&Ja"));
  check(CheckMode::Asked);
  EXPECT_EQ(prompter.texts(), (QStringList{kQuestion, QString::fromStdString(failureMessage())}));
  EXPECT_EQ(everyFile(), before);
  EXPECT_EQ(http.requests(), QStringList{QStringLiteral("GET /upload/verwaltung/ver.txt")});
}

TEST_F(UpdateTest, AServerThatCannotBeReachedIsReportedOnlyWhenAsked) {
  testsupport::SilentServer silent;
  struct Case {
    const char* name;
    int port;
    CheckMode mode;
    QStringList shown;
  };
  const QString failure = QStringLiteral("Bitte überprüfen Sie ihre Internetverbindung ...");
  const Case cases[] = {
      {"nobody listens", testsupport::closedPort(), CheckMode::Asked, {failure}},
      {"nobody listens", testsupport::closedPort(), CheckMode::Quiet, {}},
      {"no answer", silent.port(), CheckMode::Asked, {failure}},
      {"no answer", silent.port(), CheckMode::Quiet, {}},
  };
  const auto before = everyFile();
  for (const Case& c : cases) {
    setup.httpPort = c.port;
    // Keeps the cases with the silent server short: each of them ends only when the time is up.
    setup.timeoutSeconds = 1;
    testsupport::writeServerSettings(folder.values.programFolder, setup);
    prompter.clear();
    check(c.mode);
    EXPECT_EQ(prompter.texts(), c.shown) << c.name;
  }
  // The server answers this time, but its text is no number. The user sees the same message as
  // without a connection.
  http.put("ver.txt", "neueste Version");
  setup.httpPort = http.port();
  testsupport::writeServerSettings(folder.values.programFolder, setup);
  prompter.clear();
  check(CheckMode::Asked);
  EXPECT_EQ(prompter.texts(), QStringList{failure}) << "a text that is no number";
  EXPECT_EQ(everyFile(), before);
}

// The quiet check runs first and must leave no prompt; the one message counted afterwards then
// belongs to the asked check.
TEST_F(UpdateTest, WithoutServerSettingsOnlyTheUserWhoAskedHearsOfIt) {
  std::filesystem::remove(folder.values.programFolder + "kolv-server.ini");
  check(CheckMode::Quiet);
  EXPECT_TRUE(prompter.texts().isEmpty());
  check(CheckMode::Asked);
  ASSERT_EQ(prompter.texts().size(), 1);
  EXPECT_TRUE(
      prompter.texts()[0].startsWith(QStringLiteral("Die Server-Einstellungen dieser Installation fehlen")));
  EXPECT_TRUE(http.requests().isEmpty());
}

TEST_F(UpdateTest, AnOlderReleaseIsNeverOfferedEvenWhenItsSignatureIsSound) {
  http.put("ver.txt", "4.77\n");
  http.put(online::programDownloadName(), kOldProgram);
  http.put(online::signatureDownloadName(),
           testsupport::signUpdate("4.77", online::programDownloadName(), kOldProgram));
  // Taken after the server was changed, since only the local folders matter for the comparison.
  const auto before = everyFile();
  check(CheckMode::Asked);
  check(CheckMode::Quiet);
  // Two checks ran but one text is expected: it comes from the asked check, and the quiet one says
  // nothing about an older release.
  EXPECT_EQ(prompter.texts(),
            QStringList{QStringLiteral("Sie haben bereits das neueste Update (Vers. 4.78)")});
  EXPECT_EQ(everyFile(), before);
  EXPECT_EQ(http.requests().filter(QStringLiteral("kolv1")), QStringList());
  EXPECT_TRUE(restarter.started.empty());
}

TEST_F(UpdateTest, ABuildWithoutAKeySaysOnceThatTheAdministratorUpdatesAndDownloadsNothing) {
  online::progressWindow().hide();  // an earlier update of this run leaves it open
  const auto before = everyFile();
  const QString told = QStringLiteral(
      "Sie haben die Version: 4.78. Es gibt die neuere Version: 4.79. Diese Installation wird von Ihrem "
      "Administrator aktualisiert.");
  check(CheckMode::Quiet, "");
  check(CheckMode::Quiet, "");
  check(CheckMode::Quiet, "");
  // Three quiet checks leave a single message, so the notice is remembered from one check to the
  // next within the run.
  EXPECT_EQ(prompter.texts(), QStringList{told});
  prompter.clear();
  check(CheckMode::Asked, "");
  EXPECT_EQ(prompter.texts(), QStringList{told}) << "the user who asks always hears it";
  EXPECT_EQ(everyFile(), before);
  // Every request may only be for the version text, however many checks were made.
  for (const QString& request : http.requests())
    EXPECT_EQ(request, QStringLiteral("GET /upload/verwaltung/ver.txt"));
  EXPECT_TRUE(restarter.started.empty());
  EXPECT_FALSE(online::progressWindow().isVisible());
}

// ver.txt trickles in a byte every half second: the check returns at once, and ends at its
// deadline without a word.
TEST_F(UpdateTest, AQuietCheckNeverHoldsTheWindow) {
  // The body has 4 + 60 = 64 bytes. At half a second each it would take about 32 seconds, far
  // beyond the deadline of one second set below.
  testsupport::HttpAnswer trickle;
  trickle.body = "4.79" + std::string(60, ' ');
  trickle.secondsPerByte = 0.5;
  testsupport::ScriptedHttpServer slow({{"ver.txt", trickle}});
  setup.httpPort = slow.port();
  setup.timeoutSeconds = 1;
  testsupport::writeServerSettings(folder.values.programFolder, setup);

  // The caller goes on (the year opens, the statement shows) while the server trickles.
  online::checkForUpdate(folder.values, CheckMode::Quiet, testsupport::testPublicKey());
  EXPECT_TRUE(online::quietCheckRunning());
  // Starting again while the first check runs must neither block nor open a second connection.
  online::checkForUpdate(folder.values, CheckMode::Quiet, testsupport::testPublicKey());
  EXPECT_TRUE(online::quietCheckRunning());
  online::waitForQuietCheck();
  EXPECT_TRUE(prompter.texts().isEmpty());
  EXPECT_EQ(slow.requests(), QStringList{QStringLiteral("ver.txt")}) << "one quiet check at a time";
  // The log would hold this text if the whole body had gone out, so its absence shows that the
  // check gave up early.
  EXPECT_FALSE(slow.log().contains(QLatin1String("SENT 64 OF 64")));
  EXPECT_TRUE(restarter.started.empty());
}

}  // namespace
