// Damaged tables and indexes give a clear error, never a crash or a changed file.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "dbase/table.h"
#include "dbase/view.h"
#include "support/dbasefixture.h"

namespace dbase {
namespace {

using test::get32;
using test::put32;
using test::TempDir;

// A small journal with an index of two levels.
void makeJournal(const TempDir& dir, const std::string& name) {
  // Opened exclusively for building; t goes out of scope on return, before the tests read the raw
  // bytes.
  Table::create(dir.file(name + ".dbf"), test::journalFields());
  auto t = Table::open(dir.file(name + ".dbf"), OpenMode::Exclusive);
  // COD goes first because the damage below follows the first tag descriptor and expects a key
  // from a field six characters wide.
  t->addTags({{"cod", "COD"}, {"nummer", "NUMMER"}});
  // Codes run from " A0100" to " A0149", each on four rows, so the index holds duplicate keys.
  // With too few rows the root would itself be a leaf, and the cases that step from root to child
  // would take a record number for a page.
  for (int i = 0; i < 200; ++i)
    t->append(test::journalRow(*t, i, "20240101", (" A0" + std::to_string(100 + i % 50)).c_str(), " C0201",
                               "x", 0, i));
}

// Opening meets damage in the headers. Damage deeper in the tree shows only when pages are read,
// so each tag is walked to its end and each record fetched.
void openAndWalk(const std::string& path) {
  auto t = Table::open(path, OpenMode::Shared);
  for (const auto& tag : t->tags()) {
    View v(t);
    v.setOrder(tag.name);
    for (bool ok = v.first(); ok; ok = v.next()) v.current();
  }
}

// Offsets used here: in the table, the record count is at 4, the header length at 8, and field
// descriptors of 32 bytes start at 32, with the type at 11 and the length at 16. In the index, 544
// holds the page of the first tag's header, whose first number is the root page. Pages count in
// units of 512 bytes. A node starts with its key count, and its first entry is at 8.
TEST(Damage, EachBrokenFileGivesItsOwnError) {
  const struct {
    const char* what;
    std::function<void(std::string& dbf, std::string& mdx)> damage;
    ErrorCode expected;
  } cases[] = {
      {"truncated header", [](std::string& dbf, std::string&) { dbf.resize(20); }, ErrorCode::BadTable},
      {"record count beyond the file", [](std::string& dbf, std::string&) { put32(dbf, 4, 5000); },
       ErrorCode::BadTable},
      {"bad field type", [](std::string& dbf, std::string&) { dbf[32 + 11] = 'X'; }, ErrorCode::BadTable},
      {"field length 0", [](std::string& dbf, std::string&) { dbf[32 + 2 * 32 + 16] = 0; },
       ErrorCode::BadTable},
      {"header length that lies",
       [](std::string& dbf, std::string&) {
         // Little-endian 64, which leaves room for one field descriptor, while the journal has
         // nine.
         dbf[8] = 64;
         dbf[9] = 0;
       },
       ErrorCode::BadTable},
      {"header length past the end",
       [](std::string& dbf, std::string&) {
         // 0x7FFF is 32767. The 200 records of 128 bytes and their header come to about 26000
         // bytes, so the records would start behind the end of the file.
         dbf[8] = '\xFF';
         dbf[9] = '\x7F';
       },
       ErrorCode::BadTable},
      {"index missing", [](std::string&, std::string& mdx) { mdx.clear(); }, ErrorCode::IndexMissing},
      {"index truncated", [](std::string&, std::string& mdx) { mdx.resize(3000); }, ErrorCode::IndexDamaged},
      {"root page out of range",
       [](std::string&, std::string& mdx) {
         // Page number of the first tag's header; multiplied by 512 it gives the byte position of
         // the root page number.
         const uint32_t header = get32(mdx, 544);
         put32(mdx, header * 512, 999999);
       },
       ErrorCode::IndexDamaged},
      {"child page out of range",
       [](std::string&, std::string& mdx) {
         const uint32_t root = get32(mdx, get32(mdx, 544) * 512);
         put32(mdx, root * 512 + 8, 77777);
       },
       ErrorCode::IndexDamaged},
      {"cycle",
       [](std::string&, std::string& mdx) {
         const uint32_t root = get32(mdx, get32(mdx, 544) * 512);
         // The root's first child is now the root itself, so a descent that did not notice would
         // go round forever.
         put32(mdx, root * 512 + 8, root);
       },
       ErrorCode::IndexDamaged},
      {"record number out of range",
       [](std::string&, std::string& mdx) {
         const uint32_t root = get32(mdx, get32(mdx, 544) * 512);
         // In the root the first entry points to a page, in the leaf to a record. 100000 is far
         // beyond the 200 records.
         const uint32_t leaf = get32(mdx, root * 512 + 8);
         put32(mdx, leaf * 512 + 8, 100000);
       },
       ErrorCode::IndexDamaged},
      {"too many keys in a node",
       [](std::string&, std::string& mdx) {
         const uint32_t root = get32(mdx, get32(mdx, 544) * 512);
         put32(mdx, root * 512, 5000);
       },
       ErrorCode::IndexDamaged},
      {"index of another table", [](std::string&, std::string& mdx) { std::memcpy(&mdx[4], "KW202401", 8); },
       ErrorCode::IndexDamaged},
      {"wrong block size", [](std::string&, std::string& mdx) { mdx[23] = 8; }, ErrorCode::IndexDamaged},
      {"key length that does not fit the field",
       [](std::string&, std::string& mdx) { mdx[get32(mdx, 544) * 512 + 12] = 9; }, ErrorCode::IndexDamaged},
      {"interrupted change", [](std::string& dbf, std::string&) { dbf[14] = 1; }, ErrorCode::IndexDamaged},
  };
  TempDir dir;
  makeJournal(dir, "kr202401");
  const std::string goodDbf = test::readFile(dir.file("kr202401.dbf"));
  const std::string goodMdx = test::readFile(dir.file("kr202401.mdx"));
  for (const auto& c : cases) {
    // Each case starts from the good bytes, so damage does not add up. Writing the index again
    // also brings it back after the case that removed it.
    std::string dbf = goodDbf, mdx = goodMdx;
    c.damage(dbf, mdx);
    test::writeFile(dir.file("kr202401.dbf"), dbf);
    // An emptied index stands for a missing file, which is a different error from a damaged one.
    if (mdx.empty())
      std::remove(dir.file("kr202401.mdx").c_str());
    else
      test::writeFile(dir.file("kr202401.mdx"), mdx);
    try {
      openAndWalk(dir.file("kr202401.dbf"));
      ADD_FAILURE() << c.what << ": opened without error";
    } catch (const Error& e) {
      EXPECT_EQ(e.code(), c.expected) << c.what << ": " << e.what();
      EXPECT_NE(std::string(e.what()), "");
    }
    // Compared with the damaged bytes, not the good ones: a failed open must not repair or touch
    // anything.
    EXPECT_EQ(test::readFile(dir.file("kr202401.dbf")), dbf) << c.what << ": table changed";
    if (!mdx.empty()) {
      EXPECT_EQ(test::readFile(dir.file("kr202401.mdx")), mdx) << c.what << ": index changed";
    }
  }
}

TEST(Damage, TheCheckFindsKeysOutOfOrder) {
  TempDir dir;
  makeJournal(dir, "kr202401");
  std::string mdx = test::readFile(dir.file("kr202401.mdx"));
  // Swap the record numbers of the first two entries of the first leaf of tag COD.
  const uint32_t root = get32(mdx, get32(mdx, 544) * 512);
  const uint32_t leaf = get32(mdx, root * 512 + 8);
  // The key follows the record number of four bytes. Its first byte was a space, so " A0100"
  // becomes "ZA0100" and sorts after the entries behind it, while page numbers and counts stay
  // valid.
  mdx[leaf * 512 + 8 + 4] = 'Z';
  test::writeFile(dir.file("kr202401.mdx"), mdx);
  auto t = Table::open(dir.file("kr202401.dbf"), OpenMode::ReadOnly);
  const auto problems = t->check();
  // Stops here when the list is empty, since front() needs an element.
  ASSERT_FALSE(problems.empty());
  EXPECT_NE(problems.front().find("COD"), std::string::npos);
}

}  // namespace
}  // namespace dbase
