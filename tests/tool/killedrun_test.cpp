// kolvtool killed (SIGKILL) at random moments of close, carry (both forms), restore and backup on
// a large year: every kill leaves the old state or the complete new one, and the next run removes
// what the killed one staged and works.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <filesystem>
#include <functional>
#include <random>
#include <set>

#include "core/data/yeardata.h"
#include "core/years/folderchange.h"
#include "dbase/query.h"
#include "dbase/table.h"
#include "support/yearfixture.h"

namespace {

namespace fs = std::filesystem;

constexpr int kKillsPerCommand = 6;

QString q(const std::string& s) { return QString::fromStdString(s); }

struct ToolRun {
  int code = -1;
  QString err;
};

ToolRun kolvtool(const QStringList& args) {
  QProcess process;
  process.start(QStringLiteral(KOLVTOOL), args);
  process.waitForFinished(120000);
  return {process.exitCode(), QString::fromUtf8(process.readAllStandardError())};
}

// Starts the command and kills it after `delay` milliseconds (or lets it end first).
bool killedAfter(const QStringList& args, int delay) {
  QProcess process;
  process.start(QStringLiteral(KOLVTOOL), args);
  process.waitForStarted();
  if (process.waitForFinished(delay)) return false;
  process.kill();
  process.waitForFinished(10000);
  return true;
}

// What a user or another program sees of a folder: every visible table with its live rows, and
// its index byte for byte; or, `checked`, whether the index agrees with the rows (a run repeated
// on the new state writes the same rows, its index then also lists the rows it replaced). Hidden
// staging, the lock file and the automatic backups are not part of it.
std::string visibleState(const std::string& folder, bool checked = false) {
  std::string state;
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.front() == '.' || name == "kolv.lck" || !entry.is_regular_file()) continue;
    names.insert(name);
  }
  const auto hash = [](const std::string& bytes) { return " #" + std::to_string(std::hash<std::string>{}(bytes)); };
  for (const std::string& name : names) {
    const std::string path = folder + "/" + name;
    const std::string extension = name.size() > 4 ? name.substr(name.size() - 4) : std::string();
    state += name;
    if (!checked && (extension == ".mdx" || extension == ".MDX")) state += hash(testsupport::fileBytes(path));
    if (extension == ".dbf" || extension == ".DBF") {
      try {
        const auto rows = dbase::Table::openWithoutIndex(path, dbase::OpenMode::ReadOnly);
        std::string bytes;
        dbase::forEachLive(*rows, [&bytes](const dbase::Record& record, uint32_t) {
          bytes += record.bytes();
          return true;
        });
        state += " rows " + std::to_string(rows->liveCount()) + hash(bytes);
        if (checked && dbase::Table::headerByte(path, 28) != 0) {
          const auto problems = dbase::Table::open(path, dbase::OpenMode::ReadOnly)->check();
          state += problems.empty() ? " index sound" : " index broken: " + problems.front();
        }
      } catch (const std::exception& e) {
        state += std::string(" unreadable: ") + e.what();
      }
    }
    state += "\n";
  }
  return state;
}

// What a killed run may leave until the next one: staging, its list, engine temporaries,
// unfinished automatic backups.
std::vector<std::string> leftovers(const std::string& folder) {
  std::vector<std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(".kolv-neu", 0) == 0 || name.rfind(".neu-", 0) == 0 || name.find(".tmp") != std::string::npos)
      found.push_back(entry.path().string());
  }
  return found;
}

void copyFolder(const std::string& from, const std::string& to) {
  fs::remove_all(to);
  fs::copy(from, to, fs::copy_options::recursive);
}

struct Scenario {
  const char* name;
  // Writes the starting state into the data folder (and the other folder where one is used).
  std::function<void(testsupport::DataFolder&, const std::string& other)> prepare;
  // The command, given the data folder and the other folder.
  std::function<QStringList(const std::string& data, const std::string& other)> command;
  bool watchOther = false;   // the state that changes is the other folder's (backup)
  bool repeatable = true;    // running it again on the new state gives the new state again
};

class KilledRun : public ::testing::TestWithParam<Scenario> {};

