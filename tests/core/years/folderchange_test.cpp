// A change of several tables happens completely or not at all, and what a killed run left is
// finished or removed by the next one.
#include "core/years/folderchange.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <filesystem>
#include <fstream>
#include <tuple>

#include "core/data/journaltable.h"
#include "core/data/plantable.h"
#include "core/years/backupkeeper.h"
#include "core/years/yearlist.h"
#include "core/years/error.h"
#include "dbase/table.h"
#include "support/yearfixture.h"

namespace {

namespace fs = std::filesystem;
using testsupport::DataFolder;
using testsupport::folderBytes;

std::vector<std::string> hiddenNames(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder))
    if (e.path().filename().string().front() == '.') names.push_back(e.path().filename().string());
  return names;
}

// A year pair written beside the data folder's own, as a change stages it.
void stagePair(years::FolderChange& change, const DataFolder& folder, const std::string& digits) {
  const std::string plan = change.stageTable("kw" + digits + ".dbf");
  const std::string journal = change.stageTable("kr" + digits + ".dbf");
  dbase::Table::copy(folder.file("kw202301.dbf"), plan);
  dbase::Table::open(plan, dbase::OpenMode::Exclusive)->addTags(data::plan::tags());
  dbase::Table::copy(folder.file("kr202301.dbf"), journal);
  dbase::Table::open(journal, dbase::OpenMode::Exclusive)->addTags(data::journal::tags());
}

TEST(FolderChange, PutsTheStagedTablesInPlaceWithTheirIndexesAndLeavesNothingBehind) {
  DataFolder folder;
  folder.createYear("2023");
  {
    years::FolderChange change(folder.values.dataFolder);
    stagePair(change, folder, "202401");
    // Staged tables are not there yet for anybody else.
    EXPECT_FALSE(fs::exists(folder.file("kr202401.dbf")));
    EXPECT_EQ(years::buildYearList(folder.values).size(), 1u);
    change.commit();
  }
  for (const char* name : {"kr202401.dbf", "kr202401.mdx", "kw202401.dbf", "kw202401.mdx"})
    EXPECT_TRUE(fs::exists(folder.file(name))) << name;
  EXPECT_TRUE(dbase::Table::open(folder.file("kr202401.dbf"), dbase::OpenMode::ReadOnly)->check().empty());
  EXPECT_EQ(years::buildYearList(folder.values).size(), 2u);
  EXPECT_EQ(hiddenNames(folder.values.dataFolder), std::vector<std::string>{});
}

TEST(FolderChange, AChangeNotCommittedLeavesTheFolderAsItWas) {
  DataFolder folder;
  folder.createYear("2023");
  const auto before = folderBytes(folder.values.dataFolder);
  {
    years::FolderChange change(folder.values.dataFolder);
    stagePair(change, folder, "202401");
    change.removeTable("kr202301.dbf");
  }
  EXPECT_EQ(folderBytes(folder.values.dataFolder), before);
  EXPECT_EQ(hiddenNames(folder.values.dataFolder), std::vector<std::string>{});
}

// A table another opening holds is never replaced or removed under it.
TEST(FolderChange, ATableHeldElsewhereIsNotReplaced) {
  DataFolder folder;
  folder.createYear("2023");
  const auto before = folderBytes(folder.values.dataFolder);
  const auto held = dbase::Table::open(folder.file("kr202301.dbf"), dbase::OpenMode::Shared);
  for (const bool removing : {false, true}) {
    years::FolderChange change(folder.values.dataFolder);
    if (removing) {
      change.removeTable("kr202301.dbf");
    } else {
      dbase::Table::copy(folder.file("kr202301.dbf"), change.stageTable("kr202301.dbf"));
    }
    try {
      change.commit();
      ADD_FAILURE() << "committed over a held table";
    } catch (const years::Error& e) {
      EXPECT_EQ(e.code(), years::ErrorCode::Locked);
      EXPECT_NE(std::string(e.what()).find("wird gerade von einem anderen Programm benutzt"), std::string::npos);
    }
  }
  EXPECT_EQ(folderBytes(folder.values.dataFolder), before);
  EXPECT_EQ(hiddenNames(folder.values.dataFolder), std::vector<std::string>{});
}

