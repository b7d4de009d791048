#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTemporaryDir>

#include "core/data/cp1252.h"
#include "dbase/table.h"
#include "support/serverfixture.h"
#include "support/toolrunner.h"
#include "support/yearfixture.h"

namespace {

using testsupport::kolvtool;
using testsupport::ToolRun;

// A year 2023-01 and an installation settings file kept apart from the program folder.
class OnlineTool : public ::testing::Test {
 protected:
  OnlineTool() {
    folder.createYear("2023", "St. Martin", "Brixen", "Eisacktal");
    journal = QString::fromStdString(folder.file("kr202301.dbf"));
  }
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
  setup.httpPort = 8080;
  const ToolRun run =
      kolvtool({QStringLiteral("upload"), journal, QStringLiteral("--email"),
                QStringLiteral("pfarramt@st-martin.example"), QStringLiteral("--remark"),
                QStringLiteral("Zeile eins"), QStringLiteral("--remark"), QString::fromUtf8("Zeile zwei ü"),
                QStringLiteral("--server-settings"), settings()});
  ASSERT_EQ(run.code, 0) << run.err.toStdString();
  static const QRegularExpression printed(
      QStringLiteral("^Upload-Code: ([1-9]{5})\nKontrollseite: "
                     "http://127\\.0\\.0\\.1:8080/upload/kolv/"
                     "checkkolv\\.php\\?cod=\\1&kr=kr202301\\.dbf&kw=kw202301\\.dbf&spr=d\n$"));
  const QRegularExpressionMatch match = printed.match(run.out);
  ASSERT_TRUE(match.hasMatch()) << run.out.toStdString();
  const std::string code = match.captured(1).toStdString();
  const auto arrived = ftp.uploads();
  ASSERT_EQ(arrived.size(), 3u);
  // The engine's copy of the year, as the program copies it before sending.
  const std::string copy = settingsDir.path().toStdString() + "/kr202301.dbf";
  dbase::Table::copyWithoutIndex(folder.file("kr202301.dbf"), copy);
  EXPECT_EQ(arrived.at(code + "kr202301.dbf"), testsupport::fileBytes(copy));
  const std::string info = arrived.at(code + "info.txt");
  EXPECT_EQ(info.substr(info.find("Bemerkungen")),
            data::utf8ToCp1252("Bemerkungen:  Zeile eins Zeile zwei ü\r\n"));
  EXPECT_FALSE((run.out + run.err).contains(QString::fromStdString(setup.password)));
}

TEST_F(OnlineTool, BadInputEndsWithExitCodeTwo) {
  const QString file = settings();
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
    const ToolRun run = kolvtool(args + QStringList{QStringLiteral("--server-settings"), file});
    EXPECT_EQ(run.code, 2) << args.join(u' ').toStdString() << "\n" << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("kolvtool: "))) << run.err.toStdString();
  }
}

TEST_F(OnlineTool, AFailedLogInStillPrintsTheCheckPageAndNeverThePassword) {
  testsupport::FtpServer ftp(setup.account, "anderes-Passwort");
  setup.ftpPort = ftp.port();
  const ToolRun run = kolvtool({QStringLiteral("upload"), journal, QStringLiteral("--email"),
                                QStringLiteral("a@b"), QStringLiteral("--server-settings"), settings()});
  EXPECT_EQ(run.code, 1);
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
  http.put("ver.txt", "4.79\r\n");
  setup.httpPort = http.port();
  ToolRun run = kolvtool({QStringLiteral("update-check"), QStringLiteral("--server-settings"), settings()});
  EXPECT_EQ(run.code, 0) << run.err.toStdString();
  EXPECT_EQ(run.out,
            QString::fromUtf8(
                "Eigene Version: 4.78\nVeröffentlichte Version: 4.79\nEs gibt eine neuere Version.\n"));

  setup.httpPort = testsupport::closedPort();
  run = kolvtool({QStringLiteral("update-check"), QStringLiteral("--server-settings"), settings()});
  EXPECT_EQ(run.code, 1);
  EXPECT_EQ(run.out, QStringLiteral("Eigene Version: 4.78\n"));
  EXPECT_TRUE(
      run.err.contains(QString::fromUtf8("kolvtool: Bitte überprüfen Sie ihre Internetverbindung ...")))
      << run.err.toStdString();
}

TEST(OnlineToolHelp, NamesBothCommands) {
  const ToolRun run = kolvtool({QStringLiteral("--help")});
  EXPECT_EQ(run.code, 0);
  EXPECT_TRUE(run.out.contains(QStringLiteral("kolvtool upload JOURNAL.dbf --email ADRESSE")));
  EXPECT_TRUE(run.out.contains(QStringLiteral("kolvtool update-check")));
}

}  // namespace
