/*
 * Checks the rules for values typed into the settings: margins, scale and font numbers. A margin
 * is typed in centimetres and held as 100 minus its hundredths, so a position further down the
 * page is a smaller number. marginFromText and marginText convert between the two forms, and
 * marginsAcceptable judges a pair of held values. Most rules run as tables of cases, with the
 * German locale fixed so that the machine's own settings play no part.
 */
#include "core/util/settingsrules.h"

#include <gtest/gtest.h>

#include <QLocale>

#include "support/casename.h"

namespace {

QLocale german() { return QLocale(QLocale::German, QLocale::Germany); }

struct Margin {
  const char* typed;
  // Empty when the text is refused.
  std::optional<int> held;
};

class MarginText : public ::testing::TestWithParam<Margin> {};

// 2,5 is 250 hundredths and is held as 100 - 250 = -150; 0 gives 100, and -1 gives 100 + 100 =
// 200.
TEST_P(MarginText, IsHeldAsHundredMinusHundredths) {
  EXPECT_EQ(util::marginFromText(QString::fromUtf8(GetParam().typed), german()), GetParam().held);
}

// 0,125 is 12.5 hundredths, rounded to 12 and held as 88; 0,375 is 37.5, rounded to 38 and held as
// 62. Points are refused even as thousands separators, and 1e300 is far beyond an int.
INSTANTIATE_TEST_SUITE_P(Settings, MarginText,
                         ::testing::Values(Margin{"2,5", -150}, Margin{"28", -2700}, Margin{"29", -2800},
                                           Margin{"29,5", -2850}, Margin{"20", -1900}, Margin{" 2,5 ", -150},
                                           Margin{"0", 100}, Margin{"-1", 200},
                                           // halves of a hundredth go to the even neighbour
                                           Margin{"0,125", 88}, Margin{"0,375", 62},
                                           // not numbers with the German decimal comma
                                           Margin{"2.5", std::nullopt}, Margin{"1.000", std::nullopt},
                                           Margin{"abc", std::nullopt}, Margin{"", std::nullopt},
                                           Margin{"2,5 cm", std::nullopt}, Margin{"1e300", std::nullopt}),
                         [](const auto& info) { return testsupport::caseName(info.param.typed); });

TEST(SettingsRules, MarginIsShownInCentimetres) {
  const QLocale de = german();
  EXPECT_EQ(util::marginText(-150, de), QStringLiteral("2,5"));
  EXPECT_EQ(util::marginText(-2700, de), QStringLiteral("28"));
  EXPECT_EQ(util::marginText(-2849, de), QStringLiteral("29,49"));
  EXPECT_EQ(util::marginText(100, de), QStringLiteral("0"));
  EXPECT_EQ(util::marginText(50, de), QStringLiteral("0,5"));
  EXPECT_EQ(util::marginText(200, de), QStringLiteral("-1"));
  // The shown text groups thousands with points, a form that marginFromText refuses, so such large
  // values do not convert back.
  EXPECT_EQ(util::marginText(-123356, de), QStringLiteral("1.234,56"));
  // 100 + 2147483648 = 2147483748 hundredths, which no longer fits an int; the sum needs a wider
  // type.
  EXPECT_EQ(util::marginText(std::numeric_limits<int>::min(), de), QStringLiteral("21.474.837,48"));
  for (const char* typed : {"2,5", "28", "0,01", "17,3", "123,45"}) {
    const std::optional<int> held = util::marginFromText(QString::fromLatin1(typed), de);
    ASSERT_TRUE(held) << typed;
    EXPECT_EQ(util::marginText(*held, de), QString::fromLatin1(typed));
  }
}

struct Margins {
  const char* top;
  const char* bottom;
  bool accepted;
};

class MarginCheck : public ::testing::TestWithParam<Margins> {};

// The distance must exceed 1000 held units: 18 and 28 give -1700 - (-2700) = 1000 and fail, 17,99
// gives 1001 and passes. A bottom of 29 is still allowed, 29,01 is not.
TEST_P(MarginCheck, WantsMoreThanTenCentimetresAndAtMostTwentyNine) {
  const QLocale de = german();
  // Dereferenced unchecked, so the table may hold only texts that marginFromText accepts.
  const int top = *util::marginFromText(QString::fromLatin1(GetParam().top), de);
  const int bottom = *util::marginFromText(QString::fromLatin1(GetParam().bottom), de);
  EXPECT_EQ(util::marginsAcceptable(top, bottom), GetParam().accepted);
}

INSTANTIATE_TEST_SUITE_P(Settings, MarginCheck,
                         ::testing::Values(Margins{"2,5", "28", true}, Margins{"20", "28", false},
                                           Margins{"2,5", "29", true}, Margins{"2,5", "29,5", false},
                                           Margins{"18", "28", false}, Margins{"17,99", "28", true},
                                           Margins{"2,5", "29,01", false}),
                         [](const auto& info) {
                           // Test names must be unique, and neither text is so alone: 2,5 and 28
                           // each occur four times.
                           return testsupport::caseName(info.param.top) + "_" +
                                  testsupport::caseName(info.param.bottom);
                         });

TEST(SettingsRules, ExtremeMarginsAreCheckedWithoutOverflow) {
  EXPECT_FALSE(util::marginsAcceptable(std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
  // The distance is large enough here, but the bottom lies far beyond 29 centimetres.
  EXPECT_FALSE(util::marginsAcceptable(std::numeric_limits<int>::max(), std::numeric_limits<int>::min()));
}

struct Scale {
  const char* typed;
  util::ScaleInput result;
  int scale;  // afterwards, from 100
};

class ScaleText : public ::testing::TestWithParam<Scale> {};

// applyScale changes the variable only when it returns Changed; the other results leave the 100 in
// place.
TEST_P(ScaleText, IsTakenOnlyFromFiftyToHundredFifty) {
  int scale = 100;
  EXPECT_EQ(util::applyScale(scale, QString::fromLatin1(GetParam().typed)), GetParam().result);
  EXPECT_EQ(scale, GetParam().scale);
}

// 99999999999 does not fit an int and so counts as no number, while -100 is a number outside the
// range.
INSTANTIATE_TEST_SUITE_P(Settings, ScaleText,
                         ::testing::Values(Scale{"150", util::ScaleInput::Changed, 150},
                                           Scale{"50", util::ScaleInput::Changed, 50},
                                           Scale{" 120 ", util::ScaleInput::Changed, 120},
                                           Scale{"151", util::ScaleInput::OutOfRange, 100},
                                           Scale{"49", util::ScaleInput::OutOfRange, 100},
                                           Scale{"-100", util::ScaleInput::OutOfRange, 100},
                                           Scale{"100", util::ScaleInput::Unchanged, 100},
                                           Scale{"1,5", util::ScaleInput::NotANumber, 100},
                                           Scale{"", util::ScaleInput::NotANumber, 100},
                                           Scale{"99999999999", util::ScaleInput::NotANumber, 100}),
                         [](const auto& info) { return testsupport::caseName(info.param.typed); });

TEST(SettingsRules, FontNumbersLoseTheirPointsAndCommas) {
  // The separators are dropped, not interpreted: 1.5 becomes the text 15, not a rounded number.
  EXPECT_EQ(util::fontNumberFromText(QStringLiteral("1.5")), "15");
  EXPECT_EQ(util::fontNumberFromText(QStringLiteral("1,5")), "15");
  EXPECT_EQ(util::fontNumberFromText(QStringLiteral("1.2,5")), "125");
  EXPECT_EQ(util::fontNumberFromText(QStringLiteral("12")), "12");
}

}  // namespace
