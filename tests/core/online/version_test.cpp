/*
 * Checks that version texts are parsed into numbers, compared by value and read out of the
 * program's caption.
 */
#include <gtest/gtest.h>

#include "core/online/version.h"

namespace {

TEST(VersionNumbers, AreComparedAsDecimalNumbers) {
  struct Case {
    const char* published;
    const char* own;
    bool newer;
  };
  // A comma counts as a decimal point, and blanks and line ends around the number are ignored.
  // Missing decimals read as zeros, so "4.7" is 4.70 and lies below 4.78. Text that is no plain
  // number, such as "4.7.9", "4." or "-5", does not count as newer.
  const Case cases[] = {
      {"4.79", "4.78", true}, {"4.78", "4.78", false}, {"4.7", "4.78", false},
      {"4.80", "4.8", false}, {"4.8", "4.80", false},  {"4.81", "4.8", true},
      {"5", "4.99", true},    {"10.0", "9.99", true},  {" 4.79\r\n", "4.78", true},
      {"4,79", "4.78", true}, {"04.79", "4.78", true}, {"4.790", "4.79", false},
      {"", "4.78", false},    {"abc", "4.78", false},  {"4.7.9", "4.78", false},
      {"4.", "4.78", false},  {"-5", "4.78", false},   {"<html>", "4.78", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(online::isNewerVersion(c.published, c.own), c.newer) << c.published << " vs " << c.own;
}

TEST(VersionNumbers, EqualNumbersAreEqualWhateverTheirZeros) {
  EXPECT_EQ(online::parseVersion("4.80"), online::parseVersion("4.8"));
  EXPECT_EQ(online::parseVersion("004.8"), online::parseVersion("4,80"));
  EXPECT_FALSE(online::parseVersion("4.8 beta"));
}

TEST(VersionNumbers, TheOwnVersionIsReadFromTheCaption) {
  // Pins the current number, so this line has to change together with the program's version.
  EXPECT_EQ(online::ownVersion(), "4.78");
  EXPECT_EQ(online::versionInCaption("Vizavodorodiriv - Bischöfliche Sorvat Vers. 4.78"), "4.78");
  EXPECT_EQ(online::versionInCaption("Programm Vers.4.8"), "4.8");
  EXPECT_EQ(online::versionInCaption("Programm ohne Nummer"), "");
}

}  // namespace
