// One writer per data folder, window or tool: a second one refuses and changes no byte. Reading
// commands take no lock and read a year nobody may write. An amount that is no number is refused
// by every command with the entry's number. Messages for a link that points to itself and a full
// disk.
#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <unistd.h>

#include "core/data/journaltable.h"
#include "core/util/folderlock.h"
#include "core/util/programinfo.h"
#include "core/util/scriptedprompter.h"
#include "dbase/table.h"
#include "gui/main/mainwindow.h"
#include "gui/main/program.h"
#include "support/bankfixture.h"
#include "support/guifixture.h"
#include "support/printfixture.h"
#include "support/statementfixture.h"
#include "support/yearfixture.h"

namespace {

namespace fs = std::filesystem;

QString q(const std::string& s) { return QString::fromStdString(s); }

struct ToolRun {
  int code = -1;
  QString out, err;
};

ToolRun run(const QString& program, const QStringList& args, const QStringList& prefix = {}) {
  QProcess process;
  if (prefix.isEmpty()) {
    process.start(program, args);
  } else {
    process.start(prefix.first(), prefix.mid(1) + QStringList{program} + args);
  }
  process.waitForFinished(120000);
  return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
          QString::fromUtf8(process.readAllStandardError())};
}

ToolRun kolvtool(const QStringList& args) { return run(QStringLiteral(KOLVTOOL), args); }

// What the tool itself said on standard error (the toolkit may add warnings of its own).
QString said(const QString& err) {
  QString lines;
  for (const QString& line : err.split(u'\n'))
    if (line.startsWith(QStringLiteral("kolvtool: "))) lines += line + u'\n';
  return lines;
}

// Every byte below a folder, hidden files and the automatic backups included.
std::map<std::string, std::string> allBytes(const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(folder)) {
    if (e.is_regular_file())
      files[fs::relative(e.path(), folder).string()] = testsupport::fileBytes(e.path().string());
  }
  return files;
}

// A kolvtool command started and stopped (SIGSTOP) once it holds the data folder: it stands
// still inside its work until resumed.
class StoppedWriter {
 public:
  StoppedWriter(const QStringList& args, const std::string& dataFolder) {
    process_.start(QStringLiteral(KOLVTOOL), args);
    process_.waitForStarted();
    pid_ = process_.processId();
    const std::string lock = util::DataFolderLock::pathFor(dataFolder);
    for (int i = 0; i < 6000 && process_.state() == QProcess::Running; ++i) {
      if (testsupport::fileBytes(lock).rfind(std::to_string(pid_) + "\n", 0) == 0) {
        ::kill(static_cast<pid_t>(pid_), SIGSTOP);
        stopped_ = true;
        return;
      }
      QThread::msleep(5);
    }
  }
  ~StoppedWriter() { finish(); }
  bool stopped() const { return stopped_; }
  qint64 pid() const { return pid_; }
  int finish() {
    if (stopped_) ::kill(static_cast<pid_t>(pid_), SIGCONT);
    stopped_ = false;
    process_.waitForFinished(120000);
    return process_.exitCode();
  }
  QString err() { return QString::fromUtf8(process_.readAllStandardError()); }

 private:
  QProcess process_;
  qint64 pid_ = 0;
  bool stopped_ = false;
};

int liveRows(const std::string& path) {
  return static_cast<int>(dbase::Table::open(path, dbase::OpenMode::ReadOnly)->liveCount());
}

