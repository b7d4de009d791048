#include <gtest/gtest.h>

#include "core/print/menuchoice.h"

using namespace print;

namespace {

struct ChoiceCase {
  ListChoice kind;
  int listKind;
  int accountListing;
  bool byMainGroup;
};

class Choices : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(Choices, SetTheEngineState) {
  PageEngine e;
  resetListState(e);
  const bool byMainGroup = applyChoice(e, {GetParam().kind, 2, kPrinter});
  EXPECT_EQ(e.listKind, GetParam().listKind);
  EXPECT_EQ(e.accountListing, GetParam().accountListing);
  EXPECT_EQ(byMainGroup, GetParam().byMainGroup);
  EXPECT_EQ(e.selectionKind, 2);
  EXPECT_EQ(e.output, kPrinter);
}

INSTANTIATE_TEST_SUITE_P(Menu, Choices,
                         ::testing::Values(ChoiceCase{ListChoice::DayJournal, -1, 0, false},
                                           ChoiceCase{ListChoice::AllMovements, 0, 0, false},
                                           ChoiceCase{ListChoice::MainAndSubGroups, 1, 0, false},
                                           ChoiceCase{ListChoice::MainGroupsOnly, 2, 0, false},
                                           ChoiceCase{ListChoice::AnnualStatement, 3, 0, false},
                                           ChoiceCase{ListChoice::AccountPlan, 4, 0, false},
                                           ChoiceCase{ListChoice::ChosenMainGroups, 0, 1, true},
                                           ChoiceCase{ListChoice::CashStatus, 0, 1, false}));

TEST(Menu, ResetRestoresDefaults) {
  PageEngine e;
  applyChoice(e, {ListChoice::CashStatus, 1, kPrinter});
  resetListState(e);
  EXPECT_EQ(e.listKind, kAllMovements);
  EXPECT_EQ(e.accountListing, 0);
  EXPECT_EQ(e.selectionKind, 0);
  EXPECT_EQ(e.output, kScreen);
}

}  // namespace
