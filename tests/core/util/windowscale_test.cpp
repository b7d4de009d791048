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

}  // namespace
