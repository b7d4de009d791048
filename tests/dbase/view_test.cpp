/*
 * Tests the cursor that walks a table in the order of a tag. A helper fills a plan table with 13
 * codes in mixed order, and each test puts one or two views on it and checks where they stand
 * after searches, ranges, edits or moves of a linked view. Codes are compared with their leading
 * blanks, because these decide the sort order.
 */
#include <gtest/gtest.h>

#include "dbase/view.h"
#include "support/dbasefixture.h"

namespace dbase {
namespace {

using test::TempDir;

FieldList planFields() {
  return {{"COD", FieldType::Character, 6, 0},
          {"TEXT", FieldType::Character, 60, 0},
          {"K", FieldType::Character, 2, 0}};
}

std::shared_ptr<Table> plan(const TempDir& dir) {
  Table::create(dir.file("kw202401.dbf"), planFields());
  auto t = Table::open(dir.file("kw202401.dbf"), OpenMode::Exclusive);
  t->addTags({{"cod", "COD"}, {"k", "K"}});
  // Each code fills the six characters of COD, and K stays blank in all rows. The record numbers
  // follow this list, which the test of changing orders relies on.
  const char* codes[] = {"HA0100", " A0101", " A0102", "HA0200", " A0201", "  PFAR", " A1901",
                         " C0201", "HE0500", "KA0000", " V0102", " A0109", " A010X"};
  for (const char* c : codes) {
    Record r = t->blankRecord();
    r.setText("COD", c);
    r.setText("TEXT", std::string("Text ") + c);
    t->append(r);
  }
  return t;
}

// Moves the view itself: afterwards it stands past its last row, so callers must position it
// again. Raw values keep the leading blanks that text comparisons need.
std::vector<std::string> codes(View& v) {
  std::vector<std::string> out;
  for (bool ok = v.first(); ok; ok = v.next()) out.push_back(v.current().raw("COD"));
  return out;
}

TEST(View, OrdersByTagAndSkipsDeletedRows) {
  TempDir dir;
  auto t = plan(dir);
  View v(t);
  v.setOrder("Cod");
  const auto all = codes(v);
  ASSERT_EQ(all.size(), 13u);
  // Two leading blanks sort before one, since a blank is lower than the A in " A0101".
  EXPECT_EQ(all.front(), "  PFAR");
  EXPECT_EQ(all[1], " A0101");
  EXPECT_EQ(all.back(), "KA0000");
  // For the same reason the blank in front puts " V0102" before the codes that begin with H.
  EXPECT_LT(std::find(all.begin(), all.end(), " V0102"), std::find(all.begin(), all.end(), "HE0500"));
  ASSERT_TRUE(v.findKey(std::string(" A0102")));
  v.remove();
  EXPECT_EQ(v.current().raw("COD"), " A0109");  // the next row takes its place
  EXPECT_EQ(v.count(), 12u);
  EXPECT_TRUE(v.last());
  // Stepping past the end fails and sets eof(), yet the last row stays readable.
  EXPECT_FALSE(v.next());
  EXPECT_TRUE(v.eof());
  EXPECT_EQ(v.current().raw("COD"), "KA0000");
}

TEST(View, RangesSelectByKeyPrefix) {
  TempDir dir;
  auto t = plan(dir);
  View v(t);
  v.setOrder("cod");
  // Both ends belong to the range, and keys compare character by character: " A010X" lies below "
  // A019" because 0 is less than 9 in the fifth place. The small x in "Hx9x" is higher than any
  // capital letter or digit, so that bound takes in all the H codes.
  const struct {
    const char* lo;
    const char* hi;
    std::vector<std::string> expected;
  } cases[] = {
      {"H", "Hx9x", {"HA0100", "HA0200", "HE0500"}},
      {" A01", " A019", {" A0101", " A0102", " A0109", " A010X"}},
      {" A0102", " A0109", {" A0102", " A0109"}},
      {" Z", " Z", {}},
  };
  for (const auto& c : cases) {
    // A new range replaces the one before, without clearRange() in between.
    v.setRange(std::string(c.lo), std::string(c.hi));
    EXPECT_EQ(codes(v), c.expected) << c.lo << ".." << c.hi;
    EXPECT_EQ(v.count(), c.expected.size());
    if (!c.expected.empty()) {
      // last() has to stop at the upper bound and not at the end of the table.
      ASSERT_TRUE(v.last());
      EXPECT_EQ(v.current().raw("COD"), c.expected.back());
    }
  }
  v.clearRange();
  EXPECT_EQ(v.count(), 13u);
}

TEST(View, SearchesExactAndNearest) {
  TempDir dir;
  auto t = plan(dir);
  View v(t);
  v.setOrder("COD");
  EXPECT_TRUE(v.findKey(std::string(" C0201")));
  EXPECT_EQ(v.current().text("TEXT"), "Text  C0201");
  // A prefix is not enough for an exact search.
  EXPECT_FALSE(v.findKey(std::string(" C02")));
  EXPECT_EQ(v.current().raw("COD"), " C0201");  // a failed search leaves the row
  // Goes to the first key at or after the one given. No code starts with " B", so it is " C0201";
  // after "Z" nothing follows, and the view ends at eof().
  EXPECT_TRUE(v.findNearest(std::string(" B")));
  EXPECT_EQ(v.current().raw("COD"), " C0201");
  EXPECT_FALSE(v.findNearest(std::string("Z")));
  EXPECT_TRUE(v.eof());
}

TEST(View, StepsOnInTheNewOrderAfterAChangeOfOrder) {
  TempDir dir;
  auto t = plan(dir);
  View v(t);
  v.setOrder("cod");
  ASSERT_TRUE(v.findKey(std::string(" A0201")));
  v.setOrder("k");  // every K is blank: record order
  // " A0201" is record 5 and "  PFAR" record 6. The step must start from the current row's place
  // in the new order.
  ASSERT_TRUE(v.next());
  EXPECT_EQ(v.current().raw("COD"), "  PFAR");
  ASSERT_TRUE(v.prior());
  EXPECT_EQ(v.current().raw("COD"), " A0201");
}

TEST(View, FollowsTheCurrentRowOfAMasterView) {
  TempDir dir;
  auto planTable = plan(dir);
  Table::create(dir.file("kr202401.dbf"), test::journalFields());
  auto journal = Table::open(dir.file("kr202401.dbf"), OpenMode::Exclusive);
  journal->addTags({{"nummer", "NUMMER"}});
  journal->append(test::journalRow(*journal, 1, "20240101", " A0201", " C0201", "a", 0, 1));
  // This code is missing from the plan, so the linked view has no row for it.
  journal->append(test::journalRow(*journal, 2, "20240101", " A0999", " C0201", "b", 0, 1));
  View entries(journal), account(planTable);
  entries.setOrder("NUMMER");
  account.setOrder("COD");
  EXPECT_TRUE(account.first());
  EXPECT_EQ(account.current().raw("COD"), "  PFAR");  // no master row: the whole plan
  // From here on the account view shows the plan rows whose COD equals that of the current entry,
  // and follows when the entry changes.
  account.linkTo(&entries, "COD");
  ASSERT_TRUE(entries.first());
  EXPECT_EQ(account.current().raw("COD"), " A0201");
  EXPECT_EQ(account.count(), 1u);
  entries.next();
  // An empty result must raise an error and not leave the previous account on show.
  EXPECT_THROW(account.current(), Error);  // no such account
  EXPECT_EQ(account.count(), 0u);
  entries.prior();
  EXPECT_EQ(account.current().text("TEXT"), "Text  A0201");
}

TEST(View, EditsAppendsAndCancels) {
  TempDir dir;
  auto t = plan(dir);
  View v(t), other(t);
  v.setOrder("COD");
  other.setOrder("COD");
  ASSERT_TRUE(v.findKey(std::string(" A0201")));
  v.edit();
  v.record().setText("COD", " A0299");
  v.post();
  EXPECT_EQ(v.current().raw("COD"), " A0299");
  // The second view must find the row under its new key and no longer under the old one, although
  // the change went through the first.
  EXPECT_FALSE(other.findKey(std::string(" A0201")));
  EXPECT_TRUE(other.findKey(std::string(" A0299")));
  v.append();
  v.record().setText("COD", " A0001");
  // The new row has not reached the table yet, so the count stays at 13.
  v.cancel();
  EXPECT_EQ(v.count(), 13u);
  v.append();
  v.record().setText("COD", " A0001");
  v.post();
  EXPECT_EQ(v.count(), 14u);
  // After the post the view stands on the new row " A0001", which sorts second, so one step back
  // reaches "  PFAR".
  EXPECT_TRUE(v.prior());
  EXPECT_EQ(v.current().raw("COD"), "  PFAR");
  EXPECT_TRUE(t->check().empty());
}

}  // namespace
}  // namespace dbase
