/*
 * Sends a parish's upload to a local FTP server and checks what arrives, what the user is told and
 * what happens when something goes wrong. The Upload fixture makes a year on disk and a request
 * for it; a test starts a server, enters its port in setup and obtains the settings through
 * settingsFor. UploadCopies then makes the temporary copies, and sendUpload transfers them under a
 * code, drawing another when its names are taken. The remaining tests check the drawing of codes,
 * the address rules and the text of info.txt without a server.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QDir>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include "core/data/cp1252.h"
#include "core/online/error.h"
#include "core/online/serversettings.h"
#include "core/online/uploadjob.h"
#include "support/serverfixture.h"
#include "support/yearfixture.h"

namespace {

using testsupport::FtpServer;
using testsupport::ServerSetup;

// The open year 2023-01 of a parish with umlauts in its header, as the year files window names it.
class Upload : public ::testing::Test {
 protected:
  void SetUp() override {
    folder.createYear("2023", "Pfarrei St. Jörgen", "Lüsen", "Brixen");
    // The entries contain an umlaut, so the transfer test can see whether cp1252 text survives the
    // whole way.
    testsupport::appendEntries(
        folder.file("kr202301.dbf"),
        {entry(2, "Sonntagskollekte", " E0101", 31250), entry(3, "Kerzen für Lichtmess", " A0201", 8640)});
    request.dataFolder = folder.values.dataFolder;
    // The request writes the names with a capital K, the table above was addressed in lower case.
    // The names on the server follow the request's spelling.
    request.journalFile = "Kr202301.dbf";
    request.planFile = "Kw202301.dbf";
    request.email = QStringLiteral("pfarramt@st-joergen.example");
    request.remarks = {QStringLiteral("Belege folgen"), QString::fromUtf8("Grüße")};
  }

  // The number also serves as the day in March 2023, so it must lie between 1 and 31. The text is
  // converted because the table holds cp1252.
  static data::JournalEntry entry(int number, const char* text, const char* cod, int64_t cents) {
    data::JournalEntry e;
    e.nummer = number;
    e.datum = dbase::Date{2023, 3, number};
    e.cod = cod;
    e.codd = " C0101";
    e.text = data::utf8ToCp1252(text);
    // The codes start with a blank, so the letter is at index 1. " E0101" is income, which sets ea
    // to 2 and puts 31250 cents in einnahme; " A0201" sets ea to 1 and fills ausgabe.
    const bool income = cod[1] == 'E';
    e.ea = income ? 2 : 1;
    (income ? e.einnahme : e.ausgabe) = cents;
    return e;
  }

  // Writes the settings file and reads it back the way an installation does. The ports have to be
  // in setup before the call, since later changes to setup do not reach the returned settings.
  online::ServerSettings settingsFor(const ServerSetup& setup) {
    testsupport::writeServerSettings(folder.values.programFolder, setup);
    return online::installationSettings(folder.values.programFolder, online::ServerUse::Upload);
  }

  // For tests in which the first code is free. A call fails the test but still returns a code, so
  // sendUpload can run to its end.
  static online::CodeSource noRedraw() {
    return [] {
      ADD_FAILURE() << "no code was taken, none should be drawn again";
      return std::string("99999");
    };
  }

  testsupport::DataFolder folder;
  online::UploadRequest request;
  ServerSetup setup;
};

TEST_F(Upload, TheThreeFilesArriveByteForByteUnderTheCodesNames) {
  FtpServer ftp(setup.account, setup.password);
  setup.ftpPort = ftp.port();
  setup.httpPort = 8080;
  const online::ServerSettings settings = settingsFor(setup);
  QStringList status;
  std::map<std::string, std::string> local;
  std::string copiesFolder;
  online::UploadOutcome outcome;
  {
    // The inner block ends the life of the copies, so their removal can be checked afterwards. The
    // path and the bytes are saved outside it because both are needed later.
    const online::UploadCopies copies(request);
    copiesFolder = copies.folder();
    struct stat info {};
    ASSERT_EQ(::stat(copiesFolder.c_str(), &info), 0);
    // The mask 077 picks out the rights of group and others; none of them may be set.
    EXPECT_EQ(info.st_mode & 077, 0u) << "the copies lie where only this user can read them";
    // Read before sending, so the comparison below is with exactly the bytes that were to be sent.
    local = testsupport::folderBytes(copiesFolder);
    outcome = online::sendUpload(settings, request, copies, "48213", noRedraw(),
                                 [&status](const QString& text) { status << text; });
  }
  // The destructor of UploadCopies has run by now and must have taken the whole folder with it.
  EXPECT_FALSE(QDir(QString::fromStdString(copiesFolder)).exists())
      << "the copies are removed after the upload";
  ASSERT_TRUE(outcome.sent) << outcome.detail;
  EXPECT_EQ(outcome.code, "48213");

  const std::map<std::string, std::string> arrived = ftp.uploads();
  ASSERT_EQ(arrived.size(), 3u);
  // The name on the server is the code followed directly by the local name, here 48213 +
  // Kr202301.dbf.
  EXPECT_EQ(arrived.at("48213Kr202301.dbf"), local.at("Kr202301.dbf"));
  EXPECT_EQ(arrived.at("48213Kw202301.dbf"), local.at("Kw202301.dbf"));
  EXPECT_EQ(arrived.at("48213info.txt"), local.at("info.txt"));
  // The remarks line has no closing "|", and a blank precedes each remark, which explains the two
  // blanks after the colon.
  EXPECT_EQ(arrived.at("48213info.txt"), data::utf8ToCp1252("Rechnungsjahr: 2023|\r\n"
                                                            "Name Pfarrei: Pfarrei St. Jörgen|\r\n"
                                                            "Ort: Lüsen|\r\n"
                                                            "Dekanat: Brixen|\r\n"
                                                            "Email: pfarramt@st-joergen.example|\r\n"
                                                            "Bemerkungen:  Belege folgen Grüße\r\n"));

  // The tables that arrived are the year's tables, as a dBASE reader that is not ours sees them.
  const std::string rows = testsupport::runPython(
      "from dbfread import DBF\n"
      "for r in DBF('" +
      ftp.uploadFolder() +
      "48213Kr202301.dbf', encoding='cp1252'):\n"
      "    print(r['NUMMER'], r['TEXT'])\n"
      "print(next(iter(DBF('" +
      ftp.uploadFolder() + "48213Kw202301.dbf', encoding='cp1252')))['TEXT'])\n");
  EXPECT_NE(rows.find("2 Sonntagskollekte"), std::string::npos) << rows;
  EXPECT_NE(rows.find("3 Kerzen für Lichtmess"), std::string::npos) << rows;
  // The first record of the plan carries the name of the parish.
  EXPECT_NE(rows.find("Pfarrei St. Jörgen"), std::string::npos) << rows;

  EXPECT_TRUE(status.contains(QString::fromUtf8("Übertragung von 48213Kr202301.dbf ...")))
      << status.join(u'\n').toStdString();
  // The status texts come from the conversation with the server, in which the password is sent at
  // log-in.
  for (const QString& text : status)
    EXPECT_FALSE(text.contains(QLatin1String("Kx7#pWq2Lm"))) << text.toStdString();
  // The page gets the code and the two table names as separate parameters, so the names appear
  // without the code in front. The port is the 8080 from setup.
  EXPECT_EQ(
      online::checkPage(settings, outcome.code, request).toString(),
      QStringLiteral(
          "http://127.0.0.1:8080/upload/kolv/checkkolv.php?cod=48213&kr=Kr202301.dbf&kw=Kw202301.dbf&spr=d"));
}

TEST_F(Upload, ACodeWhoseNamesAreTakenIsDrawnAgain) {
  FtpServer ftp(setup.account, setup.password);
  setup.ftpPort = ftp.port();
  const online::ServerSettings settings = settingsFor(setup);
  // Another parish's upload under 11111, and one under 22222 with only its plan left.
  std::ofstream(ftp.uploadFolder() + "11111info.txt") << "St. Anna";
  // A single one of the three names is enough to make a code count as taken, even a plan without
  // its journal or info file.
  std::ofstream(ftp.uploadFolder() + "22222Kw202301.dbf") << "fremd";
  std::vector<std::string> codes = {"22222", "33333"};
  const online::UploadCopies copies(request);
  // 11111 is taken, the first draw gives 22222, also taken, and the second gives 33333. The list
  // must hold a code for every draw, since front needs an element.
  const online::UploadOutcome outcome = online::sendUpload(settings, request, copies, "11111", [&codes] {
    const std::string code = codes.front();
    codes.erase(codes.begin());
    return code;
  });
  ASSERT_TRUE(outcome.sent) << outcome.detail;
  EXPECT_EQ(outcome.code, "33333");
  const std::map<std::string, std::string> arrived = ftp.uploads();
  EXPECT_EQ(arrived.at("11111info.txt"), "St. Anna");
  EXPECT_EQ(arrived.at("22222Kw202301.dbf"), "fremd");
  for (const char* name : {"33333Kr202301.dbf", "33333Kw202301.dbf", "33333info.txt"})
    EXPECT_TRUE(arrived.count(name)) << name;
  // Two old files and three new ones; nothing was left behind under the codes that were tried and
  // dropped.
  EXPECT_EQ(arrived.size(), 5u);
}

TEST_F(Upload, AnAccountThatMayNotListFoldersStillUploads) {
  // The rights "ew" are fewer than the "elradfmw" used further down, and listing is among those
  // missing. The check for taken names must therefore not depend on a folder listing.
  FtpServer ftp(setup.account, setup.password, "ew");
  setup.ftpPort = ftp.port();
  const online::ServerSettings settings = settingsFor(setup);
  const online::UploadCopies copies(request);
  const online::UploadOutcome outcome = online::sendUpload(settings, request, copies, "48213", noRedraw());
  ASSERT_TRUE(outcome.sent) << outcome.detail;
  EXPECT_EQ(ftp.uploads().size(), 3u);
}

TEST_F(Upload, FailuresOfTheTransferEndInNoUploadAndNeverShowThePassword) {
  struct Case {
    const char* name;
    std::string serverPassword;
    bool silent;
  };
  // The first case is turned away at the log-in, the second never gets an answer. The empty
  // password of the second is not used, because no FtpServer is made for it.
  const Case cases[] = {{"wrong password", "anderes-Passwort", false}, {"no answer", "", true}};
  for (const Case& c : cases) {
    // Only one of the two servers is created in each round. Both pointers live until the end of
    // the round, so the server outlasts the upload.
    std::unique_ptr<FtpServer> ftp;
    std::unique_ptr<testsupport::SilentServer> silent;
    if (c.silent) {
      silent = std::make_unique<testsupport::SilentServer>();
      setup.ftpPort = silent->port();
    } else {
      ftp = std::make_unique<FtpServer>(setup.account, c.serverPassword);
      setup.ftpPort = ftp->port();
    }
    // Keeps the silent case short, as the upload has to wait this long before it gives up.
    setup.timeoutSeconds = 1;
    const online::ServerSettings settings = settingsFor(setup);
    QStringList status;
    const online::UploadCopies copies(request);
    const online::UploadOutcome outcome = online::sendUpload(
        settings, request, copies, "48213", noRedraw(), [&status](const QString& text) { status << text; });
    EXPECT_FALSE(outcome.sent) << c.name;
    // A failed transfer does not draw a new code; the outcome still names the one it began with.
    EXPECT_EQ(outcome.code, "48213") << c.name;
    if (ftp) {
      EXPECT_TRUE(ftp->uploads().empty()) << c.name;
    }
    // The detail joins the status texts, so the search below covers both ways a password could
    // reach the screen.
    status << QString::fromStdString(outcome.detail);
    for (const QString& text : status)
      EXPECT_FALSE(text.contains(QLatin1String("Kx7#pWq2Lm"))) << text.toStdString();
  }
}

// The server dies while a file is on its way: the upload says so at once, although the wait for
// a silent server is long.
TEST(FtpTransfer, AConnectionThatBreaksHalfWayIsSaidAtOnce) {
  ServerSetup setup;
  FtpServer ftp(setup.account, setup.password, "elradfmw", 20000);
  // Filled in by hand, as FtpClient takes the settings directly and no installation file is
  // needed.
  online::ServerSettings settings;
  settings.host = "127.0.0.1";
  settings.ftpPort = ftp.port();
  settings.account = setup.account;
  settings.password = setup.password;
  settings.timeoutSeconds = 300;
  QTemporaryDir local;
  const std::string file = local.path().toStdString() + "/kr202301.dbf";
  // Large enough that the transfer is still under way when the main thread sees the first bytes
  // and stops the server.
  std::ofstream(file, std::ios::binary) << std::string(4'000'000, 'x');
  std::string detail;
  // store blocks, so it runs in its own thread while this one watches the server's folder. The
  // exception is caught inside the thread, because one that escaped would end the whole test
  // program.
  std::thread transfer([&] {
    try {
      online::FtpClient client(settings, QString::fromUtf8(online::kUploadFailure));
      client.store(online::kUploadFolder, file, "48213kr202301.dbf");
    } catch (const online::Error& e) {
      detail = e.detail();
    }
  });
  const std::string arriving = ftp.uploadFolder() + "48213kr202301.dbf";
  // Waits for the first byte, not just for the file, so that the server dies in the middle of the
  // data and not during the log-in.
  while (!std::filesystem::exists(arriving) || std::filesystem::file_size(arriving) == 0)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ftp.kill();
  // The join must come before detail is read, since the other thread writes it. Had store
  // succeeded, detail would be empty and the comparison would fail.
  transfer.join();
  EXPECT_EQ(detail, "die Verbindung zum Server ist abgebrochen");
}

TEST(UploadCode, HasFiveDigitsFromOneToNine) {
  std::set<char> digits;
  std::set<std::string> codes;
  // 2000 codes make 10000 digits, so each of the nine allowed ones is practically certain to turn
  // up.
  for (int i = 0; i < 2000; ++i) {
    const std::string code = online::drawUploadCode();
    ASSERT_EQ(code.size(), 5u);
    for (const char c : code) {
      ASSERT_GE(c, '1') << code;
      ASSERT_LE(c, '9') << code;
      digits.insert(c);
    }
    codes.insert(code);
  }
  EXPECT_EQ(digits.size(), 9u);
  // Nine digits in five places give 59049 codes. Among 2000 fair draws about 34 repeats are
  // expected, leaving some 1966 different ones, so 1900 leaves room for chance.
  EXPECT_GT(codes.size(), 1900u) << "codes repeat far more often than chance";
}

TEST(UploadForm, EMailAddressesAndRemarkLines) {
  EXPECT_FALSE(online::isValidEmail(QString()));
  EXPECT_FALSE(online::isValidEmail(QStringLiteral("    ")));
  EXPECT_FALSE(online::isValidEmail(QStringLiteral("pfarramt.example.org")));
  // Blanks around an address are tolerated, while blanks alone are not an address.
  EXPECT_TRUE(online::isValidEmail(QStringLiteral(" pfarramt@example.org ")));

  struct Case {
    QString memo;
    QStringList lines;
  };
  // A line break at the end opens no further line, but an empty line between two others is kept.
  // An empty memo gives no lines at all, not one empty line.
  const Case cases[] = {
      {QString(), {}},
      {QStringLiteral("eine"), {QStringLiteral("eine")}},
      {QStringLiteral("eine\nzwei"), {QStringLiteral("eine"), QStringLiteral("zwei")}},
      {QStringLiteral("eine\nzwei\n"), {QStringLiteral("eine"), QStringLiteral("zwei")}},
      {QStringLiteral("eine\n\nzwei"), {QStringLiteral("eine"), QString(), QStringLiteral("zwei")}},
  };
  for (const Case& c : cases) EXPECT_EQ(online::memoLines(c.memo), c.lines) << c.memo.toStdString();

  data::PlanRecord header;
  header.text = "St. Martin";
  header.texth = "Brixen";
  header.texta = "Eisacktal";
  // Without remarks the last line still stands, ending in a single blank after the colon.
  EXPECT_EQ(online::infoText("Kr202401.dbf", header, QStringLiteral("a@b"), {}),
            "Rechnungsjahr: 2024|\r\nName Pfarrei: St. Martin|\r\nOrt: Brixen|\r\nDekanat: Eisacktal|\r\n"
            "Email: a@b|\r\nBemerkungen: \r\n");
}

TEST(UploadForm, AddressesThatWouldForgeLinesOrLoseCharactersAreRefused) {
  const QString invalid = QString::fromUtf8(online::kInvalidEmail);
  const QString unsendable = QString::fromUtf8(online::kUnsendableEmail);
  struct Case {
    QString typed;
    QString refusal;
  };
  // A line break is refused even at the very end, where blanks would be tolerated. U+0085 and
  // U+2028 also break lines. Letters missing from cp1252, such as "ś" or Japanese ones, cannot be
  // written to info.txt, whereas "ü" can. An empty refusal means the address is accepted.
  const Case cases[] = {
      {QStringLiteral("pfarramt@example.org\r\nRechnungsjahr: 1999|"), unsendable},
      {QStringLiteral("pfarramt@example.org\n"), unsendable},
      {QStringLiteral("pfarramt@example.org\r"), unsendable},
      {QStringLiteral("pfarr\tamt@example.org"), unsendable},
      {QString::fromUtf8("pfarramt@example.org\u0085"), unsendable},
      {QString::fromUtf8("pfarramt@example.org\u2028x"), unsendable},
      {QString::fromUtf8("parafia.św.jana@example.pl"), unsendable},
      {QString::fromUtf8("pfarramt@例え.jp"), unsendable},
      {QStringLiteral("pfarramt.example.org"), invalid},
      {QStringLiteral("   "), invalid},
      {QString::fromUtf8("pfarramt.müller@example.org"), QString()},
      {QString::fromUtf8(" pfarramt@example.org "), QString()},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(online::emailRefusal(c.typed), c.refusal) << c.typed.toStdString();
    // The two functions must agree: an address is valid exactly when there is no refusal for it.
    EXPECT_EQ(online::isValidEmail(c.typed), c.refusal.isEmpty()) << c.typed.toStdString();
  }
}

TEST(UploadForm, EveryValueOfInfoTextStaysOnItsLine) {
  data::PlanRecord header;
  header.text = "St. Martin\r\nOrt: Fremd";
  header.texth = "Brixen";
  header.texta = "Eisacktal";
  // Each control character becomes one blank, so the CR LF in the name leaves two and "\001"
  // leaves one. The "|" in the remark stays, as it cannot start a new line.
  const std::string text = online::infoText(
      "Kr202401.dbf", header, QStringLiteral("a@b"),
      {QStringLiteral("eins\rRechnungsjahr: 1999|"), QStringLiteral("zwei\001drei"), QStringLiteral("vier")});
  EXPECT_EQ(
      text,
      "Rechnungsjahr: 2024|\r\nName Pfarrei: St. Martin  Ort: Fremd|\r\nOrt: Brixen|\r\n"
      "Dekanat: Eisacktal|\r\nEmail: a@b|\r\nBemerkungen:  eins Rechnungsjahr: 1999| zwei drei vier\r\n");
}

TEST_F(Upload, ARefusedAddressCopiesAndSendsNothing) {
  FtpServer ftp(setup.account, setup.password);
  setup.ftpPort = ftp.port();
  settingsFor(setup);
  request.email = QStringLiteral("pfarramt@example.org\r\nRechnungsjahr: 1999|");
  try {
    // The constructor itself has to refuse the address, before anything is copied and without
    // sendUpload being reached.
    const online::UploadCopies copies(request);
    ADD_FAILURE() << "the copies were made";
  } catch (const online::Error& e) {
    EXPECT_EQ(QString::fromUtf8(e.what()), QString::fromUtf8(online::kUnsendableEmail));
  }
  EXPECT_TRUE(ftp.uploads().empty());
}

TEST_F(Upload, WhenEveryCodeIsTakenNothingIsSentAndNoCodeCounts) {
  FtpServer ftp(setup.account, setup.password);
  setup.ftpPort = ftp.port();
  const online::ServerSettings settings = settingsFor(setup);
  std::ofstream(ftp.uploadFolder() + "11111info.txt") << "St. Anna";
  int draws = 0;
  const online::UploadCopies copies(request);
  // Every draw returns the taken code again, so sendUpload has to give up after a limited number
  // of tries. The test asks for at least one draw and leaves the limit open.
  const online::UploadOutcome outcome = online::sendUpload(settings, request, copies, "11111", [&draws] {
    ++draws;
    return std::string("11111");
  });
  EXPECT_FALSE(outcome.sent);
  // Tells this failure from one where the code could still be used, as in the TLS test below.
  EXPECT_FALSE(outcome.codeFree) << "the code belongs to another upload";
  EXPECT_GT(draws, 0);
  const std::map<std::string, std::string> arrived = ftp.uploads();
  // The other parish's file is still the only one, with its content unchanged.
  ASSERT_EQ(arrived.size(), 1u);
  EXPECT_EQ(arrived.at("11111info.txt"), "St. Anna");
}

TEST_F(Upload, RequiredTlsThatTheServerDoesNotOfferStopsBeforeTheLogIn) {
  FtpServer ftp(setup.account, setup.password);
  setup.ftpPort = ftp.port();
  setup.tls = "Pflicht";
  const online::ServerSettings settings = settingsFor(setup);
  // Makes sure the requirement came through the settings file; otherwise the upload would simply
  // succeed and the checks below would mislead.
  ASSERT_TRUE(settings.tlsRequired);
  QStringList status;
  const online::UploadCopies copies(request);
  const online::UploadOutcome outcome = online::sendUpload(
      settings, request, copies, "48213", noRedraw(), [&status](const QString& text) { status << text; });
  EXPECT_FALSE(outcome.sent);
  // The upload stopped before any name was found taken, so the code still counts as free.
  EXPECT_TRUE(outcome.codeFree);
  EXPECT_EQ(outcome.message, online::kTlsMissing);
  EXPECT_TRUE(ftp.uploads().empty());
  for (const QString& text : status) {
    EXPECT_FALSE(text.contains(QLatin1String("Kx7#pWq2Lm"))) << text.toStdString();
    // 230 is the FTP reply for a completed log-in. Its absence shows that the upload stopped
    // before that point, not merely before the first file.
    EXPECT_FALSE(text.startsWith(QLatin1String("230"))) << "logged in: " << text.toStdString();
  }
}

TEST_F(Upload, FileNamesFromTheSettingsNeverLeaveTheTemporaryFolder) {
  // A step up to the parent folder, an absolute path, a blank inside the name and a leading dot:
  // each must be refused as a journal name.
  for (const char* name : {"../kr202301.dbf", "/etc/passwd", "kr 2023.dbf", ".kr202301.dbf"}) {
    // Works on a copy of the request, so the journal name is the only thing that differs from a
    // request that is accepted elsewhere.
    online::UploadRequest bad = request;
    bad.journalFile = name;
    EXPECT_THROW(online::UploadCopies copies(bad), std::exception) << name;
  }
}

}  // namespace
