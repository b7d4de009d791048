/*
 * Tests choosing an account and a cash account for the current journal entry, on a year created
 * and opened afresh for each test. EntryLogic and AccountChoice share the same open views: the
 * logic commits codes, amounts and marks to the entry, and the choice shows the matching lists.
 * start() takes the codes from the entry or from typed text, picks in the lists move the
 * selection, and finish() writes it while cancel() puts the entry back. row() rereads the journal,
 * so checks see what was stored.
 */
#include "core/journal/accountchoice.h"

#include <gtest/gtest.h>

#include "core/data/accountcode.h"
#include "core/data/journaltable.h"
#include "core/data/tablefields.h"
#include "core/journal/journalsearch.h"
#include "core/journal/yearopening.h"
#include "core/util/scriptedprompter.h"
#include "support/yearfixture.h"

namespace {

using app::AccountChoice;

class Choice : public ::testing::Test {
 protected:
  void SetUp() override {
    folder.createYear("2024");
    ASSERT_EQ(app::openYear(folder.values, views).result, app::YearOpening::Result::Opened);
  }
  data::JournalEntry row() { return data::readJournalEntry(views.journal().current()); }
  // Finds the selected row by its record number; an empty string means the list has no row
  // selected.
  std::string currentCode(AccountChoice::List list) {
    for (const auto& r : choice.rows(list))
      if (r.recno == choice.current(list)) return r.code;
    return {};
  }
  // Acts as a user's pick does: the list selection is set first, then chosen() carries it on to
  // the other lists.
  void choose(AccountChoice::List list, const std::string& code) {
    for (const auto& r : choice.rows(list))
      if (r.code == code) choice.setCurrent(list, r.recno);
    choice.chosen(list);
  }

