/*
 * Exercises whole tables on disk: creation, tags, locking between openings and processes, copying,
 * index rebuilds and queries. Most tests start from a helper that creates a journal table with
 * four tags and hands it back open exclusively, so a test that wants another opening must let go
 * of that one first. After changes they call check() to confirm that the index still agrees with
 * the rows.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <random>

#include "dbase/fileio.h"
#include "dbase/paths.h"
#include "dbase/query.h"
#include "dbase/reindex.h"
#include "dbase/table.h"
#include "dbase/view.h"
#include "support/dbasefixture.h"

namespace dbase {
namespace {

using test::TempDir;

const TagList kJournalTags = {{"cod", "COD"}, {"codd", "CODD"}, {"datum", "DATUM"}, {"nummer", "NUMMER"}};

std::shared_ptr<Table> journal(const TempDir& dir, const std::string& name = "kr202401.dbf") {
  Table::create(dir.file(name), test::journalFields());
  auto t = Table::open(dir.file(name), OpenMode::Exclusive);
  t->addTags(kJournalTags);
  return t;
}

TEST(Table, CreatesADbaseIVHeader) {
  TempDir dir;
  Table::create(dir.file("t.dbf"), test::journalFields());
  const std::string bytes = test::readFile(dir.file("t.dbf"));
  // 32 bytes of header, 9 field descriptors of 32 bytes each, the 0D that ends them and the 1A
  // that ends the file: 322 bytes.
  ASSERT_EQ(bytes.size(), 32u + 32 * 9 + 1 + 1);
  EXPECT_EQ(bytes[0], 0x03);
  EXPECT_EQ(static_cast<uint8_t>(bytes[29]), 0x57);
  // The index flag, still 0 because no tag was added. The next test expects 1 once the journal has
  // its tags.
  EXPECT_EQ(bytes[28], 0);
  EXPECT_EQ(bytes[32 + 32 * 9], 0x0D);
  EXPECT_EQ(bytes.back(), 0x1A);
  EXPECT_THROW(Table::create(dir.file("T.DBF"), test::journalFields()), Error);  // same file, other case
}

TEST(Table, KeepsEveryTagInStepThroughAppendUpdateAndPack) {
  TempDir dir;
  auto t = journal(dir);
  EXPECT_EQ(Table::headerByte(dir.file("kr202401.dbf"), 28), 1);
  std::mt19937 rng(7);
  const char* codes[] = {" A0101", " A0102", " E0201", " C0201", " P0101", " C0501"};
  for (int i = 1; i <= 700; ++i) {
    const std::string date = "2024" + std::string(rng() % 2 ? "03" : "11") + std::to_string(10 + rng() % 18);
    // NUMMER takes 300 values at most over 700 rows, negative ones included, so each run has
    // duplicate keys.
    t->append(test::journalRow(*t, static_cast<int>(rng() % 300) - 100, date.c_str(), codes[rng() % 6],
                               codes[rng() % 6], "x", static_cast<int64_t>(rng() % 100000) - 50000, 0));
  }
  for (int i = 0; i < 300; ++i) {
    const uint32_t r = 1 + rng() % t->recordCount();
    Record rec = t->read(r);
    rec.setText("COD", codes[rng() % 6]);
    rec.setNumber("NUMMER", static_cast<int>(rng() % 50));
    t->update(r, rec);
    // The same record can be picked twice, so the number of deleted rows is not known in advance
    // and the test asks liveCount() for the rest.
    if (i % 3 == 0) t->setDeleted(1 + rng() % t->recordCount(), true);
  }
  EXPECT_TRUE(t->check().empty());
  // Must be read before pack(), which drops the deleted rows and so lowers the record count to
  // this number.
  const uint32_t live = t->liveCount();
  t->pack();
  EXPECT_EQ(t->recordCount(), live);
  EXPECT_TRUE(t->check().empty());
  t->zap();
  EXPECT_EQ(t->recordCount(), 0u);
  // Emptying the table removes the rows but keeps the tag definitions, ready for new rows.
  EXPECT_EQ(t->tags().size(), 4u);
  EXPECT_TRUE(t->check().empty());
}

TEST(Table, FindsTagsWithoutRegardToCaseAndByField) {
  TempDir dir;
  auto t = journal(dir);
  EXPECT_EQ(t->findTag("Cod"), t->findTag("COD"));
  // Positions count from 0 in the order of kJournalTags, so the third tag is 2.
  EXPECT_EQ(t->findTag("Datum"), 2);
  // TEXT is a field without a tag. findTag() answers that with an empty result, requireTag() with
  // an exception.
  EXPECT_FALSE(t->findTag("TEXT").has_value());
  EXPECT_THROW(t->requireTag("text"), Error);
}

TEST(Table, OpensExclusivelyOnlyOnce) {
  TempDir dir;
  { journal(dir); }
  auto first = Table::open(dir.file("KR202401.DBF"), OpenMode::Exclusive);
  try {
    // The first opening used the name in upper case, so the lock has to hold for the file and not
    // for one spelling of its name.
    Table::open(dir.file("kr202401.dbf"), OpenMode::Shared);
    FAIL() << "second opening succeeded";
  } catch (const Error& e) {
    EXPECT_EQ(e.code(), ErrorCode::Locked);
    // A table in use must not look like a damaged index, or a caller could start a rebuild under
    // another user.
    EXPECT_FALSE(e.needsIndexRebuild());
  }
  first.reset();
  auto a = Table::open(dir.file("kr202401.dbf"), OpenMode::Shared);
  auto b = Table::open(dir.file("kr202401.dbf"), OpenMode::Shared);
  EXPECT_THROW(Table::open(dir.file("kr202401.dbf"), OpenMode::Exclusive), Error);
  // Two shared openings both append; each sees the other's rows.
  a->append(test::journalRow(*a, 1, "20240101", " A0101", " C0201", "a", 0, 100));
  b->append(test::journalRow(*b, 2, "20240102", " A0101", " C0201", "b", 0, 200));
  // Brings in the row that b appended, so that the count below is 2.
  a->refresh();
  EXPECT_EQ(a->recordCount(), 2u);
  EXPECT_TRUE(a->check().empty());
  // A view of one opening starts from what the other wrote, root splits included.
  View view(a);
  // The order is set before b adds 398 more rows, so the view cannot rely on the tree as it was at
  // this moment.
  view.setOrder("nummer");
  for (int n = 3; n <= 400; ++n)
    b->append(test::journalRow(*b, n, "20240103", " A0101", " C0201", "b", 0, n));
  ASSERT_TRUE(view.last());
  EXPECT_EQ(view.current().number("NUMMER"), 400);
  EXPECT_EQ(view.count(), 400u);
}

TEST(Table, RefusesAnExclusiveOpeningHeldByAnotherProcess) {
  TempDir dir;
  { journal(dir); }
  // The journal was closed again above. Its exclusive opening would otherwise make the child's own
  // opening fail.
  const std::string path = dir.file("kr202401.dbf");
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  if (child == 0) {
    auto t = Table::open(path, OpenMode::Exclusive);
    // Tells the parent that the table is now open. Without this signal the parent might try its
    // own opening first and succeed.
    char c = 1;
    (void)!write(ready[1], &c, 1);
    // Keeps the table open until the parent kills the process.
    pause();
    _exit(0);
  }
  char c;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  EXPECT_THROW(Table::open(path, OpenMode::Exclusive), Error);
  EXPECT_THROW(Table::remove(path), Error);
  // SIGKILL runs no destructors, so the lock has to vanish with the process itself. The last
  // opening proves that it does.
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  EXPECT_NO_THROW(Table::open(path, OpenMode::Exclusive));
}

TEST(Table, CopiesLiveRowsWithoutIndexAndReplacesTheTarget) {
  TempDir dir;
  auto t = journal(dir);
  for (int i = 1; i <= 5; ++i)
    t->append(test::journalRow(*t, i, "20240105", " A0101", " C0201", "r", 0, i * 100));
  t->setDeleted(2, true);
  t.reset();
  Table::create(dir.file("kr000000.dbf"), test::journalFields());
  {
    // Gives the target an index of its own. Left behind after the copy, it would describe rows
    // that are gone.
    auto tmpl = Table::open(dir.file("kr000000.dbf"), OpenMode::Exclusive);
    tmpl->addTag("nummer", "NUMMER");
  }
  Table::copy(dir.file("kr202401.dbf"), dir.file("KR000000.DBF"));
  EXPECT_FALSE(fileExists(dir.file("kr000000.mdx")));
  auto copy = Table::open(dir.file("kr000000.dbf"), OpenMode::Shared);
  EXPECT_FALSE(copy->hasIndex());
  ASSERT_EQ(copy->recordCount(), 4u);
  // The deleted record 2 is not copied, so the old record 3 moves up to second place with its 3 *
  // 100 cents.
  EXPECT_EQ(copy->read(2).scaled("AUSGABE", 2), 300);
  copy.reset();
  Table::remove(dir.file("kr000000.dbf"));
  EXPECT_FALSE(fileExists(dir.file("kr000000.dbf")));
}

TEST(Table, RebuildsAMissingIndex) {
  TempDir dir;
  {
    auto t = journal(dir);
    t->append(test::journalRow(*t, 1, "20240105", " A0101", " C0201", "r", 0, 100));
  }
  // The table's header still says that it has an index, which makes the missing file an error. The
  // copied table above has no index either and opens normally.
  removeFile(dir.file("kr202401.mdx"));
  try {
    Table::open(dir.file("kr202401.dbf"), OpenMode::Exclusive);
    FAIL();
  } catch (const Error& e) {
    EXPECT_EQ(e.code(), ErrorCode::IndexMissing);
    EXPECT_TRUE(e.needsIndexRebuild());
  }
  // Takes the path and not a table, since the table cannot be opened in this state.
  rebuildProductionIndex(dir.file("kr202401.dbf"), kJournalTags);
  auto t = Table::open(dir.file("kr202401.dbf"), OpenMode::Exclusive);
  ASSERT_EQ(t->tags().size(), 4u);
  EXPECT_EQ(t->tags()[0].name, "COD");
  EXPECT_TRUE(t->check().empty());
}

TEST(Query, SelectsSortsSumsAndDeletesByValue) {
  TempDir dir;
  auto t = journal(dir);
  t->append(test::journalRow(*t, 1, "20240105", " A0101", " C0201", "Miete 'x' %", 0, 10));
  t->append(test::journalRow(*t, 2, "20240103", " E0101", " C0201", "Spende", 20, 0));
  t->append(test::journalRow(*t, 3, "20240103", " A0101", " C0201", "Miete", 0, 30));
  // Finds records 1 and 3. The quotes and the percent sign inside the first text are plain data; %
  // is a wildcard in the pattern alone.
  auto rows = selectWhere(*t, [](const Record& r) { return like(r.text("TEXT"), "Miete%"); });
  ASSERT_EQ(rows.size(), 2u);
  // DATUM ascending, then NUMMER descending. The two dates differ, so January 3rd puts entry 3 in
  // front.
  sortRecords(rows, {{"DATUM"}, {"NUMMER", true}});
  EXPECT_EQ(rows[0].number("NUMMER"), 3);
  EXPECT_EQ(sumScaled(rows, "AUSGABE", 2), 40);
  EXPECT_EQ(deleteWhere(*t, [](const Record& r) { return r.text("COD") == " A0101"; }), 2u);
  EXPECT_EQ(t->liveCount(), 1u);
  EXPECT_TRUE(like("abc", "a_c"));
  // An underscore stands for exactly one character, so "a_" is too short for "abc", while % also
  // matches nothing at all.
  EXPECT_FALSE(like("abc", "a_"));
  EXPECT_TRUE(like("", "%"));
}

}  // namespace
}  // namespace dbase