TEST_P(KilledRun, LeavesTheOldOrTheCompleteNewStateAndTheNextRunWorks) {
  const Scenario& scenario = GetParam();
  testsupport::DataFolder master;
  QTemporaryDir otherMaster;
  scenario.prepare(master, otherMaster.path().toStdString());
  const std::string masterData = master.values.dataFolder;

  QTemporaryDir work;
  const std::string data = work.path().toStdString() + "/krw";
  const std::string other = work.path().toStdString() + "/anderer";
  const auto fresh = [&] {
    copyFolder(masterData, data);
    copyFolder(otherMaster.path().toStdString(), other);
  };
  const std::string& watched = scenario.watchOther ? other : data;
  const QStringList args = scenario.command(data + "/", other);

  // The reference: the whole run, its time and the new state; and how long the program takes
  // before it does anything (a kill before that proves nothing).
  fresh();
  const std::string oldState = visibleState(watched);
  QElapsedTimer clock;
  clock.start();
  kolvtool({QStringLiteral("--help")});
  const int startUp = static_cast<int>(clock.restart());
  const ToolRun reference = kolvtool(args);
  const int duration = static_cast<int>(clock.elapsed());
  ASSERT_EQ(reference.code, 0) << reference.err.toStdString();
  const std::string newState = visibleState(watched);
  const std::string newChecked = visibleState(watched, true);
  ASSERT_NE(newState, oldState);
  EXPECT_EQ(newChecked.find("index broken"), std::string::npos) << newChecked;
  EXPECT_TRUE(leftovers(work.path().toStdString()).empty());

  std::random_device device;
  const unsigned seed = device();
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> moment(startUp * 9 / 10, std::max(startUp, duration * 19 / 20));
  int killedOld = 0, killedNew = 0, finished = 0;
  int killedBefore = 0, killedStaging = 0, killedDecided = 0, killedDone = 0;
  // A bounded number of kills; a run that ends before its kill does not count as one.
  for (int attempt = 0, kills = 0; kills < kKillsPerCommand && attempt < 2 * kKillsPerCommand; ++attempt) {
    fresh();
    const int delay = moment(random);
    SCOPED_TRACE(std::string(scenario.name) + ": kill after " + std::to_string(delay) + " of " +
                 std::to_string(duration) + " ms (seed " + std::to_string(seed) + ")");
    if (!killedAfter(args, delay)) {
      ++finished;
      continue;
    }
    ++kills;
    // Where the kill fell: before anything was written, while the new tables were being written
    // beside the old ones, or after the change was decided (its list written; the next run
    // finishes it, whatever the renames had done by then).
    const bool decided = fs::exists(watched + "/" + years::kChangeListName);
    const bool staging = !decided && (fs::exists(watched + "/" + years::kStagingFolderName) ||
                                      !leftovers(work.path().toStdString()).empty());
    const std::string after = visibleState(watched);
    const bool isOld = after == oldState;
    const bool isNew = after == newState;
    ++(decided ? killedDecided : isNew ? killedDone : staging ? killedStaging : killedBefore);
    EXPECT_TRUE(isOld || isNew || decided) << after;
    (isNew ? killedNew : killedOld) += isOld || isNew ? 1 : 0;

    // The next run: the same command where it may run again, else a backup (it takes the lock
    // and clears the folder as every writing command does).
    fs::create_directories(work.path().toStdString() + "/next");
    const ToolRun next = (isOld && !decided) || scenario.repeatable
                         ? kolvtool(args)
                         : kolvtool({QStringLiteral("backup"), q(data + "/kr202301.dbf"), QStringLiteral("--to"),
                                     work.path() + QStringLiteral("/next")});
    EXPECT_EQ(next.code, 0) << next.err.toStdString();
    EXPECT_EQ(visibleState(watched, true), newChecked);
    EXPECT_EQ(leftovers(work.path().toStdString()), std::vector<std::string>{});
  }
  std::printf(
      "[ %s ] %d ms a run (%d ms start-up); kills: %d before writing, %d while writing beside the old "
      "tables, %d after the change was decided, %d after it was in place; %d left the old state, %d the new "
      "one; %d runs ended first\n",
      scenario.name, duration, startUp, killedBefore, killedStaging, killedDecided, killedDone, killedOld,
      killedNew, finished);
}

void largeYear(testsupport::DataFolder& f, const std::string&) { testsupport::writeLargeYear(f, "202301"); }

// 2024-01 closed from 2023-01, and 2023-01 corrected afterwards: the update has work to do.
void closedThenCorrected(testsupport::DataFolder& f, const std::string&) {
  testsupport::writeLargeYear(f, "202301");
  ASSERT_EQ(kolvtool({QStringLiteral("close"), q(f.file("kr202301.dbf"))}).code, 0);
  testsupport::writeLargeYear(f, "202301", 1500, 250);
}

// A second year 2024 without opening entries to carry into.
void withTargetYear(testsupport::DataFolder& f, const std::string&) {
  testsupport::writeLargeYear(f, "202301");
  f.createYear("2024");
}

// A backup of the year in the other folder.
void withBackup(testsupport::DataFolder& f, const std::string& other) {
  testsupport::writeLargeYear(f, "202301");
  ASSERT_EQ(kolvtool({QStringLiteral("backup"), q(f.file("kr202301.dbf")), QStringLiteral("--to"), q(other)}).code, 0);
}

// An older backup of a smaller 2023-01 in the other folder, replaced by the backup.
void withOlderBackup(testsupport::DataFolder& f, const std::string& other) {
  testsupport::writeLargeYear(f, "202301", 30);
  ASSERT_EQ(kolvtool({QStringLiteral("backup"), q(f.file("kr202301.dbf")), QStringLiteral("--to"), q(other)}).code, 0);
  testsupport::writeLargeYear(f, "202301");
}

const Scenario kScenarios[] = {
    {"close", largeYear,
     [](const std::string& data, const std::string&) {
       return QStringList{QStringLiteral("close"), q(data + "kr202301.dbf")};
     },
     false, false},
    {"carryUpdate", closedThenCorrected,
     [](const std::string& data, const std::string&) {
       return QStringList{QStringLiteral("carry"), QStringLiteral("--update"), q(data + "kr202401.dbf")};
     }},
    {"carryInto", withTargetYear,
     [](const std::string& data, const std::string&) {
       return QStringList{QStringLiteral("carry"), QStringLiteral("--source"), q(data + "kr202301.dbf"),
                          QStringLiteral("--target"), q(data + "kr202401.dbf")};
     }},
    {"restore", withBackup,
     [](const std::string& data, const std::string& other) {
       return QStringList{QStringLiteral("restore"), q(other + "/kr202301.dbf"), QStringLiteral("--into"), q(data)};
     },
     false, false},
    {"backup", withOlderBackup,
     [](const std::string& data, const std::string& other) {
       return QStringList{QStringLiteral("backup"), q(data + "kr202301.dbf"), QStringLiteral("--to"), q(other)};
     },
     true, true},
};

INSTANTIATE_TEST_SUITE_P(Commands, KilledRun, ::testing::ValuesIn(kScenarios),
                         [](const ::testing::TestParamInfo<Scenario>& info) { return std::string(info.param.name); });

}  // namespace
