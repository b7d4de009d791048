/*
 * Searches a small journal by number, text and date and checks both the result and the row it ends
 * on. A search starts after the current row, goes on from the first row when it reaches the end,
 * and tells the two cases apart. Since the views' current row is the starting point, each test
 * places it with goTo() first.
 */
#include "core/journal/journalsearch.h"

#include <gtest/gtest.h>

#include "core/data/journaltable.h"
#include "core/data/tablefields.h"
#include "core/journal/journalviews.h"
#include "core/journal/yearopening.h"
#include "support/yearfixture.h"

namespace {

using app::JournalSearch;
using Kind = JournalSearch::Kind;
using Result = JournalSearch::Result;

// Five entries: 1 Kerzen, 2 Opferstock, 3 Kerzen, 4 Strom, 5 Blumen.
class Search : public ::testing::Test {
 protected:
  void SetUp() override {
    folder.createYear("2024");
    const char* texts[] = {"Opferstock", "Kerzen", "Strom", "Blumen"};
    std::vector<data::JournalEntry> entries;
    // Numbers start at 2 because the year brings entry 1 itself. For i = 0 this gives number 2,
    // "Opferstock", on 10.01., for i = 3 number 5, "Blumen", on 13.01.
    for (int i = 0; i < 4; ++i)
      entries.push_back({i + 2, dbase::Date{2024, 1, 10 + i}, " A0201", " C0101", texts[i], 0, 100, 1, 0});
    testsupport::appendEntries(folder.values.journalPath(), entries);
    ASSERT_EQ(app::openYear(folder.values, views).result, app::YearOpening::Result::Opened);
    // After opening, entry 1 is current; it gets its text and a date before the others.
    views.journal().edit();
    data::writeText(views.journal().record(), "TEXT", "Kerzen");
    views.journal().record().setDate(views.journal().record().requireField("DATUM"), dbase::Date{2024, 1, 9});
    views.journal().post();
  }
  int64_t number() { return data::readJournalEntry(views.journal().current()).nummer; }
  void goTo(int64_t nummer) {
    for (bool ok = views.journal().first(); ok; ok = views.journal().next())
      if (number() == nummer) return;
  }

  testsupport::DataFolder folder;
  app::JournalViews views;
  JournalSearch search;
};

// From a row after the one sought the search goes on from the first row and says so.
TEST_F(Search, WrapsAroundTheWholeJournal) {
  goTo(4);
  EXPECT_EQ(search.findNext(views.journal(), Kind::Number, QStringLiteral("2")), Result::FoundAfterWrap);
  EXPECT_EQ(number(), 2);
  goTo(2);
  JournalSearch text;
  struct Step {
    Result result;
    int64_t at;
  };
  // From row 2 the text is found at 3, then past the end at 1, then at 3 again. Each call goes on
  // from the row the last one left, and "kerzen" matches "Kerzen".
  const Step steps[] = {{Result::Found, 3}, {Result::FoundAfterWrap, 1}, {Result::Found, 3}};
  for (const Step& step : steps) {
    EXPECT_EQ(text.findNext(views.journal(), Kind::Text, QStringLiteral("kerzen")), step.result);
    EXPECT_EQ(number(), step.at);
  }
}

// Nothing anywhere: the row stays where the search began.
TEST_F(Search, NothingFoundLeavesTheRow) {
  goTo(4);
  EXPECT_EQ(search.findNext(views.journal(), Kind::Number, QStringLiteral("9")), Result::NotFound);
  EXPECT_EQ(number(), 4);
  EXPECT_FALSE(search.found());
  EXPECT_EQ(search.findNext(views.journal(), Kind::Date, QStringLiteral("01.02.2024")), Result::NotFound);
  EXPECT_EQ(number(), 4);
}

// The only match is found again after a full round.
TEST_F(Search, OnlyMatchIsFoundAgainAfterARound) {
  goTo(1);
  EXPECT_EQ(search.findNext(views.journal(), Kind::Text, QStringLiteral("Strom")), Result::Found);
  EXPECT_EQ(number(), 4);
  // The search passes 5, then 1 to 3, and comes back to row 4 itself, so the starting row is
  // looked at last.
  EXPECT_EQ(search.findNext(views.journal(), Kind::Text, QStringLiteral("Strom")), Result::FoundAfterWrap);
  EXPECT_EQ(number(), 4);
}

}  // namespace
