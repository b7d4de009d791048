/*
 * Drives a pocket calculator key by key and compares what it shows, its status and the amount in
 * cents it hands on. Key strings go through press into a Calculator, mostly from tables of cases.
 * Other tests call setDisplay between keys, as a window does before it is shown again, to pin down
 * which state outlives that call. The rounding tests run the same numbers through the amount
 * field's parser, so that calculator and field cannot drift apart.
 */
#include "core/util/calculator.h"

#include <gtest/gtest.h>

#include <QLocale>

#include "core/data/amount.h"
#include "support/casename.h"

namespace {

using util::Calculator;
using Status = Calculator::Status;

QLocale german() { return QLocale(QLocale::German, QLocale::Germany); }

// Presses each character of keys: digits, '.' (the comma key), '+', '-', '*', '/', '=', '#' (±),
// 'C' and '\b' (backspace).
void press(Calculator& c, const char* keys) {
  // '.' stands for the decimal key in every locale; the display then shows the locale's own
  // separator.
  for (const char* k = keys; *k; ++k) c.press(QChar::fromLatin1(*k));
}

// The display is given as the German locale writes it, with a decimal comma and without thousands
// points.
struct Sequence {
  const char* keys;
  const char* display;
  Status status;
};

class KeySequence : public ::testing::TestWithParam<Sequence> {};

TEST_P(KeySequence, ShowsWhatAPocketCalculatorShows) {
  Calculator c(german());
  press(c, GetParam().keys);
  EXPECT_EQ(c.display(), QString::fromLatin1(GetParam().display));
  EXPECT_EQ(c.status(), GetParam().status);
}

// There is no precedence: 2+3*4 is 5, then 20. A result goes on as shown, so 1/3 becomes 0,33 and
// times 3 gives 0,99. Seventeen digits fit and the eighteenth overflows; 99999999*99999999 has
// sixteen digits, but ",00" makes it too long. After an error or overflow only C is accepted.
INSTANTIATE_TEST_SUITE_P(
    Calculator, KeySequence,
    ::testing::Values(
        Sequence{"12+30=", "42,00", Status::NewNumber},
        // operations are applied one after the other, as typed
        Sequence{"2+3*4=", "20,00", Status::NewNumber}, Sequence{"10-4-3=", "3,00", Status::NewNumber},
        Sequence{"12+30*", "42,00", Status::NewNumber},
        // the next operand is the number shown, with its two decimals
        Sequence{"1/3=*3=", "0,99", Status::NewNumber}, Sequence{"7/0=", "Error", Status::Error},
        Sequence{"7/0=5+1", "Error", Status::Error}, Sequence{"7/0=5C", "0", Status::NewNumber},
        Sequence{"7/0C4+5=", "9,00", Status::NewNumber}, Sequence{"1.2.5", "1,25", Status::Typing},
        Sequence{"5\b", "0", Status::Typing}, Sequence{"125\b", "12", Status::Typing},
        Sequence{"100#", "-100,00", Status::NewNumber}, Sequence{"100#5", "5", Status::Typing},
        Sequence{"100#+30=", "-70,00", Status::NewNumber}, Sequence{"0005", "5", Status::Typing},
        Sequence{"12+30=C", "0", Status::NewNumber},
        // a comma after a result starts a new number
        Sequence{"12+30=.5", "0,5", Status::Typing}, Sequence{"12+30=5", "5", Status::Typing},
        Sequence{"12345678901234567", "12345678901234567", Status::Typing},
        Sequence{"123456789012345678", "Overflow", Status::Overflow},
        Sequence{"1234567890123456789", "Overflow", Status::Overflow},
        Sequence{"123456789012345678C7", "7", Status::Typing},
        // a result too long for the display is an overflow, not the old number
        Sequence{"99999999*99999999=", "Overflow", Status::Overflow},
        Sequence{"99999999*99999999=+1=", "Overflow", Status::Overflow}),
    [](const auto& info) { return testsupport::caseName(info.param.keys); });

TEST(Calculator, SoundsWhenItStopsOnErrorOrOverflow) {
  Calculator c(german());
  int beeps = 0;
  c.setBeep([&beeps] { ++beeps; });
  press(c, "7/0=");
  EXPECT_EQ(beeps, 1);
  press(c, "55");  // ignored, no new beep
  EXPECT_EQ(beeps, 1);
  // C ends the error first; the beep then comes from the eighteenth digit.
  press(c, "C123456789012345678");
  EXPECT_EQ(beeps, 2);
  press(c, "C1+2=");
  EXPECT_EQ(beeps, 2);
}

TEST(Calculator, PendingOperationSurvivesANewShowing) {
  Calculator c(german());
  press(c, "12+");
  // Replaces only the number shown. The 12 and the plus stay pending, so 5 and = give 17.
  c.setDisplay(QStringLiteral("0,00"));  // the main window before the next showing
  press(c, "5=");
  EXPECT_EQ(c.display(), QStringLiteral("17,00"));
}

TEST(Calculator, DigitsAfterTheCallersValueStartANewNumber) {
  Calculator c(german());
  press(c, "4");  // typing, then the window was cancelled
  // Ends the typing of the 4. Without that the next digit would be added to the text shown, and 5
  // would not stand alone.
  c.setDisplay(QStringLiteral("0,00"));
  press(c, "5");
  EXPECT_EQ(c.display(), QStringLiteral("5"));
  c.setDisplay(QStringLiteral("0,00"));
  press(c, ".5");
  EXPECT_EQ(c.display(), QStringLiteral("0,5"));
}

TEST(Calculator, ErrorSurvivesANewShowingUntilCleared) {
  Calculator c(german());
  press(c, "1/0=");
  c.setDisplay(QStringLiteral("0,00"));
  press(c, "5");
  EXPECT_EQ(c.display(), QStringLiteral("Error"));
  // No value rather than 0, so a caller cannot take the error for an amount.
  EXPECT_FALSE(c.value());
  press(c, "C5");
  EXPECT_EQ(c.display(), QStringLiteral("5"));
}

// No cents means that the display holds nothing that can be used as an amount.
struct Value {
  const char* keys;
  std::optional<int64_t> cents;
};

class ValueInCents : public ::testing::TestWithParam<Value> {};

TEST_P(ValueInCents, ReadsTheDisplay) {
  Calculator c(german());
  press(c, GetParam().keys);
  EXPECT_EQ(c.cents(), GetParam().cents);
}

// The largest amount is 999999999999,99. One cent more has no cents, although its thirteen digits
// still fit the display. With no key pressed the amount is 0, and 1,255 is 125.5 cents, rounded up
// to 126.
INSTANTIATE_TEST_SUITE_P(Calculator, ValueInCents,
                         ::testing::Values(Value{"12+30=", 4200}, Value{"100#", -10000}, Value{"1.25", 125},
                                           Value{"1.255", 126}, Value{"7.", 700}, Value{"", 0},
                                           Value{"999999999999.99", 99999999999999},
                                           Value{"1000000000000", std::nullopt}, Value{"7/0=", std::nullopt},
                                           Value{"123456789012345678", std::nullopt}),
                         [](const auto& info) { return testsupport::caseName(info.param.keys); });

// A result is the decimal value of the operation rounded once to cents, half away from zero,
// exactly as the amount field rounds the same number typed: both show and save the same cents.
struct Rounding {
  const char* keys;
  const char* exact;  // the decimal value of the operation, as a treasurer would type it
  const char* display;
};

class RoundsAsTheAmountField : public ::testing::TestWithParam<Rounding> {};

// The exact value goes through the amount field's parser and must give the calculator's cents.
// Formatting those cents must then give the calculator's display, so text and amount are both
// compared.
TEST_P(RoundsAsTheAmountField, OnceHalfAwayFromZero) {
  Calculator c(german());
  press(c, GetParam().keys);
  EXPECT_EQ(c.display(), QString::fromLatin1(GetParam().display));
  const int64_t typed = data::parseAmount(QString::fromLatin1(GetParam().exact), german());
  EXPECT_EQ(c.cents(), typed);
  // The display shows no thousands points.
  EXPECT_EQ(data::formatAmount(typed, german()).remove(u'.'), QString::fromLatin1(GetParam().display));
}

// Halves are the hard cases: the double nearest to 1.005 lies just below it, and rounding that
// would give 1,00. 1.0049 shows that rounding happens once, since going through 1,005 would end at
// 1,01. 0-0.004 must lose its minus sign along with its value.
INSTANTIATE_TEST_SUITE_P(
    Calculator, RoundsAsTheAmountField,
    ::testing::Values(Rounding{"0.15*6.7=", "1,005", "1,01"}, Rounding{"1.005=", "1,005", "1,01"},
                      Rounding{"1.015=", "1,015", "1,02"}, Rounding{"1.255=", "1,255", "1,26"},
                      Rounding{"0.145=", "0,145", "0,15"}, Rounding{"0.575=", "0,575", "0,58"},
                      Rounding{"1.005#", "-1,005", "-1,01"}, Rounding{"0-1.005=", "-1,005", "-1,01"},
                      Rounding{"2.675*1=", "2,675", "2,68"}, Rounding{"1.0049=", "1,0049", "1,00"},
                      Rounding{"0.005=", "0,005", "0,01"}, Rounding{"0-0.004=", "-0,004", "0,00"},
                      Rounding{"10/3=", "3,3333", "3,33"}, Rounding{"20/3=", "6,6667", "6,67"},
                      Rounding{"999.995=", "999,995", "1000,00"},
                      Rounding{"999999999999.994=", "999.999.999.999,994", "999999999999,99"}),
    [](const auto& info) { return testsupport::caseName(info.param.keys); });

TEST(Calculator, RoundsTheTypedDisplayAsTheAmountFieldDoes) {
  // Typed and not yet computed: the saved amount is the display rounded as a typed amount.
  const char* const typed[] = {"1.005", "0.145", "0.575", "1.015", "12.3456", "999999999999.994"};
  // Without = the display keeps all the decimals typed: 12,3456 stays as it is, while cents gives
  // 1235.
  for (const char* keys : typed) {
    Calculator c(german());
    press(c, keys);
    EXPECT_EQ(c.cents(), data::parseAmount(c.display(), german())) << keys;
  }
}

// In German both the comma and the point are the decimal key. In US English the comma is no key at
// all, as it separates thousands there. Unknown or empty text gives no key.
TEST(Calculator, TakesTheLocalesSeparatorAndBothCasesOfC) {
  const QLocale de = german();
  EXPECT_EQ(Calculator::keyFor(QStringLiteral(","), de), QChar(u'.'));
  EXPECT_EQ(Calculator::keyFor(QStringLiteral("."), de), QChar(u'.'));
  EXPECT_EQ(Calculator::keyFor(QStringLiteral("c"), de), QChar(u'C'));
  EXPECT_EQ(Calculator::keyFor(QStringLiteral("7"), de), QChar(u'7'));
  EXPECT_EQ(Calculator::keyFor(QStringLiteral("\b"), de), QChar(u'\b'));
  EXPECT_EQ(Calculator::keyFor(QStringLiteral("x"), de), std::nullopt);
  EXPECT_EQ(Calculator::keyFor(QString(), de), std::nullopt);
  EXPECT_EQ(Calculator::keyFor(QStringLiteral(","), QLocale(QLocale::English, QLocale::UnitedStates)),
            std::nullopt);

  Calculator english(QLocale(QLocale::English, QLocale::UnitedStates));
  press(english, "12+30.5=");
  EXPECT_EQ(english.display(), QStringLiteral("42.50"));
  EXPECT_EQ(english.cents(), 4250);
}

}  // namespace
