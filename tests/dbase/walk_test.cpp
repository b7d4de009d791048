// Walks over damaged indexes end, with their rows or with IndexDamaged; writes on such tables
// either refuse and leave both files as they were, or leave a sound table.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <set>

#include "dbase/reindex.h"
#include "dbase/table.h"
#include "support/dbasefixture.h"

namespace dbase {
namespace {

using test::firstLeaf;
using test::get16;
using test::get32;
using test::put32;
using test::tagHeaderPage;
using test::TempDir;

constexpr int kRows = 300;

struct Node {
  size_t offset = 0;  // of the block in the file
  size_t used = 0;    // count, free word, entries and the trailing pointer
};

// Every node of every tag tree, found by following the pointers of the sound index.
std::vector<Node> treeNodes(const std::string& mdx) {
  std::vector<Node> nodes;
  for (uint16_t i = 0; i < get16(mdx, 28); ++i) {
    const size_t header = get32(mdx, 544 + 32 * static_cast<size_t>(i)) * size_t{512};
    const size_t item = get16(mdx, header + 18);
    std::vector<uint32_t> pages = {get32(mdx, header)};
    while (!pages.empty()) {
      const size_t at = pages.back() * size_t{512};
      pages.pop_back();
      const uint32_t n = get32(mdx, at);
      nodes.push_back({at, 8 + n * item + 4});
      if (get32(mdx, at + 8 + n * item) == 0) continue;
      for (uint32_t c = 0; c <= n; ++c) pages.push_back(get32(mdx, at + 8 + c * item));
    }
  }
  return nodes;
}

class DamagedJournal : public ::testing::Test {
 protected:
  void SetUp() override {
    test::writeJournal(dbf(), kRows, 5);
    goodDbf_ = test::readFile(dbf());
    goodMdx_ = test::readFile(mdx());
  }
  std::string dbf() const { return dir_.file("kr202401.dbf"); }
  std::string mdx() const { return dir_.file("kr202401.mdx"); }
  void install(const std::string& mdxBytes) const {
    test::writeFile(dbf(), goodDbf_);
    test::writeFile(mdx(), mdxBytes);
  }

  // Each write on a fresh copy of the damaged files: a refusal leaves both files byte for byte
  // and nothing beside them; a success leaves a table that passes check and reads alike everywhere.
  void expectWritesRefuseOrSucceed(const std::string& mdxBytes, const std::string& what) {
    const struct {
      const char* name;
      std::function<void(const std::string&)> write;
    } writes[] = {
        {"reindex", [](const std::string& f) { rebuildProductionIndex(f, readableTags(f)); }},
        {"pack", [](const std::string& f) { Table::open(f, OpenMode::Exclusive)->pack(); }},
        {"addtag",
         [](const std::string& f) { Table::open(f, OpenMode::Exclusive)->addTag("betrag", "AUSGABE"); }},
    };
    for (const auto& w : writes) {
      install(mdxBytes);
      const std::string label = what + ", " + w.name;
      try {
        w.write(dbf());
      } catch (const Error& e) {
        EXPECT_EQ(test::readFile(dbf()), goodDbf_)
            << label << " refused (" << e.what() << ") but changed the table";
        EXPECT_EQ(test::readFile(mdx()), mdxBytes)
            << label << " refused (" << e.what() << ") but changed the index";
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.path()), {}), 2) << label;
        continue;
      }
      // Equal files read alike: the oracles run once per distinct result.
      if (checkedResults_.insert(test::readFile(dbf()) + test::readFile(mdx())).second)
        test::expectSoundAndReadAlike(dbf(), label);
      else
        EXPECT_TRUE(Table::open(dbf(), OpenMode::ReadOnly)->check().empty()) << label;
    }
  }

  TempDir dir_;
  std::string goodDbf_, goodMdx_;
  std::set<std::string> checkedResults_;
};

TEST_F(DamagedJournal, EachDamageThatOnceLoopedEnds) {
  const struct {
    const char* what;
    std::function<void(std::string& mdx)> damage;
  } cases[] = {
      {"first key of the first nummer leaf from 1 to 9",
       [](std::string& m) { m[firstLeaf(m, "NUMMER") + 8 + 4 + 2] = '\x90'; }},
      {"first two entries of a cod leaf swapped",
       [](std::string& m) {
         const size_t leaf = firstLeaf(m, "COD") + 8;
         const std::string first = m.substr(leaf, 16);
         m.replace(leaf, 16, m.substr(leaf + 16, 16));
         m.replace(leaf + 16, 16, first);
       }},
      {"a branch entry pointing at its neighbour's child",
       [](std::string& m) {
         const size_t root = get32(m, tagHeaderPage(m, "NUMMER") * size_t{512}) * size_t{512};
         put32(m, root + 8, get32(m, root + 8 + 16));
       }},
      {"a record number repeated further on in a leaf",
       [](std::string& m) {
         const size_t leaf = firstLeaf(m, "CODD") + 8;
         put32(m, leaf + 5 * 16, get32(m, leaf));
       }},
      {"a date key that is no number",
       [](std::string& m) {
         const size_t key = firstLeaf(m, "DATUM") + 8 + 3 * 12 + 4;
         std::memcpy(&m[key], "\xFF\xFF\xFF\xFF\xFF\xFF\xFF\x7F", 8);
       }},
  };
  for (const auto& c : cases) {
    std::string damaged = goodMdx_;
    c.damage(damaged);
    ASSERT_NE(damaged, goodMdx_) << c.what;
    install(damaged);
    test::expectEveryWalkEnds(dbf(), c.what);
    EXPECT_FALSE(Table::open(dbf(), OpenMode::ReadOnly)->check().empty()) << c.what << ": check passed";
    expectWritesRefuseOrSucceed(damaged, c.what);
  }
}

// Seeded families of one changed byte: inside the tag trees, and inside the tag table and tag headers.
TEST_F(DamagedJournal, EverySingleByteDamageEndsItsWalksAndWrites) {
  const auto nodes = treeNodes(goodMdx_);
  std::vector<Node> tagTable = {{512, 32 * 5}};
  for (const char* tag : {"COD", "CODD", "DATUM", "NUMMER"})
    tagTable.push_back({tagHeaderPage(goodMdx_, tag) * size_t{512}, 24 + 12});
  const struct {
    const char* region;
    const std::vector<Node>& blocks;
    int damages;
  } families[] = {{"tree", nodes, 160}, {"tag table", tagTable, 40}};
  std::mt19937 rng(17);
  for (const auto& family : families) {
    for (int i = 0; i < family.damages; ++i) {
      const Node& node = family.blocks[rng() % family.blocks.size()];
      const size_t at = node.offset + rng() % node.used;
      std::string damaged = goodMdx_;
      damaged[at] = static_cast<char>(damaged[at] ^ static_cast<char>(1 + rng() % 255));
      const std::string what = std::string(family.region) + " byte " + std::to_string(at);
      install(damaged);
      test::expectEveryWalkEnds(dbf(), what);
      expectWritesRefuseOrSucceed(damaged, what);
    }
  }
}

}  // namespace
}  // namespace dbase
