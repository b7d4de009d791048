/*
 * Exercises rebuildYearIndex, which recreates the index of a journal or plan table from the table
 * itself. The tests delete or damage the index file, rebuild it, then open the table again to look
 * at tags, order and contents. The result tells a finished rebuild from a missing file, while a
 * table still open elsewhere raises a dbase::Error. Openings must therefore be released before the
 * call.
 */
#include "core/data/indexrebuild.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/data/journaltable.h"
#include "core/data/standardplan.h"
#include "dbase/table.h"
#include "dbase/view.h"
#include "support/datafixture.h"

namespace {

using datatest::TempDir;

std::vector<std::string> tagNames(const std::string& path) {
  std::vector<std::string> names;
  for (const auto& t : dbase::Table::open(path, dbase::OpenMode::ReadOnly)->tags()) names.push_back(t.name);
  return names;
}

// The local table is closed on return, so callers may remove its index or open it exclusively.
std::string journalWithRows(const TempDir& dir, const std::string& name) {
  const std::string path = dir.file(name);
  data::createJournalTable(path);
  auto table = dbase::Table::open(path, dbase::OpenMode::Exclusive);
  // Stored order (2, 1, 3), number order (1, 2, 3) and date order (3, 2, 1) all differ, so a walk
  // in the wrong order shows.
  for (int n : {2, 1, 3}) {
    data::JournalEntry e;
    e.nummer = n;
    e.datum = dbase::Date{2024, 1, 10 - n};
    e.cod = " A0101";
    e.codd = " C0201";
    dbase::Record r = table->blankRecord();
    data::writeJournalEntry(r, e);
    table->append(r);
  }
  return path;
}

TEST(Indexaufbau, JournalWithoutItsIndexOpensAgain) {
  TempDir dir;
  const std::string path = journalWithRows(dir, "kr202401.dbf");
  std::filesystem::remove(dbase::Table::indexPathFor(path));
  try {
    dbase::Table::open(path, dbase::OpenMode::Exclusive);
    FAIL() << "a table whose index is gone must not open";
  } catch (const dbase::Error& e) {
    // This flag lets a caller tell an index problem, which a rebuild can cure, from other failures
    // to open.
    EXPECT_TRUE(e.needsIndexRebuild());
  }

  EXPECT_EQ(data::rebuildYearIndex(data::TableKind::Journal, dir.path(), "kr202401.dbf"),
            data::IndexRebuild::Done);
  EXPECT_EQ(tagNames(path), (std::vector<std::string>{"COD", "CODD", "DATUM", "NUMMER"}));
  // Byte 28 of a dBASE header flags a production index; the rebuilt table must still announce one.
  EXPECT_NE(dbase::Table::headerByte(path, 28), 0);

  dbase::View view(dbase::Table::open(path, dbase::OpenMode::Shared));
  view.setOrder("Cod");  // the program asks for "Cod", the rebuild names it "cod"
  // The later order replaces the earlier one, so the walk below yields 1, 2, 3 although the rows
  // are stored as 2, 1, 3.
  view.setOrder("nummer");
  std::vector<int64_t> numbers;
  for (bool more = view.first(); more; more = view.next())
    numbers.push_back(data::readJournalEntry(view.current()).nummer);
  EXPECT_EQ(numbers, (std::vector<int64_t>{1, 2, 3}));
}

TEST(Indexaufbau, DamagedIndexIsReplaced) {
  TempDir dir;
  const std::string path = journalWithRows(dir, "kr202401.dbf");
  const std::string mdx = dbase::Table::indexPathFor(path);
  // The cut file still exists, so the rebuild has to replace it and not merely fill a gap. The
  // folder is passed with a closing slash here and without one elsewhere; both must work.
  std::filesystem::resize_file(mdx, 100);
  EXPECT_EQ(data::rebuildYearIndex(data::TableKind::Journal, dir.path() + "/", "kr202401.dbf"),
            data::IndexRebuild::Done);
  EXPECT_TRUE(dbase::Table::open(path, dbase::OpenMode::Exclusive)->check().empty());
}

TEST(Indexaufbau, TemplateDownloadedWithoutIndex) {
  TempDir dir;
  const std::string path =
      datatest::makePlan(dir, "kw000000.dbf", {datatest::row("  PFAR", "P"), datatest::row(" A0101", "x")});
  // Plans go through the same function, but the table kind selects other tags: two here, four for
  // a journal.
  std::filesystem::remove(dbase::Table::indexPathFor(path));
  EXPECT_EQ(data::rebuildYearIndex(data::TableKind::Plan, dir.path(), "kw000000.dbf"), data::IndexRebuild::Done);
  EXPECT_EQ(tagNames(path), (std::vector<std::string>{"COD", "K"}));
  EXPECT_EQ(datatest::planInCodeOrder(path).size(), 2u);
}

TEST(Indexaufbau, FileNameMatchedWithoutRegardToCase) {
  TempDir dir;
  const std::string path = journalWithRows(dir, "KR202401.DBF");
  std::filesystem::remove(dbase::Table::indexPathFor(path));
  EXPECT_EQ(data::rebuildYearIndex(data::TableKind::Journal, dir.path(), "kr202401.dbf"),
            data::IndexRebuild::Done);
  EXPECT_EQ(tagNames(path).size(), 4u);
  // The file found under its upper-case name is the one to rebuild; no second one may appear under
  // the requested name. This relies on a file system that tells case apart.
  EXPECT_FALSE(std::filesystem::exists(dir.file("kr202401.dbf")));
}

TEST(Indexaufbau, MissingFileTouchesNothing) {
  TempDir dir;
  EXPECT_EQ(data::rebuildYearIndex(data::TableKind::Plan, dir.path(), "kw202401.dbf"),
            data::IndexRebuild::FileMissing);
  // Not even an empty table or a stray index may be left behind.
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(Indexaufbau, TableHeldByAnotherOpeningIsNotRebuilt) {
  TempDir dir;
  const std::string path = journalWithRows(dir, "kr202401.dbf");
  const std::string mdx = dbase::Table::indexPathFor(path);
  // Table and index are joined into one string, so a single comparison covers both files.
  const std::string before = datatest::fileBytes(path) + datatest::fileBytes(mdx);
  // Even a shared opening blocks the rebuild. The holder has to live until the end of the test, or
  // the lock would be gone.
  auto holder = dbase::Table::open(path, dbase::OpenMode::Shared);
  try {
    data::rebuildYearIndex(data::TableKind::Journal, dir.path(), "kr202401.dbf");
    FAIL() << "a held table must not be rebuilt";
  } catch (const dbase::Error& e) {
    EXPECT_EQ(e.code(), dbase::ErrorCode::Locked);
  }
  EXPECT_EQ(datatest::fileBytes(path) + datatest::fileBytes(mdx), before);
}

// The file name is shown in capitals. Without a server the whole address part is dropped and the
// sentence ends in a full stop instead of a colon.
TEST(Indexaufbau, MissingFileMessage) {
  EXPECT_EQ(data::missingFileMessage("kw202401.dbf", u"server.example"),
            QString::fromUtf8(
                "Die Datei \"KW202401.DBF\" fehlt. Installieren Sie das Programm neu: \n"
                "gehen Sie dazu auf folgende Internetseite: http://server.example/upload/verwaltung/vw.htm"
                "\n\nDas Programm wird geschlossen"));
  // Without a known server no broken address is shown.
  EXPECT_EQ(data::missingFileMessage("kw202401.dbf", u""),
            QString::fromUtf8("Die Datei \"KW202401.DBF\" fehlt. Installieren Sie das Programm neu.\n\nDas "
                              "Programm wird geschlossen"));
}

}  // namespace
