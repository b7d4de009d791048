/*
 * Checks the conversion between whole cents and localised text in both directions. Formatting
 * accepts the full int64_t range, while parsing stops at kMaxAmountCents. Unusable text gives no
 * value from tryParseAmount and a data::Error from parseAmount. The locale is passed in explicitly
 * except in the last test, which changes the process-wide default.
 */
#include "core/data/amount.h"

#include <gtest/gtest.h>

#include "core/data/error.h"

namespace {

const QLocale kGerman(QLocale::German, QLocale::Germany);
const QLocale kEnglish(QLocale::English, QLocale::UnitedStates);

TEST(Amount, Format) {
  struct Case {
    int64_t cents;
    const char* text;
  };
  // INT64_MIN has no positive counterpart in int64_t, so the sign can't be handled by simply
  // negating the value.
  const Case cases[] = {
      {0, "0,00"},
      {5, "0,05"},
      {-5, "-0,05"},
      {123450, "1.234,50"},
      {-123450, "-1.234,50"},
      {100000, "1.000,00"},
      {99999, "999,99"},
      {data::kMaxAmountCents, "999.999.999.999,99"},
      {INT64_MIN, "-92.233.720.368.547.758,08"},
  };
  for (const auto& c : cases) EXPECT_EQ(data::formatAmount(c.cents, kGerman), c.text) << c.cents;
  EXPECT_EQ(data::formatAmount(123450, kEnglish), "1,234.50");
}

TEST(Amount, GridFormatHasThreeTrailingBlanks) {
  EXPECT_EQ(data::formatGridAmount(123450, kGerman), "1.234,50   ");
  EXPECT_EQ(data::formatGridAmount(0, kGerman), "0,00   ");
}

TEST(Amount, ParseTyped) {
  struct Case {
    const char16_t* text;
    std::optional<int64_t> cents;
  };
  // Half a cent rounds away from zero: 0,005 gives 1 and -0,005 gives -1, but 0,0049 gives 0. One
  // side of the comma may be missing, not both. Digits of other scripts are refused.
  const Case cases[] = {
      {u"1.234,50", 123450},
      {u"12,5", 1250},
      {u"12.50", 125000},  // points are thousands separators only
      {u"  7 ", 700},
      {u"-3,10", -310},
      {u"+3", 300},
      {u",5", 50},
      {u"5,", 500},
      {u"0,005", 1},
      {u"-0,005", -1},
      {u"0,0049", 0},
      {u"999.999.999.999,99", data::kMaxAmountCents},
      {u"1.000.000.000.000", std::nullopt},
      {u"", std::nullopt},
      {u"-", std::nullopt},
      {u",", std::nullopt},
      {u"abc", std::nullopt},
      {u"12a", std::nullopt},
      {u"1,2,3", std::nullopt},
      {u"1 000", std::nullopt},
      {u"١٢", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(data::tryParseAmount(QString::fromUtf16(c.text), kGerman), c.cents)
        << QString::fromUtf16(c.text).toStdString();
  }
}

TEST(Amount, ParseErrorIsGerman) {
  try {
    data::parseAmount(u"abc", kGerman);
    // FAIL leaves the test at once, so reaching this line can't pass unnoticed.
    FAIL();
  } catch (const data::Error& e) {
    EXPECT_EQ(e.code(), data::ErrorCode::BadAmount);
    EXPECT_STREQ(e.what(), "'abc' ist kein gültiger Gleitkommawert");
  }
}

// A number too large for the field says so and names the largest; other text stays "no number".
TEST(Amount, TooLargeSaysSo) {
  for (const char16_t* typed : {u"1.000.000.000.000", u"9999999999999,99", u"-1000000000000"}) {
    try {
      data::parseAmount(typed, kGerman);
      // Unlike FAIL, this lets the loop go on to the remaining values.
      ADD_FAILURE() << "accepted";
    } catch (const data::Error& e) {
      // The message repeats the text as typed, points included. The limit applies to the
      // magnitude, so the negative amount gets the same wording.
      EXPECT_EQ(QString::fromUtf8(e.what()),
                QString::fromUtf8("Der Betrag %1 ist zu groß; der größte mögliche "
                                  "Betrag ist 999.999.999.999,99.")
                    .arg(QString::fromUtf16(typed)));
    }
  }
}

TEST(Amount, RoundTrip) {
  // The trip starts from cents because text isn't unique: "5," and "5,00" are both 500.
  for (const int64_t cents :
       {int64_t{0}, int64_t{1}, int64_t{-99}, int64_t{123456789}, data::kMaxAmountCents}) {
    EXPECT_EQ(data::parseAmount(data::formatAmount(cents, kGerman), kGerman), cents);
  }
}

TEST(Amount, CLocaleMeansGerman) {
  // A default-constructed QLocale copies the current default, so it must be taken before
  // setDefault for the last line to restore it.
  const QLocale saved;
  QLocale::setDefault(QLocale::c());
  EXPECT_EQ(data::formatAmount(123450), "1.234,50");
  QLocale::setDefault(saved);
}

}  // namespace
