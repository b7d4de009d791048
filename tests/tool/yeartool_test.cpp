// kolvtool backup and restore, as an office script calls them.
#include "tool/yeartool.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>
#include <filesystem>

#include "dbase/paths.h"
#include "support/yearfixture.h"

namespace {

namespace fs = std::filesystem;
using testsupport::DataFolder;

struct ToolRun {
  int code = 0;
  QString out, err;
};

ToolRun call(int (*command)(const QStringList&, QString&, QString&), const QStringList& args) {
  ToolRun r;
  r.code = command(args, r.out, r.err);
  return r;
}

QString q(const std::string& s) { return QString::fromStdString(s); }

// A backup by the tool, then a restore by the tool into another data folder and into the same one.
TEST(YearTool, BackupThenRestore) {
  DataFolder folder;
  folder.createYear("2023");
  QTemporaryDir out;
  const ToolRun backup = call(years::runBackupCommand, {QStringLiteral("backup"), q(folder.file("kr202301.dbf")),
                                                    QStringLiteral("--to"), out.path()});
  EXPECT_EQ(backup.code, 0) << backup.err.toStdString();
  EXPECT_EQ(backup.out, QStringLiteral("kr202301.dbf\nkw202301.dbf\n"));
  EXPECT_TRUE(fs::exists(out.path().toStdString() + "/kw202301.dbf"));

  DataFolder other;
  const ToolRun fresh = call(years::runRestoreCommand, {QStringLiteral("restore"), out.path() + "/kr202301.dbf",
                                                    QStringLiteral("--into"), q(other.values.datenpfad)});
  EXPECT_EQ(fresh.code, 0) << fresh.err.toStdString();
  EXPECT_EQ(fresh.out, QStringLiteral("kr202301.dbf\n"));
  EXPECT_TRUE(fs::exists(other.file("kw202301.mdx")));

  const ToolRun taken =
      call(years::runRestoreCommand, {QStringLiteral("restore"), QStringLiteral("--into"),
                                      q(folder.values.datenpfad), out.path() + "/kr202301.dbf"});
  EXPECT_EQ(taken.code, 0);
  EXPECT_EQ(taken.out, QStringLiteral("kr202302.dbf\n"));
  EXPECT_TRUE(taken.err.contains(QStringLiteral("Sie wird nun gespeichert als: KR202302.DBF")));
}

// Bad input ends with code 2 and a German message, and writes nothing.
TEST(YearTool, BadInput) {
  DataFolder folder;
  folder.createYear("2023");
  QTemporaryDir out;
  const QString journal = q(folder.file("kr202301.dbf"));
  const QString data = q(folder.values.datenpfad);
  fs::copy_file(folder.file("kr202301.dbf"), out.path().toStdString() + "/jahr.dbf");
  struct Case {
    const char* what;
    int (*command)(const QStringList&, QString&, QString&);
    QStringList args;
    const char* message;
  };
  const Case cases[] = {
      {"backup without folder", years::runBackupCommand, {"backup", journal}, "Aufruf: kolvtool backup"},
      {"backup to the data folder",
       years::runBackupCommand,
       {"backup", journal, "--to", data},
       "nicht in sich selbst kopieren"},
      {"backup to a missing folder",
       years::runBackupCommand,
       {"backup", journal, "--to", out.path() + "/fehlt"},
       "gibt es nicht"},
      {"backup of no journal",
       years::runBackupCommand,
       {"backup", out.path() + "/jahr.dbf", "--to", out.path()},
       "keine Journaldatei"},
      {"backup unknown option",
       years::runBackupCommand,
       {"backup", journal, "--nach", out.path()},
       "Unbekannte Option"},
      {"restore without file",
       years::runRestoreCommand,
       {"restore", "--into", data},
       "Aufruf: kolvtool restore"},
      {"restore of a missing file",
       years::runRestoreCommand,
       {"restore", out.path() + "/kr202301.dbf", "--into", data},
       "gibt es nicht"},
      {"restore of no backup",
       years::runRestoreCommand,
       {"restore", out.path() + "/jahr.dbf", "--into", data},
       "keine gesicherte Rechnungsdatei"},
      {"restore two files",
       years::runRestoreCommand,
       {"restore", journal, journal, "--into", data},
       "Zu viele Dateien"},
  };
  const auto before = testsupport::folderBytes(folder.values.datenpfad);
  for (const Case& c : cases) {
    const ToolRun r = call(c.command, c.args);
    EXPECT_EQ(r.code, 2) << c.what;
    EXPECT_TRUE(r.err.startsWith(QStringLiteral("kolvtool: "))) << c.what;
    EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message))) << c.what << ": " << r.err.toStdString();
    EXPECT_TRUE(r.out.isEmpty()) << c.what;
  }
  // The folder's lock file may appear (a command that changes the folder takes its lock first).
  auto after = testsupport::folderBytes(folder.values.datenpfad);
  after.erase("kolv.lck");
  EXPECT_EQ(after, before);
  EXPECT_EQ(testsupport::folderBytes(out.path().toStdString()).size(), 1u);
}

// The program itself: --help names both commands; a refused backup exits with 2.
TEST(YearTool, TheProgram) {
  QProcess help;
  help.start(QStringLiteral(KOLVTOOL), {QStringLiteral("--help")});
  ASSERT_TRUE(help.waitForFinished(60000));
  const QString text = QString::fromUtf8(help.readAllStandardOutput());
  EXPECT_EQ(help.exitCode(), 0);
  EXPECT_TRUE(text.contains(QStringLiteral("kolvtool backup JOURNAL.dbf --to ORDNER")));
  EXPECT_TRUE(text.contains(QStringLiteral("kolvtool restore SICHERUNG.dbf --into DATENORDNER")));

  DataFolder folder;
  folder.createYear("2023");
  QProcess refused;
  refused.start(QStringLiteral(KOLVTOOL), {QStringLiteral("backup"), q(folder.file("kr202301.dbf")),
                                           QStringLiteral("--to"), q(folder.values.datenpfad)});
  ASSERT_TRUE(refused.waitForFinished(60000));
  EXPECT_EQ(refused.exitCode(), 2);
  EXPECT_TRUE(
      QString::fromUtf8(refused.readAllStandardError()).contains(QStringLiteral("Sicherungs-Laufwerk")));
}

}  // namespace