  // The order matters: logic refers to folder and views, and choice to logic, and members are
  // built in the order they are declared.
  testsupport::DataFolder folder;
  app::JournalViews views;
  app::EntryLogic logic{folder.values, views};
  AccountChoice choice{logic, views};
};

TEST_F(Choice, EntryWithoutCodesShowsFirstExpenseAccountAndDefaultCash) {
  choice.start();
  EXPECT_EQ(choice.accountCode(), " A0101");
  EXPECT_EQ(choice.cashCode(), " C0201");
  EXPECT_EQ(currentCode(AccountChoice::KindList), "KA0100");
  EXPECT_EQ(currentCode(AccountChoice::MainGroupList), "HA0100");
  EXPECT_EQ(currentCode(AccountChoice::SubGroupList), " A0101");
  EXPECT_EQ(currentCode(AccountChoice::CashGroupList), "HC0200");
  EXPECT_EQ(currentCode(AccountChoice::CashSubGroupList), " C0201");
  // The cash groups are the main groups C01 to C04 only.
  std::vector<std::string> groups;
  for (const auto& r : choice.rows(AccountChoice::CashGroupList)) groups.push_back(r.code);
  EXPECT_EQ(groups, (std::vector<std::string>{"HC0100", "HC0200", "HC0300", "HC0400"}));
  // Income heads the kind list although the selection starts on expenses.
  EXPECT_EQ(choice.rows(AccountChoice::KindList).front().text, "E-Einnahmen");
  choice.finish();
  EXPECT_EQ(row().cod, " A0101");
  EXPECT_EQ(row().codd, " C0201");
}

// Typed codes and the accounts expected for them; an empty typed code leaves the one the entry
// already has.
struct Near {
  const char* typedAccount;
  const char* typedCash;
  const char* account;
  const char* cash;
};

// A typed code the plan lacks opens the lists on the nearest account of the plan, so that
// closing the window writes only codes of the plan.
TEST_F(Choice, RefusedCodesOpenTheListsOnTheNearestAccount) {
  logic.commitAccount(QStringLiteral("E0101"));
  logic.commitCash(QStringLiteral("C0101"));
  // The nearest account is sought by group first. " A0299" stays in group A02 and gives " A0201";
  // " A9999" has no group and falls back to the first expense account, as does the unknown kind X.
  // For cash, " C0199" gives " C0101", while " C9999" falls back to the default " C0201".
  const Near cases[] = {{" A9999", "", " A0101", " C0101"},  {" A0299", "", " A0201", " C0101"},
                        {" X1234", "", " A0101", " C0101"},  {" A02", "", " A0201", " C0101"},
                        {"", " C0299", " E0101", " C0201"},  {"", " C0199", " E0101", " C0101"},
                        {"", " C9999", " E0101", " C0201"},  {" E0302", " C0202", " E0302", " C0202"}};
  for (const Near& c : cases) {
    SCOPED_TRACE(std::string(c.typedAccount) + "/" + c.typedCash);
    choice.start(c.typedAccount, c.typedCash);
    EXPECT_EQ(choice.accountCode(), c.account);
    EXPECT_EQ(currentCode(AccountChoice::SubGroupList), c.account);
    EXPECT_EQ(choice.cashCode(), c.cash);
    EXPECT_EQ(currentCode(AccountChoice::CashSubGroupList), c.cash);
    EXPECT_TRUE(choice.canFinish());
    choice.finish();
    EXPECT_EQ(row().cod, c.account);
    EXPECT_EQ(row().codd, c.cash);
    // finish() has just stored the codes of this case, so the entry is reset for the empty typed
    // codes of the next.
    logic.commitAccount(QStringLiteral("E0101"));
    logic.commitCash(QStringLiteral("C0101"));
  }
}

// An entry holding a code of another program opens on the nearest account; cancelling keeps it.
TEST_F(Choice, ForeignCodeIsKeptOnCancel) {
  views.journal().edit();
  // Written straight into the record, past commitAccount, to get a code there that the plan lacks.
  data::writeText(views.journal().record(), "COD", " A9999");
  views.journal().post();
  choice.start();
  EXPECT_EQ(currentCode(AccountChoice::SubGroupList), " A0101");
  choice.cancel();
  EXPECT_EQ(row().cod, " A9999");
}

TEST_F(Choice, CashAccountOfOtherAssetsIsShownOnTheDefault) {
  logic.commitAccount(QStringLiteral("A0201"));
  // C0501 lies outside the cash groups C01 to C04, so no list row could show it.
  logic.commitCash(QStringLiteral("C0501"));
  choice.start();
  EXPECT_EQ(choice.cashCode(), " C0201");
  EXPECT_EQ(currentCode(AccountChoice::CashSubGroupList), " C0201");
}

TEST_F(Choice, OpeningEntryOnALiabilityHidesCashAndStoresTheAccountTwice) {
  logic.commitAccount(QStringLiteral("P0101"));
  choice.start();
  EXPECT_TRUE(choice.cashListsVisible());
  logic.setChoiceOpening(true);
  EXPECT_FALSE(choice.cashListsVisible());
  // With the cash lists hidden there is no cash account to store, so the liability fills both code
  // fields.
  choice.finish();
  EXPECT_EQ(row().cod, " P0101");
  EXPECT_EQ(row().codd, " P0101");
  EXPECT_EQ(row().eroeffnung, 2);
}

TEST_F(Choice, UncheckingTheMarkRemovesTwoButKeepsOne) {
  logic.setChoiceOpening(true);
  logic.setChoiceOpening(false);
  EXPECT_EQ(row().eroeffnung, 0);
  views.journal().edit();
  // Put into the record directly, so that the following steps start from 1 and not from the 2 that
  // setChoiceOpening writes.
  views.journal().record().setNumber("EROEFFNUNG", 1);
  views.journal().post();
  logic.setPanelOpening(true);
  logic.setChoiceOpening(true);   // a change of the box: 1 becomes 2 ...
  logic.setChoiceOpening(false);  // ... and is removed again
  EXPECT_EQ(row().eroeffnung, 0);
}

TEST_F(Choice, AnotherKindJumpsToItsFirstAccount) {
  logic.commitAccount(QStringLiteral("A0302"));
  choice.start();
  // A pick moves the lists below it to their first account: the kind to " E0101", the group to "
  // E0301". The cash picks further down leave the chosen account alone.
  choose(AccountChoice::KindList, "KE0100");
  EXPECT_EQ(choice.accountCode(), " E0101");
  EXPECT_EQ(currentCode(AccountChoice::SubGroupList), " E0101");
  choose(AccountChoice::MainGroupList, "HE0300");
  EXPECT_EQ(choice.accountCode(), " E0301");
  choose(AccountChoice::SubGroupList, " E0302");
  EXPECT_EQ(choice.accountCode(), " E0302");
  choose(AccountChoice::CashGroupList, "HC0100");
  EXPECT_EQ(choice.cashCode(), " C0101");
  choose(AccountChoice::CashSubGroupList, " C0102");
  EXPECT_EQ(choice.cashCode(), " C0102");
  choice.finish();
  EXPECT_EQ(row().cod, " E0302");
  EXPECT_EQ(row().codd, " C0102");
}

TEST_F(Choice, SearchFindsTheNextMatchThenRestarts) {
  choice.start();
  choice.startSearch();
  ASSERT_TRUE(choice.findNext("kollekte"));
  const std::string first = choice.accountCode();
  // The loop ends only because findNext returns false once after the last match before starting
  // again from the top.
  bool more = true;
  std::vector<std::string> found{first};
  while ((more = choice.findNext("kollekte"))) found.push_back(choice.accountCode());
  EXPECT_GE(found.size(), 1u);
  EXPECT_TRUE(choice.findNext("kollekte"));  // from the top again
  EXPECT_EQ(choice.accountCode(), first);
  for (const auto& code : found) EXPECT_NE(data::kindLetter(code), 'P');
  choice.cancelSearch();  // "&Abbruch": back to the account before the search
  EXPECT_EQ(choice.accountCode(), " A0101");
  EXPECT_FALSE(choice.searching());
  EXPECT_FALSE(choice.findNext("kollekte"));
}

TEST_F(Choice, CancelLeavesTheEntryAsItWas) {
  logic.commitAccount(QStringLiteral("A0201"));
  logic.commitAmount(QStringLiteral("30"));
  // A copy taken before the changes, since the logic calls below alter the entry while the choice
  // is open.
  const data::JournalEntry before = row();
  choice.start();
  logic.setChoiceOpening(true);
  logic.selectIncome();
  choose(AccountChoice::KindList, "KE0100");
  choice.cancel();
  EXPECT_EQ(row().cod, before.cod);
  EXPECT_EQ(row().codd, before.codd);
  EXPECT_EQ(row().ea, before.ea);
  EXPECT_EQ(row().ausgabe, before.ausgabe);
  EXPECT_EQ(row().einnahme, before.einnahme);
  EXPECT_EQ(row().eroeffnung, before.eroeffnung);
  // The logic's own direction and opening mark must go back too, not just the stored fields.
  EXPECT_EQ(logic.direction(), 1);
  EXPECT_FALSE(logic.panelOpening());
}

TEST_F(Choice, JournalSearchRefusesTermsOfTheWrongForm) {
  app::JournalSearch search;
  dbase::View& journal = views.journal();
  journal.first();
  EXPECT_EQ(search.findNext(journal, app::JournalSearch::Kind::Number, QStringLiteral("1a")),
            app::JournalSearch::Result::BadTerm);
  EXPECT_EQ(search.findNext(journal, app::JournalSearch::Kind::Date, QStringLiteral("32.01.2024")),
            app::JournalSearch::Result::BadTerm);
  EXPECT_FALSE(search.found());
  // Blanks around a number are ignored, so " 1 " is a valid term.
  EXPECT_EQ(search.findNext(journal, app::JournalSearch::Kind::Number, QStringLiteral(" 1 ")),
            app::JournalSearch::Result::Found);
}

}  // namespace