// Two kolvtool writers on one folder: while a close holds it, every other writing command
// refuses, says who holds the folder, and changes no byte; the close then ends as it would alone.
TEST(FolderWriters, ASecondToolRefusesAndChangesNoByte) {
  testsupport::DataFolder folder;
  testsupport::writeLargeYear(folder, "202301");
  QTemporaryDir backups;
  ASSERT_EQ(kolvtool({QStringLiteral("backup"), q(folder.file("kr202301.dbf")), QStringLiteral("--to"), backups.path()})
                .code,
            0);
  const std::string data = folder.values.dataFolder;
  StoppedWriter first({QStringLiteral("close"), q(folder.file("kr202301.dbf"))}, data);
  ASSERT_TRUE(first.stopped());
  const auto before = allBytes(data);
  const auto beforeBackups = allBytes(backups.path().toStdString());
  const QString holder = QStringLiteral("(kolvtool close, Prozess %1)").arg(first.pid());
  QTemporaryDir bank;
  const QString statement = bank.path() + QStringLiteral("/auszug.xml");
  banktest::writeFile(statement.toStdString(), banktest::camt(banktest::firstStatement()));
  const QStringList seconds[] = {
      {QStringLiteral("import"), q(folder.file("kr202301.dbf")), QStringLiteral("--statement"), statement,
       QStringLiteral("--cash"), QStringLiteral("C0201"), QStringLiteral("--default-account"),
       QStringLiteral("A0101")},
      {QStringLiteral("close"), q(folder.file("kr202301.dbf"))},
      {QStringLiteral("carry"), QStringLiteral("--update"), q(folder.file("kr202301.dbf"))},
      {QStringLiteral("restore"), backups.path() + QStringLiteral("/kr202301.dbf"), QStringLiteral("--into"), q(data)},
      {QStringLiteral("backup"), q(folder.file("kr202301.dbf")), QStringLiteral("--to"), backups.path()},
  };
  for (const QStringList& second : seconds) {
    SCOPED_TRACE(second.join(u' ').toStdString());
    const ToolRun refused = kolvtool(second);
    EXPECT_EQ(refused.code, 1);
    EXPECT_EQ(said(refused.err), QStringLiteral("kolvtool: Der Datenordner ") + q(data) +
                               QStringLiteral(" wird gerade von einem anderen Programm ") + holder +
                               QStringLiteral(" benutzt. Warten Sie, bis es fertig ist, oder beenden Sie es, und "
                                              "versuchen Sie es dann noch einmal. Es wurde nichts geändert.\n"));
    EXPECT_TRUE(refused.out.isEmpty());
    EXPECT_EQ(allBytes(data), before);
    EXPECT_EQ(allBytes(backups.path().toStdString()), beforeBackups);
  }
  // A reading command takes no lock: it reads the year while the close is at work.
  const ToolRun balance = kolvtool({QStringLiteral("balance"), q(folder.file("kr202301.dbf"))});
  EXPECT_EQ(balance.code, 0) << balance.err.toStdString();
  EXPECT_EQ(allBytes(data), before);

  EXPECT_EQ(first.finish(), 0) << first.err().toStdString();
  EXPECT_EQ(liveRows(folder.file("kr202401.dbf")), 1500);
  EXPECT_TRUE(dbase::Table::open(folder.file("kr202401.dbf"), dbase::OpenMode::ReadOnly)->check().empty());
}

// The program's window and a tool: whichever holds the folder first, the other refuses; the tool
// changes no byte of the year the window has open.
TEST(FolderWriters, AWindowAndAToolExcludeEachOther) {
  testsupport::Gui gui;
  std::unique_ptr<util::DataFolderLock> held = app::holdDataFolder(gui.folder.values.dataFolder, gui.prompter);
  ASSERT_TRUE(held);
  testsupport::createFirstYearThroughWindow(gui);
  ASSERT_TRUE(gui.main().views().journalOpen());
  const std::string data = gui.folder.values.dataFolder;
  const auto before = allBytes(data);
  const ToolRun refused = kolvtool({QStringLiteral("close"), q(gui.folder.file("kr202401.dbf"))});
  EXPECT_EQ(refused.code, 1);
  EXPECT_TRUE(refused.err.contains(QStringLiteral("wird gerade von einem anderen Programm (%1, Prozess %2) benutzt")
                                       .arg(QString::fromUtf8(util::kApplicationTitle))
                                       .arg(::getpid())))
      << refused.err.toStdString();
  EXPECT_EQ(allBytes(data), before);
  gui.stop();
  held.reset();

  // The other way round: a tool at work, and the program starting on its folder.
  testsupport::writeLargeYear(gui.folder, "202301");
  StoppedWriter tool({QStringLiteral("close"), q(gui.folder.file("kr202301.dbf"))}, data);
  ASSERT_TRUE(tool.stopped());
  const auto during = allBytes(data);
  util::ScriptedPrompter prompter;
  EXPECT_FALSE(app::holdDataFolder(data, prompter));
  EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("Der Datenordner ") + q(data) +
                                          QStringLiteral(" wird gerade von einem anderen Programm (kolvtool close, "
                                                         "Prozess %1) benutzt. Warten Sie, bis es fertig ist, oder "
                                                         "beenden Sie es, und versuchen Sie es dann noch einmal. Es "
                                                         "wurde nichts geändert.")
                                              .arg(tool.pid())});
  EXPECT_EQ(allBytes(data), during);
  EXPECT_EQ(tool.finish(), 0);
  EXPECT_TRUE(app::holdDataFolder(data, prompter));
}

