/*
 * Checks that a menu choice, the state it leaves in the PageEngine and the table of lists agree
 * with each other. applyChoice writes list kind, account listing, selection and output into the
 * engine, and listSpecOf later finds the table row again from that state alone. The table tests
 * then hold the rows against the ListChoice enumeration and against each other.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/print/menuchoice.h"

using namespace print;

namespace {

// The state expected after one menu choice. byMainGroup is compared with the return value of
// applyChoice, not with a field of the engine.
struct ChoiceCase {
  const char* name;
  ListChoice kind;
  ListKind listKind;
  bool accountListing;
  bool byMainGroup;
};

class Choices : public ::testing::TestWithParam<ChoiceCase> {};

// ChosenMainGroups and CashStatus leave the same listKind and accountListing behind; only the
// returned flag tells them apart, so the caller has to keep it.
TEST_P(Choices, SetTheEngineState) {
  PageEngine e;
  resetListState(e);
  const bool byMainGroup = applyChoice(e, {GetParam().kind, kDateSelection, kPrinter});
  EXPECT_EQ(e.listKind, GetParam().listKind);
  EXPECT_EQ(e.accountListing, GetParam().accountListing);
  EXPECT_EQ(byMainGroup, GetParam().byMainGroup);
  EXPECT_EQ(e.selectionKind, kDateSelection);
  EXPECT_EQ(e.output, kPrinter);
}

// The list run finds the list again from the state the menu set; the two lists of chosen
// accounts draw alike.
TEST_P(Choices, LeadTheListRunToTheirDrawing) {
  PageEngine e;
  applyChoice(e, {GetParam().kind, kNoSelection, kScreen});
  EXPECT_EQ(listSpecOf(e).draw, listSpec(GetParam().kind).draw);
  // CashStatus is left out because its listKind and accountListing equal those of
  // ChosenMainGroups, so the row found from the state need not be the one chosen. Its drawing
  // function is still compared above.
  if (GetParam().kind != ListChoice::CashStatus) {
    EXPECT_EQ(listSpecOf(e).choice, GetParam().kind);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Menu, Choices,
    ::testing::Values(
        ChoiceCase{"DayJournal", ListChoice::DayJournal, kDayJournal, false, false},
        ChoiceCase{"AllMovements", ListChoice::AllMovements, kAllMovements, false, false},
        ChoiceCase{"MainAndSubGroups", ListChoice::MainAndSubGroups, kMainAndSubGroups, false, false},
        ChoiceCase{"MainGroupsOnly", ListChoice::MainGroupsOnly, kMainGroupsOnly, false, false},
        ChoiceCase{"AnnualStatement", ListChoice::AnnualStatement, kAnnualStatement, false, false},
        ChoiceCase{"AccountPlan", ListChoice::AccountPlan, kAccountPlan, false, false},
        ChoiceCase{"ChosenMainGroups", ListChoice::ChosenMainGroups, kAllMovements, true, true},
        ChoiceCase{"CashStatus", ListChoice::CashStatus, kAllMovements, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The choice made first differs from the defaults in all four fields checked, so a field that
// resetListState forgot would show.
TEST(Menu, ResetRestoresDefaults) {
  PageEngine e;
  applyChoice(e, {ListChoice::CashStatus, kTextSelection, kPrinter});
  resetListState(e);
  EXPECT_EQ(e.listKind, kAllMovements);
  EXPECT_FALSE(e.accountListing);
  EXPECT_EQ(e.selectionKind, kNoSelection);
  EXPECT_EQ(e.output, kScreen);
}

// Every kind of the menu has one row, in the order of the enumeration; the radio buttons and the
// tool's names are told apart; every list but the forms draws, and only lists are in the tool.
TEST(ListTable, HoldsEveryChoiceOnceWithDistinctNames) {
  std::set<std::string> captions, objectNames, toolNames;
  int row = 0;
  for (const ListSpec& list : lists()) {
    SCOPED_TRACE(list.caption);
    // The enumeration value serves as the row number: the first row must have value 0, the second
    // value 1 and so on.
    EXPECT_EQ(static_cast<int>(list.choice), row++);
    // Compares addresses: the lookup must hand back the row of the table itself, not an equal
    // copy.
    EXPECT_EQ(&listSpec(list.choice), &list);
    // insert() reports false in second when the name is already in the set, which exposes a
    // duplicate.
    EXPECT_TRUE(captions.insert(list.caption).second);
    EXPECT_TRUE(objectNames.insert(list.objectName).second);
    // Forms have a null toolName, and a std::string must not be built from a null pointer.
    if (list.toolName) {
      EXPECT_TRUE(toolNames.insert(list.toolName).second);
    }
    EXPECT_EQ(list.draw == nullptr, list.forms);
    EXPECT_EQ(list.toolName == nullptr, list.forms);
  }
  // CashStatus is the last value, so its number plus one is the expected row count. A choice added
  // after it needs this line changed.
  EXPECT_EQ(row, static_cast<int>(ListChoice::CashStatus) + 1);
}

// No menu choice combines the account plan with an account listing, so the lookup must throw and
// not fall back on some other list.
TEST(ListTable, AStateOfNoListIsRefused) {
  PageEngine e;
  e.listKind = kAccountPlan;
  e.accountListing = true;
  EXPECT_THROW(listSpecOf(e), std::logic_error);
}

}  // namespace
