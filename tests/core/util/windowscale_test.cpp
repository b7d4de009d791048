#include "core/util/windowscale.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowScale, FromScreenHeightAndSkala) {
  EXPECT_EQ(util::windowScale(700, 100), 100);
  EXPECT_EQ(util::windowScale(1080, 100), 154);
  EXPECT_EQ(util::windowScale(1024, 120), 176);
  EXPECT_EQ(util::windowScale(7, 50), 0);   // 0.5 rounds to the even 0
  EXPECT_EQ(util::windowScale(21, 50), 2);  // 1.5 rounds to 2
}

TEST(WindowScale, ScaledRoundsHalfToEven) {
  EXPECT_EQ(util::scaled(10, 154), 15);
  EXPECT_EQ(util::scaled(50, 101), 50);    // 50.5 -> 50
  EXPECT_EQ(util::scaled(150, 101), 152);  // 151.5 -> 152
}

// The scale of the text: as large as asked while the window's controls fit; the search asks
// only for scales in the range and finds the boundary exactly.
TEST(WindowScale, LargestFittingScale) {
  struct Case {
    int wanted, lowest, limit, expected;
  };
  const Case cases[] = {
      {146, 100, 1000, 146},  // fits as asked
      {219, 100, 176, 176},   // the controls fit up to 176
      {219, 100, 100, 100},   // only at the design size
      {219, 100, 50, 100},    // not even there: the design size
      {117, 117, 100, 117},   // nothing to search
      {80, 80, 50, 80},       // smaller than designed is taken as asked
      {101, 100, 100, 100},
  };
  for (const Case& c : cases) {
    int asked = 0;
    const int found = util::largestFittingScale(c.wanted, c.lowest, [&](int m) {
      ++asked;
      EXPECT_GE(m, c.lowest);
      EXPECT_LE(m, c.wanted);
      return m <= c.limit;
    });
    EXPECT_EQ(found, c.expected) << c.wanted << " " << c.limit;
    EXPECT_LE(asked, 10);
  }
}

}  // namespace
