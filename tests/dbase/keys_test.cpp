/*
 * Checks how numbers and dates become index keys and how those keys compare. Keys are built from
 * text, doubles or dates, compared byte for byte with expected values through a hex dump, and then
 * passed as raw bytes to the compare and decode functions. The order of the keys matters as much
 * as their content, because an index walk depends on it.
 */
#include <gtest/gtest.h>

#include "dbase/date.h"
#include "dbase/keys.h"

namespace dbase {
namespace {

// Casting to unsigned char keeps bytes from 80 up positive, so that the shift and mask give valid
// digit positions: C5 becomes "C5".
std::string hex(const std::string& bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : bytes) {
    if (!out.empty()) out += ' ';
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

// Trailing zeros leave no trace in the digits: 100 has the same second and third bytes as 1, and
// the first byte, 37 against 35, tells them apart. A negative number differs from its positive
// twin in the second byte, as 1234.50 (15) and -1234.5 (95) show. Blank text gives the key of
// zero.
TEST(NumericKey, EncodesThePackedDecimalOfDbaseIV) {
  const struct {
    const char* text;
    const char* bytes;
  } cases[] = {
      {"1", "35 05 10 00 00 00 00 00 00 00 00 00"},
      {"17", "36 09 17 00 00 00 00 00 00 00 00 00"},
      {"   1234.50", "38 15 12 34 50 00 00 00 00 00 00 00"},
      {"0.00", "34 01 00 00 00 00 00 00 00 00 00 00"},
      {"-0.75", "34 89 75 00 00 00 00 00 00 00 00 00"},
      {"-3", "35 85 30 00 00 00 00 00 00 00 00 00"},
      {"-1234.5", "38 95 12 34 50 00 00 00 00 00 00 00"},
      {"100", "37 05 10 00 00 00 00 00 00 00 00 00"},
      {"0.05", "33 05 50 00 00 00 00 00 00 00 00 00"},
      {"0.000123", "31 0D 12 30 00 00 00 00 00 00 00 00"},
      {"99999.99", "39 1D 99 99 99 90 00 00 00 00 00 00"},
      {"12345678901234567890", "48 4D 12 34 56 78 90 12 34 56 78 90"},
      {"          ", "34 01 00 00 00 00 00 00 00 00 00 00"},
  };
  for (const auto& c : cases) EXPECT_EQ(hex(numericKeyFromText(c.text)), c.bytes) << c.text;
  // A double and a text with an extra zero must meet in one key, or a search by number would miss
  // rows indexed from their text.
  EXPECT_EQ(numericKeyFromDouble(1234.5), numericKeyFromText("1234.50"));
}

TEST(NumericKey, OrdersByValueWhateverTheDigitCount) {
  const char* ascending[] = {"-1234.5", "-3", "-0.75", "0", "0.000123", "0.05", "1", "17", "100", "1234.5"};
  for (size_t i = 0; i + 1 < std::size(ascending); ++i) {
    const std::string a = numericKeyFromText(ascending[i]), b = numericKeyFromText(ascending[i + 1]);
    EXPECT_LT(compareNumericKeys(reinterpret_cast<const uint8_t*>(a.data()),
                                 reinterpret_cast<const uint8_t*>(b.data())),
              0)
        << ascending[i] << " < " << ascending[i + 1];
  }
  // Another writer counts the trailing zeros of 100 as digits: still the same value.
  std::string other = numericKeyFromText("100");
  // The second byte goes from 05 to 0D while the digits stay as they are, so the two keys differ
  // in bytes and a plain byte comparison would call them unequal.
  other[1] = 0x0D;
  const std::string ours = numericKeyFromText("100");
  EXPECT_EQ(compareNumericKeys(reinterpret_cast<const uint8_t*>(ours.data()),
                               reinterpret_cast<const uint8_t*>(other.data())),
            0);
  EXPECT_DOUBLE_EQ(numericKeyValue(reinterpret_cast<const uint8_t*>(other.data())), 100.0);
}

TEST(DateKey, HoldsTheJulianDayAndBlankSortsLast) {
  const struct {
    Date date;
    int64_t jdn;
  } cases[] = {
      {{1981, 1, 1}, 2444606}, {{2000, 1, 1}, 2451545}, {{2024, 1, 31}, 2460341}, {{1752, 12, 31}, 2361330}};
  for (const auto& c : cases) {
    EXPECT_EQ(c.date.julianDay(), c.jdn);
    EXPECT_EQ(Date::fromJulianDay(c.jdn), c.date);
    const std::string key = dateKey(&c.date);
    EXPECT_DOUBLE_EQ(dateKeyValue(reinterpret_cast<const uint8_t*>(key.data())), static_cast<double>(c.jdn));
  }
  const Date d{2024, 1, 31};
  // These are the bytes of the double 2460341.0, lowest byte first.
  EXPECT_EQ(hex(dateKey(&d)), "00 00 00 80 5A C5 42 41");
  const std::string blank = dateKey(nullptr), some = dateKey(&d);
  EXPECT_GT(compareDateKeys(reinterpret_cast<const uint8_t*>(blank.data()),
                            reinterpret_cast<const uint8_t*>(some.data())),
            0);
}

// A damaged date key may hold NaN: the order stays total (NaN after every day, even blank), so a
// walk that must advance through keys cannot come round.
TEST(DateKey, OrdersDamagedKeysTotally) {
  const Date early{1999, 12, 31}, late{2024, 1, 31};
  // All bits set except the sign bit, which with the lowest byte first is the last byte's top bit:
  // a positive NaN.
  std::string nan(8, '\xFF');
  nan[7] = '\x7F';
  const std::string ascending[] = {dateKey(&early), dateKey(&late), dateKey(nullptr), nan};
  auto compare = [](const std::string& a, const std::string& b) {
    return compareDateKeys(reinterpret_cast<const uint8_t*>(a.data()),
                           reinterpret_cast<const uint8_t*>(b.data()));
  };
  // Compares all sixteen pairs, in both directions and each key with itself. NaN against itself
  // must give 0, which the built-in comparison of doubles would not report as equal.
  for (size_t i = 0; i < std::size(ascending); ++i)
    for (size_t j = 0; j < std::size(ascending); ++j)
      EXPECT_EQ(compare(ascending[i], ascending[j]), i < j ? -1 : (i > j ? 1 : 0)) << i << " against " << j;
}

TEST(DateText, RejectsWhatIsNoDay) {
  EXPECT_EQ(Date::fromDbf("20240229"), (Date{2024, 2, 29}));
  // "2024-1-1" has the full eight characters, so a check of the length alone would let it through.
  for (const char* bad : {"20230229", "00000000", "        ", "2024013", "2024-1-1"})
    EXPECT_FALSE(Date::fromDbf(bad).has_value()) << bad;
}

}  // namespace
}  // namespace dbase