// Runs a command as an ordinary user: as root through setpriv as "nobody", otherwise as we are.
QStringList asOrdinaryUser() {
  if (::geteuid() != 0) return {};
  return {QStringLiteral("/usr/bin/setpriv"), QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
          QStringLiteral("--clear-groups"), QStringLiteral("--")};
}

// An archived year on a write-protected medium: the reading commands list, balance and print it.
TEST(FolderWriters, AReadOnlyYearIsListedAndBalancedByAnOrdinaryUser) {
  if (::geteuid() == 0 && !fs::exists("/usr/bin/setpriv")) GTEST_SKIP() << "no setpriv to leave root";
  QTemporaryDir top;
  QTemporaryDir out;
  testsupport::DataFolder folder;
  testsupport::writeLargeYear(folder, "202301", 60);
  const std::string archive = top.path().toStdString() + "/archiv";
  fs::copy(folder.values.dataFolder, archive, fs::copy_options::recursive);
  for (const auto& e : fs::directory_iterator(archive)) fs::permissions(e.path(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  fs::permissions(archive, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                               fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  fs::permissions(top.path().toStdString(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                                fs::perms::others_read | fs::perms::others_exec);
  fs::permissions(out.path().toStdString(), fs::perms::all);
  const auto before = allBytes(archive);
  const QString journal = q(archive + "/kr202301.dbf");
  const QString target = out.path();
  const QStringList commands[] = {
      {QStringLiteral("balance"), journal},
      {QStringLiteral("list"), journal, QStringLiteral("--kind"), QStringLiteral("alle"), QStringLiteral("--pdf"),
       target + QStringLiteral("/liste.pdf")},
      {QStringLiteral("statement"), journal, QStringLiteral("--pdf"), target + QStringLiteral("/abschluss.pdf")},
      {QStringLiteral("xlsx"), journal, QStringLiteral("--out"), target + QStringLiteral("/mappe.xlsx")},
  };
  for (const QStringList& command : commands) {
    SCOPED_TRACE(command.first().toStdString());
    const ToolRun r = run(QStringLiteral(KOLVTOOL), command, asOrdinaryUser());
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
  }
  EXPECT_TRUE(fs::exists(out.path().toStdString() + "/liste.pdf"));
  EXPECT_TRUE(fs::exists(out.path().toStdString() + "/mappe.xlsx"));
  EXPECT_EQ(allBytes(archive), before);
}

// Text in an amount field is never counted as 0: check names it, every computation and the
// backup refuse with the entry's number, and nothing is written.
TEST(FolderWriters, AnAmountThatIsNoNumberIsRefusedWithTheEntryNumber) {
  const char* texts[] = {"12,50 Euro", "abc", "1e300", "****************"};
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    testsupport::DataFolder folder;
    stmttest::writeYear(folder, "202301",
                        {printtest::entry(16, "02.03.2023", " E0101", " C0201", "Kollekte", 150000, 0),
                         printtest::entry(17, "03.03.2023", " E0101", " C0201", "Spende", 2000, 0),
                         printtest::entry(18, "04.03.2023", " A0101", " C0201", "Kerzen", 0, 40000)});
    folder.createYear("2024");
    {
      auto journal = dbase::Table::open(folder.file("kr202301.dbf"), dbase::OpenMode::Exclusive);
      dbase::Record record = journal->read(2);
      record.setRaw(record.requireField(data::journal::kEinnahme), text);
      journal->update(2, record);
    }
    const ToolRun check = run(QStringLiteral(KOLVDBF), {QStringLiteral("check"), q(folder.file("kr202301.dbf"))});
    EXPECT_EQ(check.code, 1);
    EXPECT_TRUE(check.err.contains(QStringLiteral("Satz 2: das Feld EINNAHME enthält keine Zahl (\"%1\").").arg(text)))
        << check.err.toStdString();

    QTemporaryDir out;
    const auto before = allBytes(folder.values.dataFolder);
    const QString journal = q(folder.file("kr202301.dbf"));
    const QStringList commands[] = {
        {QStringLiteral("balance"), journal},
        {QStringLiteral("close"), journal},
        {QStringLiteral("carry"), QStringLiteral("--source"), journal, QStringLiteral("--target"),
         q(folder.file("kr202401.dbf"))},
        {QStringLiteral("list"), journal, QStringLiteral("--kind"), QStringLiteral("alle"), QStringLiteral("--pdf"),
         out.path() + QStringLiteral("/liste.pdf")},
        {QStringLiteral("statement"), journal, QStringLiteral("--pdf"), out.path() + QStringLiteral("/a.pdf")},
        {QStringLiteral("xlsx"), journal, QStringLiteral("--out"), out.path() + QStringLiteral("/mappe.xlsx")},
        {QStringLiteral("backup"), journal, QStringLiteral("--to"), out.path()},
    };
    for (const QStringList& command : commands) {
      SCOPED_TRACE(command.first().toStdString());
      const ToolRun r = kolvtool(command);
      EXPECT_NE(r.code, 0);
      EXPECT_TRUE(r.err.contains(QStringLiteral("Die Buchung Nr. 17 hat im Feld EINNAHME keinen lesbaren Betrag (\"%1\")")
                                     .arg(text)))
          << r.err.toStdString();
      auto after = allBytes(folder.values.dataFolder);
      after.erase("kolv.lck");
      EXPECT_EQ(after, before);
    }
    EXPECT_FALSE(fs::exists(out.path().toStdString() + "/kr202301.dbf"));
    EXPECT_FALSE(fs::exists(out.path().toStdString() + "/mappe.xlsx"));
  }
}

// The program shows the entry: it opens the year on it and says why, so that the treasurer types
// the amount again; then the year computes again.
TEST(FolderWriters, TheProgramShowsTheEntryWithTheUnreadableAmount) {
  testsupport::Gui gui;
  testsupport::createFirstYearThroughWindow(gui);
  testsupport::writeEntries(gui.main(), {printtest::entry(1, "02.03.2024", " E0101", " C0201", "Kollekte", 150000, 0),
                                         printtest::entry(2, "03.03.2024", " E0101", " C0201", "Spende", 2000, 0),
                                         printtest::entry(3, "04.03.2024", " A0101", " C0201", "Kerzen", 0, 40000)});
  gui.stop();
  gui.windows.main->views().closeAll();
  gui.windows.main.reset();
  {
    auto journal = dbase::Table::open(gui.folder.file("kr202401.dbf"), dbase::OpenMode::Exclusive);
    dbase::Record record = journal->read(2);
    record.setRaw(record.requireField(data::journal::kEinnahme), "12,50 Euro");
    journal->update(2, record);
  }
  gui.prompter.clear();
  gui.start();
  EXPECT_TRUE(gui.prompter.texts().contains(QString::fromUtf8(
      "Die Buchung Nr. 2 hat im Feld EINNAHME keinen lesbaren Betrag (\"12,50 Euro\"). Ein solcher Betrag wird "
      "nie als 0 gezählt: korrigieren Sie ihn im Journal und versuchen Sie es dann noch einmal.")))
      << gui.prompter.texts().join(u'|').toStdString();
  ASSERT_TRUE(gui.main().views().journalOpen());
  EXPECT_EQ(gui.main().views().journal().recno(), 2u);
}

// A link that points to itself is named as such, not as a missing file.
TEST(FolderWriters, ALinkThatPointsToItselfIsNamed) {
  testsupport::DataFolder folder;
  const std::string loop = folder.file("kr202301.dbf");
  fs::create_symlink(loop, loop);
  for (const QStringList& command : {QStringList{QStringLiteral("close"), q(loop)},
                                     QStringList{QStringLiteral("balance"), q(loop)},
                                     QStringList{QStringLiteral("backup"), q(loop), QStringLiteral("--to"), q(folder.values.programFolder)},
                                     QStringList{QStringLiteral("restore"), q(loop), QStringLiteral("--into"),
                                                 q(folder.values.dataFolder)}}) {
    SCOPED_TRACE(command.first().toStdString());
    const ToolRun r = kolvtool(command);
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(said(r.err), QStringLiteral("kolvtool: Die Datei ") + q(loop) +
                         QStringLiteral(" ist ein Verweis, der im Kreis auf sich selbst zeigt (Verweisschleife).\n"));
  }
}

// A disk that fills up half way: the message says so, and nothing of the change is left. Needs a
// small file system of its own: a tmpfs in a mount namespace of the command's own (root only).
TEST(FolderWriters, AFullDiskIsNamedAndLeavesTheFolderAsItWas) {
  if (::geteuid() != 0 || !fs::exists("/usr/bin/unshare")) GTEST_SKIP() << "needs root for a small file system";
  testsupport::DataFolder folder;
  testsupport::writeLargeYear(folder, "202301", 300);
  uintmax_t size = 0;
  for (const auto& e : fs::directory_iterator(folder.values.dataFolder))
    if (e.is_regular_file()) size += e.file_size();
  QTemporaryDir mountPoint;
  const QString script = QStringLiteral(
                             "set -e; mount -t tmpfs -o size=%1k tmpfs '%2'; cp -a '%3'/. '%2'/; "
                             "set +e; '%4' close '%2/kr202301.dbf'; echo \"code=$?\"; ls -A '%2'")
                             .arg((size + 60 * 1024) / 1024)
                             .arg(mountPoint.path(), q(folder.values.dataFolder), QStringLiteral(KOLVTOOL));
  const ToolRun r = run(QStringLiteral("/usr/bin/unshare"), {QStringLiteral("-m"), QStringLiteral("/bin/sh"), QStringLiteral("-c"), script});
  if (r.out.isEmpty() && r.err.contains(QStringLiteral("mount"))) GTEST_SKIP() << "no tmpfs: " << r.err.toStdString();
  EXPECT_TRUE(r.out.contains(QStringLiteral("code=1"))) << r.out.toStdString() << r.err.toStdString();
  EXPECT_TRUE(r.err.contains(QStringLiteral("ist kein Platz mehr frei"))) << r.err.toStdString();
  EXPECT_TRUE(r.err.contains(QStringLiteral("Der Jahresabschluss wurde abgebrochen"))) << r.err.toStdString();
  EXPECT_FALSE(r.err.contains(QStringLiteral(".tmp-")) || r.err.contains(QStringLiteral(".kolv-neu")))
      << r.err.toStdString();
  // Only what was there before: no new year, no staging.
  QStringList listed = r.out.split(u'\n', Qt::SkipEmptyParts);
  listed.removeFirst();
  listed.removeAll(QStringLiteral("kolv.lck"));
  listed.sort();
  EXPECT_EQ(listed, (QStringList{QStringLiteral("kr000000.dbf"), QStringLiteral("kr000000.mdx"),
                                 QStringLiteral("kr202301.dbf"), QStringLiteral("kr202301.mdx"),
                                 QStringLiteral("kw000000.dbf"), QStringLiteral("kw000000.mdx"),
                                 QStringLiteral("kw202301.dbf"), QStringLiteral("kw202301.mdx")}));

  // A backup onto a stick that is full.
  const QString stick = QStringLiteral(
                            "set -e; mount -t tmpfs -o size=64k tmpfs '%1'; set +e; '%2' backup '%3' --to '%1'; "
                            "echo \"code=$?\"; ls -A '%1'")
                            .arg(mountPoint.path(), QStringLiteral(KOLVTOOL), q(folder.file("kr202301.dbf")));
  const ToolRun full = run(QStringLiteral("/usr/bin/unshare"), {QStringLiteral("-m"), QStringLiteral("/bin/sh"), QStringLiteral("-c"), stick});
  EXPECT_EQ(full.out, QStringLiteral("code=1\n")) << full.err.toStdString();
  EXPECT_TRUE(full.err.contains(QStringLiteral("ist kein Platz mehr frei"))) << full.err.toStdString();
  EXPECT_TRUE(full.err.contains(QStringLiteral("Das Jahr wurde nicht gesichert."))) << full.err.toStdString();
}

}  // namespace
