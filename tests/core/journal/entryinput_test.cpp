/*
 * Runs typed amounts, typed dates and journal file names through three parsing functions and
 * compares what comes back. An amount comes back in cents or ends in a data::Error whose message
 * is for the person typing. A date or an open year comes back as an optional that is empty when
 * the text does not serve. The amount and date tests walk tables of cases and stream the typed
 * text into the failure output.
 */
#include "core/journal/entryinput.h"

#include <gtest/gtest.h>

#include "core/data/error.h"

namespace {

const QLocale kGerman(QLocale::German, QLocale::Germany);

struct AmountCase {
  const char* typed;
  int64_t cents;
};

TEST(EntryInput, AmountsAsTheTreasurerMeansThem) {
  // Under the German locale a point groups thousands and a comma starts the cents: "12.500" is
  // 1250000 cents, "12,50" is 1250. Half a cent rounds up, so "0,005" gives 1.
  const AmountCase cases[] = {{"12,50", 1250},      {"1.234,50", 123450}, {"12.500", 1250000},
                              {"1.250", 125000},     {"12", 1200},         {" 7,5 ", 750},
                              {"-3,20", -320},       {"0,005", 1},         {"1.234.567,89", 123456789}};
  for (const AmountCase& c : cases)
    EXPECT_EQ(app::parseEntryAmount(QString::fromUtf8(c.typed), kGerman), c.cents) << c.typed;
}

struct RefusedCase {
  const char* typed;
  const char* said;  // part of the message
};

// "12.50" would be 1.250,00: refused with the reading that was probably meant; text that is no
// amount is refused in plain words.
TEST(EntryInput, AmbiguousOrUnreadableAmountsAreRefused) {
  const RefusedCase cases[] = {{"12.50", "Meinen Sie 12,50?"},
                               {"1.234.50", "Meinen Sie 1.234,50?"},
                               {"-12.50", "Meinen Sie -12,50?"},
                               {"abc", "„abc“ ist kein Betrag"},
                               {"12,5,0", "kein Betrag"},
                               {"", "kein Betrag"},
                               {"999.999.999.999.999,00", "zu groß"}};
  for (const RefusedCase& c : cases) {
    try {
      app::parseEntryAmount(QString::fromUtf8(c.typed), kGerman);
      // Reached only when nothing was thrown. The expectations sit in the catch block, so without
      // this line an amount wrongly taken would pass.
      ADD_FAILURE() << c.typed << " taken";
    } catch (const data::Error& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find(c.said), std::string::npos) << c.typed << ": " << message;
      EXPECT_EQ(message.find("Gleitkomma"), std::string::npos) << message;
      EXPECT_EQ(e.code(), data::ErrorCode::BadAmount);
    }
  }
}

struct DateCase {
  const char* typed;
  int openYear;  // 0: no year open
  std::optional<dbase::Date> date;
};

TEST(EntryInput, TwoDigitYearsBelongToTheOpenYearsCentury) {
  // The century is the open year's, not the nearest one: "99" with 2026 open is 2099, "00" with
  // 1999 open is 1900. Two or four digits make a year, one or three do not.
  const DateCase cases[] = {{"05.01.26", 2026, dbase::Date{2026, 1, 5}},
                            {"5.1.26", 2026, dbase::Date{2026, 1, 5}},
                            {"05.01.2025", 2026, dbase::Date{2025, 1, 5}},
                            {"31.12.99", 2026, dbase::Date{2099, 12, 31}},
                            {"01.01.00", 1999, dbase::Date{1900, 1, 1}},
                            {" 29.02.24 ", 2024, dbase::Date{2024, 2, 29}},
                            {"29.02.25", 2025, std::nullopt},
                            {"05.01.6", 2026, std::nullopt},
                            {"05.01.026", 2026, std::nullopt},
                            {"05.01.26", 0, std::nullopt},
                            {"5126", 2026, std::nullopt}};
  for (const DateCase& c : cases) {
    const std::optional<int> year = c.openYear ? std::optional<int>(c.openYear) : std::nullopt;
    EXPECT_EQ(app::parseEntryDate(QString::fromUtf8(c.typed), year), c.date) << c.typed;
  }
}

TEST(EntryInput, OpenYearFromTheJournalName) {
  EXPECT_EQ(app::openJournalYear("Kr202601.dbf"), 2026);
  EXPECT_EQ(app::openJournalYear("kr199902.dbf"), 1999);
  EXPECT_EQ(app::openJournalYear(""), std::nullopt);
  EXPECT_EQ(app::openJournalYear("krabcd01.dbf"), std::nullopt);
}

}  // namespace
