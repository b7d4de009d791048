/*
 * Checks, without a window, how a menu choice becomes the state of the page engine. A table pairs
 * each list kind with the engine fields and the return value it must give, and a separate test
 * sees that a reset undoes a choice.
 */
#include <gtest/gtest.h>

#include "print/menuchoice.h"

using namespace print;

namespace {

struct ChoiceCase {
  ListChoice kind;
  int listenart;
  int kassenwahl;
  int hauptgruppenwahl;
};

class Choices : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(Choices, SetTheEngineState) {
  PageEngine e;
  resetMenu(e);
  // The 2 and kDrucker differ from the reset values 0 and kBildschirm, so a field that isn't
  // copied shows up.
  const int hauptgruppenwahl = applyChoice(e, {GetParam().kind, 2, kDrucker});
  EXPECT_EQ(e.listenart, GetParam().listenart);
  EXPECT_EQ(e.kassenwahl, GetParam().kassenwahl);
  EXPECT_EQ(hauptgruppenwahl, GetParam().hauptgruppenwahl);
  EXPECT_EQ(e.auswahlart, 2);
  EXPECT_EQ(e.ausgabeart, kDrucker);
}

// The last two rows leave the same engine state, 0 and 1. Only the returned value, 1 against 0,
// tells them apart.
INSTANTIATE_TEST_SUITE_P(Menu, Choices,
                         ::testing::Values(ChoiceCase{ListChoice::Tagesjournal, -1, 0, 0},
                                           ChoiceCase{ListChoice::AlleBewegungen, 0, 0, 0},
                                           ChoiceCase{ListChoice::HauptUndUntergruppen, 1, 0, 0},
                                           ChoiceCase{ListChoice::NurHauptgruppen, 2, 0, 0},
                                           ChoiceCase{ListChoice::Abrechnung, 3, 0, 0},
                                           ChoiceCase{ListChoice::Kontenplan, 4, 0, 0},
                                           ChoiceCase{ListChoice::AuswahlHauptgruppe, 0, 1, 1},
                                           ChoiceCase{ListChoice::Kassastand, 0, 1, 0}));

TEST(Menu, ResetRestoresDefaults) {
  PageEngine e;
  applyChoice(e, {ListChoice::Kassastand, 1, kDrucker});
  resetMenu(e);
  EXPECT_EQ(e.listenart, kAlleBewegungen);
  EXPECT_EQ(e.kassenwahl, 0);
  EXPECT_EQ(e.auswahlart, 0);
  EXPECT_EQ(e.ausgabeart, kBildschirm);
}

}  // namespace
