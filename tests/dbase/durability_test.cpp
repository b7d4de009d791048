// A process killed while it appends loses nothing that was posted before the kill.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <random>
#include <set>

#include "dbase/reindex.h"
#include "dbase/view.h"
#include "support/dbasefixture.h"

namespace dbase {
namespace {

using test::TempDir;

// Builds the index at the start and rebuilds it after a kill, so the tags stay the same in each
// round.
const TagList kTags = {{"cod", "COD"}, {"codd", "CODD"}, {"datum", "DATUM"}, {"nummer", "NUMMER"}};

TEST(Durability, EveryPostBeforeAKillSurvives) {
  TempDir dir;
  const std::string path = dir.file("kr202401.dbf");
  Table::create(path, test::journalFields());
  { Table::open(path, OpenMode::Exclusive)->addTags(kTags); }
  std::mt19937 rng(3);
  std::set<int> confirmed;
  int next = 1;
  int rebuilds = 0;
  for (int round = 0; round < 12; ++round) {
    int pipefd[2];
    ASSERT_EQ(pipe(pipefd), 0);
    const pid_t child = fork();
    if (child == 0) {
      close(pipefd[0]);
      auto t = Table::open(path, OpenMode::Shared);
      for (int n = next;; ++n) {
        t->append(test::journalRow(*t, n, "20240101", " A0101", " C0201", "k", 0, n));
        (void)!write(pipefd[1], &n, sizeof n);  // reported only after the post returned
      }
    }
    // While the parent kept its own write end open, the draining read after the kill would wait
    // for more data instead of meeting the end of the pipe.
    close(pipefd[1]);
    // Kill at a random moment after the child is under way (a loaded machine starts it late).
    int n;
    // Blocks until the child has posted one entry, so twelve rounds should confirm at least twelve
    // numbers.
    if (read(pipefd[0], &n, sizeof n) == sizeof n) confirmed.insert(n);
    usleep(rng() % 20000);
    // Numbers reported before the kill may still sit in the pipe and count as confirmed, so the
    // loop below drains it.
    kill(child, SIGKILL);
    while (read(pipefd[0], &n, sizeof n) == sizeof n) confirmed.insert(n);
    close(pipefd[0]);
    // The child must have ended before the exclusive opening below, which its own opening would
    // block.
    waitpid(child, nullptr, 0);
    std::shared_ptr<Table> t;
    try {
      t = Table::open(path, OpenMode::Exclusive);
      ASSERT_TRUE(t->check().empty());
    } catch (const Error& e) {
      // The one error accepted here is a call for an index rebuild.
      ASSERT_TRUE(e.needsIndexRebuild()) << e.what();
      ++rebuilds;
      rebuildProductionIndex(path, kTags);
      t = Table::open(path, OpenMode::Exclusive);
      ASSERT_TRUE(t->check().empty());
    }
    std::set<int> present;
    View v(t);
    v.setOrder("nummer");
    for (bool ok = v.first(); ok; ok = v.next())
      present.insert(static_cast<int>(*v.current().number("NUMMER")));
    for (int c : confirmed)
      ASSERT_TRUE(present.count(c)) << "posted entry " << c << " lost in round " << round;
    // An entry can be stored without its report getting out, so numbering goes on after the
    // highest row found, not after the last confirmed one.
    next = present.empty() ? 1 : *present.rbegin() + 1;
  }
  EXPECT_GE(confirmed.size(), 12u);
  RecordProperty("rounds_needing_rebuild", rebuilds);
}

}  // namespace
}  // namespace dbase
