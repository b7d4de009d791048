/*
 * Checks day.month.year text against dbase::Date in both directions, and the exchange with QDate.
 * Bad text gives no value from tryParseDate and a data::Error from parseDate.
 */
#include "core/data/datetext.h"

#include <gtest/gtest.h>

#include "core/data/error.h"

namespace {

TEST(DateText, Format) {
  EXPECT_EQ(data::formatDate(dbase::Date{2024, 3, 5}), "05.03.2024");
  EXPECT_EQ(data::formatDate(std::optional<dbase::Date>{}), "");
}

TEST(DateText, Parse) {
  struct Case {
    const char* text;
    std::optional<dbase::Date> date;
  };
  // Single digits and outer blanks are accepted, but the year needs four digits and the day must
  // exist: 29.02. passes in 2024, a leap year, and fails in 2023.
  const Case cases[] = {
      {"05.03.2024", dbase::Date{2024, 3, 5}},
      {"5.3.2024", dbase::Date{2024, 3, 5}},
      {" 29.02.2024 ", dbase::Date{2024, 2, 29}},
      {"29.02.2023", std::nullopt},
      {"31.04.2024", std::nullopt},
      {"01.13.2024", std::nullopt},
      {"00.01.2024", std::nullopt},
      {"01.01.24", std::nullopt},
      {"  .  .    ", std::nullopt},
      {"1.1.2024.", std::nullopt},
      {"", std::nullopt},
      {"a1.01.2024", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(data::tryParseDate(QString::fromUtf8(c.text)), c.date) << c.text;
}

TEST(DateText, ParseError) {
  EXPECT_THROW(data::parseDate(u"31.02.2024"), data::Error);
  // The extra parentheses keep the macro from splitting its argument at the commas inside the
  // braces.
  EXPECT_EQ(data::parseDate(u"31.12.2024"), (dbase::Date{2024, 12, 31}));
}

TEST(DateText, QDate) {
  EXPECT_EQ(data::toQDate({2024, 2, 29}), QDate(2024, 2, 29));
  EXPECT_EQ(data::fromQDate(QDate(1999, 12, 31)), (dbase::Date{1999, 12, 31}));
}

}  // namespace
