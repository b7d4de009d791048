/*
 * Runs the upload, update-check and update commands of kolvtool against FTP and HTTP servers
 * inside the test and checks the exit code, the printed text and what arrived or changed on disk.
 * The program learns the ports from its settings file only, so a test starts its servers, enters
 * the ports in setup and then has the file written. OnlineTool starts the built program as a
 * process of its own. UpdateTool mainly calls the update command in this process, because only
 * there can it pass the test key. Exit code 2 stands for bad input, 1 for a task that failed, 0
 * for success, which includes finding nothing to do.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>

#include "core/data/cp1252.h"
#include "core/online/ftpclient.h"
#include "core/online/signature.h"
#include "core/online/updatejob.h"
#include "core/online/uploadjob.h"
#include "dbase/table.h"
#include "support/serverfixture.h"
#include "support/toolrunner.h"
#include "support/yearfixture.h"
#include "tool/onlinetool.h"

namespace {

using testsupport::ToolRun;

// kolvtool as this user, or through setpriv as another user (uid) with the supplementary groups.
ToolRun kolvtool(const QStringList& args, const QStringList& asUser = {}) {
  if (asUser.isEmpty()) return testsupport::kolvtool(args);
  // The "--" ends setpriv's own options, so that what follows, such as --server-settings, reaches
  // kolvtool.
  return testsupport::runProgram(QStringLiteral("/usr/bin/setpriv"),
                                 asUser + QStringList{QStringLiteral("--"), QStringLiteral(KOLVTOOL)} + args);
}

// A year 2023-01 and an installation settings file kept apart from the program folder.
class OnlineTool : public ::testing::Test {
 protected:
  OnlineTool() {
    folder.createYear("2023", "St. Martin", "Brixen", "Eisacktal");
    journal = QString::fromStdString(folder.file("kr202301.dbf"));
  }
  // Writes the file anew from setup at each call and returns its path. A change to setup made
  // after the call does not reach the program until settings() is called again.
  QString settings() {
    testsupport::writeServerSettings(settingsDir.path().toStdString() + "/", setup);
    return settingsDir.path() + QStringLiteral("/kolv-server.ini");
  }

  testsupport::DataFolder folder;
  QTemporaryDir settingsDir;
  testsupport::ServerSetup setup;
  QString journal;
};

TEST_F(OnlineTool, UploadPrintsTheCodeAndTheCheckPage) {
  testsupport::FtpServer ftp(setup.account, setup.password);
  setup.ftpPort = ftp.port();
  // No server listens on this port; the number only has to show up in the printed address.
  setup.httpPort = 8080;
  const ToolRun run =
      kolvtool({QStringLiteral("upload"), journal, QStringLiteral("--email"),
                QStringLiteral("pfarramt@st-martin.example"), QStringLiteral("--remark"),
                QStringLiteral("Zeile eins"), QStringLiteral("--remark"), QString::fromUtf8("Zeile zwei ü"),
                QStringLiteral("--server-settings"), settings()});
  ASSERT_EQ(run.code, 0) << run.err.toStdString();
  // The pattern covers the whole output. The back reference \1 demands that the address carries
  // the same code as the first line, and [1-9] allows no zero: 48213 fits, 40213 does not.
  static const QRegularExpression printed(
      QStringLiteral("^Upload-Code: ([1-9]{5})\nKontrollseite: "
                     "http://127\\.0\\.0\\.1:8080/upload/kolv/"
                     "checkkolv\\.php\\?cod=\\1&kr=kr202301\\.dbf&kw=kw202301\\.dbf&spr=d\n$"));
  const QRegularExpressionMatch match = printed.match(run.out);
  ASSERT_TRUE(match.hasMatch()) << run.out.toStdString();
  const std::string code = match.captured(1).toStdString();
  const auto arrived = ftp.uploads();
  // The count excludes anything sent besides the expected files. The names looked up below start
  // with the code, and at() throws if one is missing, which fails the test.
  ASSERT_EQ(arrived.size(), 3u);
  // The engine's copy of the year, as the program copies it before sending.
  const std::string copy = settingsDir.path().toStdString() + "/kr202301.dbf";
  dbase::Table::copyWithoutIndex(folder.file("kr202301.dbf"), copy);
  EXPECT_EQ(arrived.at(code + "kr202301.dbf"), testsupport::fileBytes(copy));
  const std::string info = arrived.at(code + "info.txt");
  // The comparison runs from the label to the end of the file, so the remarks must come last and
  // end with CR LF. The two --remark values are joined by a blank, and the ü must arrive as the
  // single byte of code page 1252. Without the label substr throws and the test fails.
  EXPECT_EQ(info.substr(info.find("Bemerkungen")),
            data::utf8ToCp1252("Bemerkungen:  Zeile eins Zeile zwei ü\r\n"));
  // Both streams are searched, since the password could slip into an error message as well as into
  // the normal output.
  EXPECT_FALSE((run.out + run.err).contains(QString::fromStdString(setup.password)));
}

TEST_F(OnlineTool, BadInputEndsWithExitCodeTwo) {
  const QString file = settings();
  // In order: no journal, no address, --email without a value, a blank address, one without @, a
  // file name with a wrong ending, a journal that was not created, an unknown option, and a stray
  // argument to update-check. No server runs here, so code 2 must come from checking the input; a
  // failed connection would give 1.
  const QStringList cases[] = {
      {QStringLiteral("upload")},
      {QStringLiteral("upload"), journal},
      {QStringLiteral("upload"), journal, QStringLiteral("--email")},
      {QStringLiteral("upload"), journal, QStringLiteral("--email"), QStringLiteral("   ")},
      {QStringLiteral("upload"), journal, QStringLiteral("--email"), QStringLiteral("pfarramt.example")},
      {QStringLiteral("upload"), journal + QStringLiteral("x"), QStringLiteral("--email"),
       QStringLiteral("a@b")},
      {QStringLiteral("upload"), QString::fromStdString(folder.file("kr209901.dbf")),
       QStringLiteral("--email"), QStringLiteral("a@b")},
      {QStringLiteral("upload"), journal, QStringLiteral("--email"), QStringLiteral("a@b"),
       QStringLiteral("--force")},
      {QStringLiteral("update-check"), QStringLiteral("4.79")},
  };
  for (const QStringList& args : cases) {
    // The settings come last in each case. After the bare --email the next argument is therefore
    // --server-settings, which must not pass as an address.
    const ToolRun run = kolvtool(args + QStringList{QStringLiteral("--server-settings"), file});
    EXPECT_EQ(run.code, 2) << args.join(u' ').toStdString() << "\n" << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("kolvtool: "))) << run.err.toStdString();
  }
}

TEST_F(OnlineTool, AFailedLogInStillPrintsTheCheckPageAndNeverThePassword) {
  // The server expects another password than the one in the settings, so the log-in is refused
  // although the connection works.
  testsupport::FtpServer ftp(setup.account, "anderes-Passwort");
  setup.ftpPort = ftp.port();
  const ToolRun run = kolvtool({QStringLiteral("upload"), journal, QStringLiteral("--email"),
                                QStringLiteral("a@b"), QStringLiteral("--server-settings"), settings()});
  EXPECT_EQ(run.code, 1);
  // The address is checked only up to "cod=", as the code differs from run to run. It shows no
  // port here, unlike the one with 8080 in the upload test.
  EXPECT_TRUE(
      run.out.contains(QStringLiteral("Kontrollseite: http://127.0.0.1/upload/kolv/checkkolv.php?cod=")))
      << run.out.toStdString();
  EXPECT_TRUE(run.err.contains(QStringLiteral("Kontrollieren Sie bitte den Internetzugang")))
      << run.err.toStdString();
  EXPECT_FALSE((run.out + run.err).contains(QString::fromStdString(setup.password)));
  EXPECT_TRUE(ftp.uploads().empty());
}

TEST_F(OnlineTool, UpdateCheckPrintsBothVersions) {
  testsupport::HttpServer http;
  // The line end belongs to the served file and must not get into the printed version: "4.79\r\n"
  // is shown as 4.79.
  http.put("ver.txt", "4.79\r\n");
  setup.httpPort = http.port();
  ToolRun run = kolvtool({QStringLiteral("update-check"), QStringLiteral("--server-settings"), settings()});
  EXPECT_EQ(run.code, 0) << run.err.toStdString();
  // The program's own version 4.78 is written out here and below, so a new program version needs
  // these texts changed too.
  EXPECT_EQ(run.out,
            QString::fromUtf8(
                "Eigene Version: 4.78\nVeröffentlichte Version: 4.79\nEs gibt eine neuere Version.\n"));

  // Nothing answers on this port, and settings() has to run again to bring it into the file. The
  // own version still appears, because it needs no connection.
  setup.httpPort = testsupport::closedPort();
  run = kolvtool({QStringLiteral("update-check"), QStringLiteral("--server-settings"), settings()});
  EXPECT_EQ(run.code, 1);
  EXPECT_EQ(run.out, QStringLiteral("Eigene Version: 4.78\n"));
  EXPECT_TRUE(
      run.err.contains(QString::fromUtf8("kolvtool: Bitte überprüfen Sie ihre Internetverbindung ...")))
      << run.err.toStdString();
}

TEST(OnlineToolHelp, NamesTheOnlineCommands) {
  const ToolRun run = kolvtool({QStringLiteral("--help")});
  EXPECT_EQ(run.code, 0);
  EXPECT_TRUE(run.out.contains(QStringLiteral("kolvtool upload JOURNAL.dbf --email ADRESSE")));
  EXPECT_TRUE(run.out.contains(QStringLiteral("kolvtool update-check")));
  EXPECT_TRUE(
      run.out.contains(QStringLiteral("kolvtool update --program-folder ORDNER [--server-settings DATEI]")));
}

TEST_F(OnlineTool, AnAddressThatWouldForgeLinesOrLoseCharactersIsRefusedAndNothingSent) {
  testsupport::FtpServer ftp(setup.account, setup.password);
  setup.ftpPort = ftp.port();
  const QString file = settings();
  // The first address holds a line break and would add a line "Rechnungsjahr: 1999" to the
  // information file. The second holds ś, which code page 1252 does not have, so it could not be
  // written there unchanged.
  for (const QString& email : {QStringLiteral("pfarramt@st-martin.example\r\nRechnungsjahr: 1999|"),
                               QString::fromUtf8("parafia.św.jana@example.pl")}) {
    const ToolRun run = kolvtool({QStringLiteral("upload"), journal, QStringLiteral("--email"), email,
                                  QStringLiteral("--server-settings"), file});
    EXPECT_EQ(run.code, 2) << email.toStdString();
    EXPECT_TRUE(
        run.err.contains(QStringLiteral("kolvtool: ") + QString::fromUtf8(online::kUnsendableEmail) + u'\n'))
        << run.err.toStdString();
    // The refusal comes before a code is printed, unlike a failed log-in, which still shows the
    // check page.
    EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
  }
  EXPECT_TRUE(ftp.uploads().empty());
}

TEST_F(OnlineTool, RequiredTlsThatTheServerDoesNotOfferSendsNothing) {
  testsupport::FtpServer ftp(setup.account, setup.password);
  setup.ftpPort = ftp.port();
  // With this setting the upload must stop when the server offers no encryption, instead of going
  // on in clear text.
  setup.tls = "Pflicht";
  const ToolRun run = kolvtool({QStringLiteral("upload"), journal, QStringLiteral("--email"),
                                QStringLiteral("a@b"), QStringLiteral("--server-settings"), settings()});
  EXPECT_EQ(run.code, 1);
  EXPECT_TRUE(run.err.contains(QStringLiteral("kolvtool: ") + QString::fromUtf8(online::kTlsMissing)))
      << run.err.toStdString();
  EXPECT_TRUE(ftp.uploads().empty());
  EXPECT_FALSE((run.out + run.err).contains(QString::fromStdString(setup.password)));
}

// The shared set-up of an installation: the settings belong to root and a group (640), and its
// members read them. Nobody's reading changes the rights; others than owner and group cannot read.
TEST_F(OnlineTool, TheSettingsFileKeepsItsRightsWhenItsOwnerOrAGroupMemberReadsIt) {
  // Giving the file to another group and starting the program as another user both take root's
  // rights.
  if (::geteuid() != 0 || !QFileInfo::exists(QStringLiteral("/usr/bin/setpriv")))
    GTEST_SKIP() << "needs root and setpriv to read as another user";
  testsupport::HttpServer http;
  http.put("ver.txt", "4.79\n");
  setup.httpPort = http.port();
  const QString file = settings();
  // The kernel works with numbers, so the group needs no entry in the system's group list.
  constexpr gid_t kGroup = 47110;
  // QTemporaryDir makes its folder for the owner alone. Without this step the group member would
  // fail at the folder, and the rights of the file would not be tested at all.
  ASSERT_EQ(::chmod(settingsDir.path().toLocal8Bit().constData(), 0755), 0);
  ASSERT_EQ(::chown(file.toLocal8Bit().constData(), 0, kGroup), 0);
  ASSERT_EQ(::chmod(file.toLocal8Bit().constData(), 0640), 0);
  // The member has the file's group as a supplementary group only; user and main group are foreign
  // to the file.
  const QStringList member = {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                              QStringLiteral("--groups=%1").arg(kGroup)};
  // --clear-groups drops the groups inherited from root, so that only the rights for others are
  // left, and 0640 grants them none.
  const QStringList stranger = {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                                QStringLiteral("--clear-groups")};
  struct Case {
    const char* reader;
    QStringList asUser;
    int code;
  };
  // The order matters: the owner reads again after the group member, which shows that the member's
  // run left the file usable. All four runs use the one file, which is not written again in
  // between.
  const Case cases[] = {
      {"owner", {}, 0}, {"group member", member, 0}, {"owner again", {}, 0}, {"other user", stranger, 1}};
  for (const Case& c : cases) {
    const ToolRun run =
        kolvtool({QStringLiteral("update-check"), QStringLiteral("--server-settings"), file}, c.asUser);
    EXPECT_EQ(run.code, c.code) << c.reader << ": " << run.err.toStdString();
    if (c.code == 0) {
      EXPECT_TRUE(run.out.contains(QString::fromUtf8("Veröffentlichte Version: 4.79"))) << c.reader;
    } else {
      EXPECT_TRUE(run.err.contains(QStringLiteral("können nicht gelesen werden"))) << run.err.toStdString();
    }
    struct stat info {};
    ASSERT_EQ(::stat(file.toLocal8Bit().constData(), &info), 0);
    // The mask 07777 cuts off the file type, which st_mode holds as well, and leaves the rights. A
    // program that replaced the file while reading it would show up here as another mode, owner or
    // group.
    EXPECT_EQ(info.st_mode & 07777, 0640u) << c.reader;
    EXPECT_EQ(info.st_uid, 0u) << c.reader;
    EXPECT_EQ(info.st_gid, kGroup) << c.reader;
  }
}

// What a program file carries of its version: the main window's caption.
std::string programOf(const std::string& version) {
  // A shell script stands in for the program. It carries the caption from which the version is
  // read, and if anything starts it, it creates the file "gestartet" beside itself, which a test
  // can look for.
  return "#!/bin/sh\n# Vizavodorodiriv - Bischöfliche Sorvat Vers. " + version +
         "\ntouch \"$(dirname \"$0\")/gestartet\"\n";
}

// The two differ in the version number alone, so comparing the bytes tells which one is installed.
const std::string kOldProgram = programOf("4.78");
const std::string kNewProgram = programOf("4.79");

// A program folder with version 4.78, its settings and data folder, and a server that publishes
// version 4.79, signed with the test key.
class UpdateTool : public ::testing::Test {
 protected:
  // Builds the state from which an update succeeds: an old program with its manual, and a server
  // with a newer version, a matching signature and the documents. The tests then spoil single
  // parts of it. The settings lie in the program folder itself, so args() needs no
  // --server-settings.
  UpdateTool() {
    QDir(dir.path()).mkpath(QStringLiteral("krw"));
    folder = dir.path().toStdString() + "/";
    program = folder + "kolv2015";
    // The stream is a temporary and closes at the end of this statement, so the file is complete
    // before its rights are set.
    std::ofstream(program, std::ios::binary) << kOldProgram;
    ::chmod(program.c_str(), 0755);
    std::ofstream(folder + "kolv2015.pdf", std::ios::binary) << "%PDF-1.4 Handbuch 4.78";
    setup.httpPort = http.port();
    testsupport::writeServerSettings(folder, setup);
    http.put("ver.txt", "4.79\r\n");
    publish("4.79", online::programDownloadName(), kNewProgram);
    http.put("kolv2015.pdf", "%PDF-1.4 Handbuch 4.79");
    // This document has no older copy in the folder, so the update has to add a file as well as
    // replace one.
    http.put("kolv_richtlinien.pdf", "%PDF-1.4 Richtlinien 4.79");
  }

  // The signature covers version, name and bytes, but the program is always served under this
  // platform's name. A caller can thus pair it with a signature that is genuine yet made for
  // something else. ver.txt stays as it is.
  void publish(const std::string& signedVersion, const std::string& signedName, const std::string& bytes) {
    http.put(online::programDownloadName(), bytes);
    http.put(online::signatureDownloadName(), testsupport::signUpdate(signedVersion, signedName, bytes));
  }

  QStringList args() const {
    return {QStringLiteral("update"), QStringLiteral("--program-folder"), QString::fromStdString(folder)};
  }
  // The command as kolvtool runs it, with the test key in place of the build's.
  ToolRun update(const std::string& key = testsupport::testPublicKey()) {
    ToolRun run;
    run.code = tool::runUpdateCommand(args(), run.out, run.err, key);
    return run;
  }
  // Maps each file name to its bytes, those of the data folder with "krw/" in front. Comparing two
  // such maps finds added, missing and changed files, but not changed rights.
  std::map<std::string, std::string> everyFile() const {
    std::map<std::string, std::string> files;
    for (const std::string& sub : {std::string(), std::string("krw/")})
      for (auto& [name, bytes] : testsupport::folderBytes(folder + sub)) files[sub + name] = bytes;
    return files;
  }
  QString path(const char* name) const { return QString::fromStdString(folder + name); }

  QTemporaryDir dir;
  std::string folder;
  std::string program;
  testsupport::HttpServer http;
  testsupport::ServerSetup setup;
};

TEST_F(UpdateTool, InstallsACorrectlyBoundNewerVersionAndRunsNothing) {
  ToolRun run = update();
  ASSERT_EQ(run.code, 0) << run.err.toStdString();
  // The two-argument form of arg() fills both places in one pass, so a percent sign in the first
  // path cannot be taken for a placeholder.
  EXPECT_EQ(run.out,
            QStringLiteral("Version 4.79 ist installiert: %1 (die bisherige Version 4.78 liegt in %2).\n")
                .arg(path("kolv2015"), path("kolv2015.old")));
  EXPECT_EQ(testsupport::fileBytes(program), kNewProgram);
  // The replaced program has to stay available under the name that the message gives.
  EXPECT_EQ(testsupport::fileBytes(folder + "kolv2015.old"), kOldProgram);
  struct stat info {};
  ASSERT_EQ(::stat(program.c_str(), &info), 0);
  // The download brings only bytes, so the new file must be given the rights to be executed.
  EXPECT_EQ(info.st_mode & 07777, 0755u);
  EXPECT_EQ(testsupport::fileBytes(folder + "kolv2015.pdf"), "%PDF-1.4 Handbuch 4.79");
  EXPECT_EQ(testsupport::fileBytes(folder + "kolv_richtlinien.pdf"), "%PDF-1.4 Richtlinien 4.79");
  // The script would have left this file if the update had started it, even for a moment.
  EXPECT_FALSE(std::filesystem::exists(folder + "gestartet")) << "the new program was started";
  EXPECT_TRUE(testsupport::leftoverDownloads(folder).empty());

  // The installed program now carries 4.79: the next run finds nothing to do.
  const auto after = everyFile();
  // The version is read from the installed file, not remembered, so the same command now compares
  // 4.79 with 4.79. It must leave the .old file alone too, or the way back to 4.78 would be lost.
  run = update();
  EXPECT_EQ(run.code, 0) << run.err.toStdString();
  EXPECT_EQ(run.out, QString::fromUtf8("Das Programm %1 ist auf dem neuesten Stand (Version 4.79, "
                                       "veröffentlicht: 4.79).\n")
                         .arg(path("kolv2015")));
  EXPECT_EQ(everyFile(), after);
}

TEST_F(UpdateTool, WhatIsNotBoundToThisVersionAndPlatformLeavesTheFolderAsItWas) {
  struct Case {
    const char* name;
    // Turns the good state of the server into the bad one of this case.
    std::function<void()> serve;
    const char* reason;
  };
  const std::string platform = online::programDownloadName();
  // ver.txt says 4.79 throughout, so the tool expects a signature for 4.79, this platform's file
  // name and the served bytes. The first case signs 4.77 instead, the second another name, the
  // third no version or name at all. All three use the right key and must still be refused; the
  // fourth has the right message but the wrong key.
  const Case cases[] = {
      {"an older release, genuinely signed, served as the newest",
       [&] { publish("4.77", platform, programOf("4.77")); }, "Die Signatur passt nicht zum Programm"},
      {"the Windows program, genuinely signed, served for this platform",
       [&] { publish("4.79", "kolv1.exe", kNewProgram); }, "Die Signatur passt nicht zum Programm"},
      {"signed over the bytes alone",
       [&] { http.put(online::signatureDownloadName(), testsupport::signWithTestKey(kNewProgram)); },
       "Die Signatur passt nicht zum Programm"},
      {"signed with another key",
       [&] {
         http.put(online::signatureDownloadName(),
                  testsupport::signWithOtherKey(testsupport::updateMessage("4.79", platform, kNewProgram)));
       },
       "Die Signatur passt nicht zum Programm"},
      {"no signature",
       [&] { std::filesystem::remove(http.downloadFolder() + online::signatureDownloadName()); },
       "Die Signatur des Programms kann nicht geladen werden. (kolv1-"},
      {"no program", [&] { std::filesystem::remove(http.downloadFolder() + platform); },
       "kann nicht geladen werden. (kolv1-"},
  };
  for (const Case& c : cases) {
    // Earlier cases overwrite or remove files on the server, so each one starts again from a valid
    // program and signature.
    publish("4.79", platform, kNewProgram);
    c.serve();
    const auto before = everyFile();
    const ToolRun run = update();
    EXPECT_EQ(run.code, 1) << c.name;
    EXPECT_TRUE(run.out.isEmpty()) << c.name;
    EXPECT_TRUE(run.err.startsWith(QStringLiteral("kolvtool: "))) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.reason))) << c.name << ": " << run.err.toStdString();
    // The whole folder is compared, so a leftover download or a premature .old file fails the case
    // as well.
    EXPECT_EQ(everyFile(), before) << c.name << ": the old program, byte for byte, and nothing else";
    EXPECT_EQ(testsupport::fileBytes(program), kOldProgram) << c.name;
  }
}

TEST_F(UpdateTool, NoNewerVersionChangesNothing) {
  // The version counts as a decimal number with blanks around it ignored: " 4.780\n" equals 4.78,
  // although 780 taken by itself would be more than 78. 4.7 and 4.77 are smaller.
  for (const char* published : {"4.78", "4.7", " 4.780\n", "4.77"}) {
    http.put("ver.txt", published);
    // For "4.77" the signature fits the published version, so nothing but the comparison of the
    // versions keeps the older program out.
    publish("4.77", online::programDownloadName(), programOf("4.77"));
    const auto before = everyFile();
    const ToolRun run = update();
    EXPECT_EQ(run.code, 0) << published << run.err.toStdString();
    EXPECT_TRUE(run.out.startsWith(
        QString::fromUtf8("Das Programm %1 ist auf dem neuesten Stand (Version 4.78").arg(path("kolv2015"))))
        << run.out.toStdString();
    EXPECT_EQ(everyFile(), before) << published;
  }
  // The list holds the requests of all four rounds. Each must be for the version file: without a
  // newer version neither program nor signature is fetched.
  for (const QString& request : http.requests())
    EXPECT_EQ(request, QStringLiteral("GET /upload/verwaltung/ver.txt"));
}

// kolvtool itself, as built: without a key it installs nothing, however newer the version.
TEST_F(UpdateTool, TheBuiltToolWithoutAKeyInstallsNothing) {
  // With a key in the build the tool would not stop for lack of one, and the expected message
  // could not appear.
  if (!online::buildUpdateKey().empty()) GTEST_SKIP() << "this build carries an update key";
  const auto before = everyFile();
  // This starts the built program, which uses its own key; update() would pass the test key.
  ToolRun run = kolvtool(args());
  EXPECT_EQ(run.code, 1);
  EXPECT_TRUE(
      run.err.contains(QStringLiteral("kolvtool: ") + QString::fromUtf8(online::kNoUpdateKey) + u'\n'))
      << run.err.toStdString();
  EXPECT_EQ(everyFile(), before);
  // The missing key has to be noticed before the download, so that only the version is asked for.
  for (const QString& request : http.requests())
    EXPECT_EQ(request, QStringLiteral("GET /upload/verwaltung/ver.txt"));

  // With nothing newer published no key is needed, and the same build reports success.
  http.put("ver.txt", "4.78");
  run = kolvtool(args());
  EXPECT_EQ(run.code, 0) << run.err.toStdString();
  EXPECT_TRUE(run.out.contains(QStringLiteral("auf dem neuesten Stand"))) << run.out.toStdString();
  EXPECT_EQ(everyFile(), before);
}

TEST_F(UpdateTool, BadFoldersAndOptions) {
  struct Case {
    QStringList args;
    int code;
    const char* says;
  };
  // This folder exists but holds no program, which gives code 1. A folder that does not exist
  // counts as a wrong argument and gives 2.
  QTemporaryDir empty;
  const Case cases[] = {
      {{QStringLiteral("update")}, 2, "Aufruf: kolvtool update --program-folder ORDNER"},
      {{QStringLiteral("update"), QString::fromStdString(folder)}, 2, "Aufruf: kolvtool update"},
      {{QStringLiteral("update"), QStringLiteral("--program-folder")},
       2,
       "--program-folder braucht einen Wert"},
      {{QStringLiteral("update"), QStringLiteral("--program-folder"), path("fehlt")}, 2, "gibt es nicht"},
      {{QStringLiteral("update"), QStringLiteral("--program-folder"), empty.path()},
       1,
       "gibt es kein Programm kolv2015"},
      {args() + QStringList{QStringLiteral("--email"), QStringLiteral("a@b")}, 2,
       "Unbekannte Option \"--email\""},
  };
  const auto before = everyFile();
  for (const Case& c : cases) {
    ToolRun run;
    // The valid test key is passed, so a missing key cannot be the reason for any of these
    // failures.
    run.code = tool::runUpdateCommand(c.args, run.out, run.err, testsupport::testPublicKey());
    EXPECT_EQ(run.code, c.code) << c.args.join(u' ').toStdString();
    EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.says))) << run.err.toStdString();
  }
  // The program is replaced by a script without the caption, so there is no version to compare
  // with the published one.
  std::ofstream(program, std::ios::binary) << "#!/bin/sh\necho ohne Version\n";
  ToolRun run;
  run.code = tool::runUpdateCommand(args(), run.out, run.err, testsupport::testPublicKey());
  EXPECT_EQ(run.code, 1);
  EXPECT_TRUE(run.err.contains(
      QStringLiteral("Die Version des Programms %1 ist nicht zu erkennen").arg(path("kolv2015"))))
      << run.err.toStdString();
  // This covers all runs of the test: options, folder and installed version are checked before the
  // first request goes out.
  EXPECT_TRUE(http.requests().isEmpty());
}

// The office signs as the README says, with openssl; the program takes what it signed.
TEST_F(UpdateTool, AReleaseSignedWithOpensslAsTheReadmeShowsIsInstalled) {
  const QString openssl = QStandardPaths::findExecutable(QStringLiteral("openssl"));
  if (openssl.isEmpty()) GTEST_SKIP() << "openssl is not installed";
  QTemporaryDir office;
  const QString key = office.path() + QStringLiteral("/update-key.pem");
  const QString message = office.path() + QStringLiteral("/message");
  const QString signature = office.path() + QStringLiteral("/kolv1.sig");
  // Runs openssl to its end, for at most 60 seconds, and returns its standard output. That is what
  // the DER form of the key is read from; the calls with -out write to files and their result is
  // ignored.
  const auto run = [&openssl](const QStringList& args) {
    QProcess process;
    process.start(openssl, args);
    process.waitForFinished(60000);
    EXPECT_EQ(process.exitCode(), 0) << args.join(u' ').toStdString()
                                     << process.readAllStandardError().toStdString();
    return process.readAllStandardOutput();
  };
  run({QStringLiteral("genpkey"), QStringLiteral("-algorithm"), QStringLiteral("ed25519"),
       QStringLiteral("-out"), key});
  // The public key: the last 32 bytes of its DER form, as the build's 64 hex digits are made.
  const QByteArray der = run({QStringLiteral("pkey"), QStringLiteral("-in"), key, QStringLiteral("-pubout"),
                              QStringLiteral("-outform"), QStringLiteral("DER")});
  // right(32) would return a shorter array whole, so a failed export has to be stopped here.
  ASSERT_GE(der.size(), 32);
  // 32 bytes become 64 hex digits, the form that keyFromHex reads back into a key.
  const std::optional<std::string> publicKey = online::keyFromHex(der.right(32).toHex().toStdString());
  ASSERT_TRUE(publicKey);
  // The layout must match what the program checks to the byte: a fixed first line, the version and
  // the download name, each ended by a line feed, then the program without any addition. The
  // stream closes with the statement, so openssl finds the file complete.
  std::ofstream(message.toStdString(), std::ios::binary) << "kolv-update\n4.79\n"
                                                         << online::programDownloadName() << "\n"
                                                         << kNewProgram;
  // Ed25519 signs the message itself and not a digest made beforehand, which is what -rawin tells
  // pkeyutl.
  run({QStringLiteral("pkeyutl"), QStringLiteral("-sign"), QStringLiteral("-rawin"), QStringLiteral("-inkey"),
       key, QStringLiteral("-in"), message, QStringLiteral("-out"), signature});
  // These replace the files signed with the test key that the fixture had published; ver.txt still
  // says 4.79.
  http.put(online::programDownloadName(), kNewProgram);
  http.put(online::signatureDownloadName(), testsupport::fileBytes(signature.toStdString()));

  // The key made above has to be passed, since a signature from it would not fit the default test
  // key.
  const ToolRun result = update(*publicKey);
  EXPECT_EQ(result.code, 0) << result.err.toStdString();
  EXPECT_EQ(testsupport::fileBytes(program), kNewProgram);
}

}  // namespace