// A replaced table keeps who may read and write it.
TEST(FolderChange, AReplacedTableKeepsItsPermissions) {
  DataFolder folder;
  folder.createYear("2023");
  fs::permissions(folder.file("kr202301.dbf"), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  years::FolderChange change(folder.values.dataFolder);
  dbase::Table::copy(folder.file("kr202301.dbf"), change.stageTable("kr202301.dbf"));
  change.commit();
  EXPECT_EQ(fs::status(folder.file("kr202301.dbf")).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_FALSE(fs::exists(folder.file("kr202301.mdx")));  // the new table has no index
}

// A run killed after it wrote the list of its change (and after some renames): the next run
// finishes it. One killed before: the next run removes what it staged. The table engine's
// temporaries and unfinished automatic backups go too; the copies kept before a deletion stay.
TEST(FolderChange, TheNextRunFinishesADecidedChangeAndRemovesTheRest) {
  DataFolder folder;
  folder.createYear("2023");
  const std::string data = folder.values.dataFolder;
  const std::string staging = data + years::kStagingFolderName + "/";
  fs::create_directories(staging);
  for (const auto& [from, to, tags] : {std::tuple{"kw202301.dbf", "kw202401.dbf", data::plan::tags()},
                                       std::tuple{"kr202301.dbf", "kr202401.dbf", data::journal::tags()}}) {
    dbase::Table::copy(folder.file(from), staging + to);
    dbase::Table::open(staging + to, dbase::OpenMode::Exclusive)->addTags(tags);
  }
  // Killed after the list and its first rename.
  {
    std::ofstream list(data + years::kChangeListName);
    list << "ersetzen\tkw202401.mdx\nersetzen\tkw202401.dbf\nersetzen\tkr202401.mdx\nersetzen\tkr202401.dbf\n"
            "entfernen\tkr209901.dbf\n";
  }
  fs::rename(staging + "kw202401.mdx", folder.file("kw202401.mdx"));
  std::ofstream(data + "kr202301.dbf.tmp-AbC123") << "halb";
  const std::string root = years::backupRoot(data);
  fs::create_directories(root + "/" + years::kUnfinishedBackupPrefix + "2030-01-01_000000_kr202301");
  fs::create_directories(years::deletedBackupRoot(data) + "/2020-01-01_000000_kr202201");

  const years::Leftovers found = years::finishInterruptedChanges(data);
  EXPECT_EQ(found.completed, (std::vector<std::string>{"kw202401.dbf", "kr202401.mdx", "kr202401.dbf"}));
  EXPECT_EQ(years::leftoversMessage(found),
            "Eine unterbrochene Änderung des Datenordners wurde zu Ende geführt (kw202401.dbf, kr202401.mdx, "
            "kr202401.dbf).");
  EXPECT_EQ(hiddenNames(data), std::vector<std::string>{});
  EXPECT_FALSE(fs::exists(data + "kr202301.dbf.tmp-AbC123"));
  EXPECT_FALSE(fs::exists(root + "/" + years::kUnfinishedBackupPrefix + "2030-01-01_000000_kr202301"));
  EXPECT_TRUE(fs::exists(years::deletedBackupRoot(data) + "/2020-01-01_000000_kr202201"));
  EXPECT_TRUE(dbase::Table::open(folder.file("kr202401.dbf"), dbase::OpenMode::ReadOnly)->check().empty());
  EXPECT_TRUE(dbase::Table::open(folder.file("kw202401.dbf"), dbase::OpenMode::ReadOnly)->check().empty());
  EXPECT_EQ(years::buildYearList(folder.values).size(), 2u);

  // Staged, but no list: killed before the change was decided.
  const auto before = folderBytes(data);
  fs::create_directories(staging);
  fs::copy_file(folder.file("kr202301.dbf"), staging + "kr202501.dbf");
  const years::Leftovers discarded = years::finishInterruptedChanges(data);
  EXPECT_TRUE(discarded.completed.empty());
  EXPECT_EQ(discarded.removed, 1);
  EXPECT_EQ(years::leftoversMessage(discarded), "");
  EXPECT_EQ(folderBytes(data), before);
  EXPECT_EQ(hiddenNames(data), std::vector<std::string>{});
}

// The automatic backups: a deletion's copy lies apart and is never rotated away; a backup that
// repeats the newest of its label is not made again, so that retries push nothing out.
TEST(AutomaticBackups, DeletionCopiesStayAndRepeatsPushNothingOut) {
  DataFolder folder;
  folder.createYear("2023");
  const std::string data = folder.values.dataFolder;
  const QDateTime start(QDate(2030, 1, 1), QTime(0, 0, 0));
  const std::string deleted =
      years::backupYearPair(data, "kr202301.dbf", start, years::BackupKind::BeforeDeletion);
  EXPECT_EQ(fs::path(deleted).parent_path(), fs::path(years::deletedBackupRoot(data)));
  std::string first;
  for (int i = 0; i < 30; ++i) {
    const std::string made = years::backupYearPair(data, "kr202301.dbf", start.addSecs(i));
    if (i == 0) first = made;
    EXPECT_EQ(made, first) << "retry " << i;
  }
  for (int i = 0; i < 30; ++i) {
    testsupport::appendEntries(folder.file("kr202301.dbf"), {data::JournalEntry{}});
    years::backupYearPair(data, "kr202301.dbf", start.addSecs(100 + i));
  }
  size_t rotated = 0;
  for (const auto& e : fs::directory_iterator(years::backupRoot(data)))
    if (e.path().filename() != years::kDeletedBackupsFolder) ++rotated;
  EXPECT_EQ(rotated, static_cast<size_t>(years::kKeptBackups));
  EXPECT_TRUE(fs::exists(deleted + "/kr202301.dbf"));
}

}  // namespace
