// kolvtool backup and restore, as an office script calls them.
#include "tool/yeartool.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>

#include "dbase/paths.h"
#include "support/toolrunner.h"
#include "support/yearfixture.h"

namespace {

namespace fs = std::filesystem;
using testsupport::DataFolder;

using testsupport::ToolRun;
// Runs a command function inside the test process and hands back its exit code and both outputs as
// a ToolRun.
constexpr auto call = testsupport::runCommand;

QString q(const std::string& s) { return QString::fromStdString(s); }

// A backup by the tool, then a restore by the tool into another data folder and into the same one.
TEST(YearTool, BackupThenRestore) {
  DataFolder folder;
  // The first year made for 2023 gets sequence 01, hence the names kr202301 and kw202301 below.
  folder.createYear("2023");
  QTemporaryDir out;
  // Only the journal kr202301.dbf is named on the command line; the plan kw202301.dbf has to come
  // along by itself, and the output lists both in that order.
  const ToolRun backup =
      call(tool::runBackupCommand,
           {QStringLiteral("backup"), q(folder.file("kr202301.dbf")), QStringLiteral("--to"), out.path()});
  EXPECT_EQ(backup.code, 0) << backup.err.toStdString();
  EXPECT_EQ(backup.out, QStringLiteral("kr202301.dbf\nkw202301.dbf\n"));
  EXPECT_TRUE(fs::exists(out.path().toStdString() + "/kw202301.dbf"));

  // This folder has no year 2023 yet, so the restored pair keeps its number 01. The backup
  // reported only .dbf files, but the restored plan must still have its .mdx index beside it.
  DataFolder other;
  const ToolRun fresh =
      call(tool::runRestoreCommand, {QStringLiteral("restore"), out.path() + "/kr202301.dbf",
                                     QStringLiteral("--into"), q(other.values.dataFolder)});
  EXPECT_EQ(fresh.code, 0) << fresh.err.toStdString();
  EXPECT_EQ(fresh.out, QStringLiteral("kr202301.dbf\n"));
  EXPECT_TRUE(fs::exists(other.file("kw202301.mdx")));

  // Here 01 is already taken in the target, so the pair moves to the next number, 02, instead of
  // overwriting. That still counts as success: code 0, the new name on the normal output and the
  // German notice on the error output. The file also follows the option this time, so both
  // argument orders have to work.
  const ToolRun taken =
      call(tool::runRestoreCommand, {QStringLiteral("restore"), QStringLiteral("--into"),
                                     q(folder.values.dataFolder), out.path() + "/kr202301.dbf"});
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
  const QString data = q(folder.values.dataFolder);
  // The content is a real journal under a name without the kr pattern, so the cases using it are
  // about a file that exists and is still refused.
  fs::copy_file(folder.file("kr202301.dbf"), out.path().toStdString() + "/jahr.dbf");
  // The message is only a fragment that the error text must contain, so the rest of the wording
  // can change without breaking a case.
  struct Case {
    const char* what;
    int (*command)(const QStringList&, QString&, QString&);
    QStringList args;
    const char* message;
  };
  // All cases share the same two folders and run in order. Since no backup here may succeed,
  // kr202301.dbf never reaches the output folder, which is what the case of the missing restore
  // file relies on.
  const Case cases[] = {
      {"backup without folder", tool::runBackupCommand, {"backup", journal}, "Aufruf: kolvtool backup"},
      {"backup to the data folder",
       tool::runBackupCommand,
       {"backup", journal, "--to", data},
       "nicht in sich selbst kopieren"},
      {"backup to a missing folder",
       tool::runBackupCommand,
       {"backup", journal, "--to", out.path() + "/fehlt"},
       "gibt es nicht"},
      {"backup of no journal",
       tool::runBackupCommand,
       {"backup", out.path() + "/jahr.dbf", "--to", out.path()},
       "keine Journaldatei"},
      {"backup unknown option",
       tool::runBackupCommand,
       {"backup", journal, "--nach", out.path()},
       "Unbekannte Option"},
      {"restore without file",
       tool::runRestoreCommand,
       {"restore", "--into", data},
       "Aufruf: kolvtool restore"},
      {"restore of a missing file",
       tool::runRestoreCommand,
       {"restore", out.path() + "/kr202301.dbf", "--into", data},
       "gibt es nicht"},
      {"restore of no backup",
       tool::runRestoreCommand,
       {"restore", out.path() + "/jahr.dbf", "--into", data},
       "keine gesicherte Rechnungsdatei"},
      {"restore two files",
       tool::runRestoreCommand,
       {"restore", journal, journal, "--into", data},
       "Zu viele Dateien"},
  };
  // Taken once before the loop, so a difference at the end shows that some case wrote to the
  // folder, but not which one.
  const auto before = testsupport::folderBytes(folder.values.dataFolder);
  for (const Case& c : cases) {
    const ToolRun r = call(c.command, c.args);
    EXPECT_EQ(r.code, 2) << c.what;
    EXPECT_TRUE(r.err.startsWith(QStringLiteral("kolvtool: "))) << c.what;
    EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message))) << c.what << ": " << r.err.toStdString();
    EXPECT_TRUE(r.out.isEmpty()) << c.what;
  }
  // The folder's lock file may appear (a command that changes the folder takes its lock first).
  auto after = testsupport::folderBytes(folder.values.dataFolder);
  // Erasing a missing key does nothing, so the comparison holds with or without the lock. Only the
  // later snapshot is trimmed, so the earlier one must be taken before a lock file exists.
  after.erase("kolv.lck");
  EXPECT_EQ(after, before);
  // The one file left is jahr.dbf, copied in above.
  EXPECT_EQ(testsupport::folderBytes(out.path().toStdString()).size(), 1u);
}

// The program itself: --help names both commands; a refused backup exits with 2.
TEST(YearTool, TheProgram) {
  const ToolRun help = testsupport::kolvtool({QStringLiteral("--help")});
  // After a crash the exit code and output mean nothing, so the test stops here.
  ASSERT_FALSE(help.crashed);
  const QString text = help.out;
  EXPECT_EQ(help.code, 0);
  EXPECT_TRUE(text.contains(QStringLiteral("kolvtool backup JOURNAL.dbf --to ORDNER")));
  EXPECT_TRUE(text.contains(QStringLiteral("kolvtool restore SICHERUNG.dbf --into DATENORDNER")));

  DataFolder folder;
  folder.createYear("2023");
  // The target is the journal's own folder, as in one case of BadInput, but now the code has to
  // travel through the real process exit.
  const ToolRun refused = testsupport::kolvtool({QStringLiteral("backup"), q(folder.file("kr202301.dbf")),
                                                 QStringLiteral("--to"), q(folder.values.dataFolder)});
  ASSERT_FALSE(refused.crashed);
  EXPECT_EQ(refused.code, 2);
  EXPECT_TRUE(refused.err.contains(QStringLiteral("Sicherungs-Laufwerk")));
}

}  // namespace
