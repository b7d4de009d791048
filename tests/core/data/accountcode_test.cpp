/*
 * Pins down the six-character account codes as fixed-position text: the first character tells the
 * record type, the second the kind letter, then come two digits of main group and two of sub
 * group. Each test calls free functions on literal codes and shares no state with the others.
 * Input that doesn't fit gives an empty result (NUL, empty text or no value) rather than an
 * exception.
 */
#include "core/data/accountcode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using data::RecordType;

TEST(AccountCode, RecordTypes) {
  struct Case {
    const char* code;
    RecordType type;
  };
  // A blank first character marks a sub group, H a main group and K a kind. Valid digits don't
  // rescue a wrong first character, so "XA0101" is Unknown.
  const Case cases[] = {
      {"  PFAR", RecordType::Header},   {"KV0100", RecordType::Kind},     {"HE0500", RecordType::MainGroup},
      {" A0101", RecordType::SubGroup}, {" V0102", RecordType::SubGroup}, {"", RecordType::Unknown},
      {"XA0101", RecordType::Unknown},
  };
  for (const auto& c : cases) EXPECT_EQ(data::recordType(c.code), c.type) << c.code;
}

TEST(AccountCode, Slices) {
  EXPECT_EQ(data::kindLetter(" A0101"), 'A');
  EXPECT_EQ(data::kindLetter("HE0500"), 'E');
  EXPECT_EQ(data::mainGroup(" C0201"), "02");
  EXPECT_EQ(data::subGroup(" C0201"), "01");
  EXPECT_EQ(data::groupKey(" P0203"), " P02");
  EXPECT_EQ(data::kindAndMain("HA1200"), "A12");
  EXPECT_EQ(data::mainGroupNumber(" A1301"), 13);
  EXPECT_EQ(data::subGroupNumber(" A0612"), 12);
  EXPECT_FALSE(data::subGroupNumber("  PFAR").has_value());
  // A code too short for the requested position must not be read past its end.
  EXPECT_EQ(data::kindLetter("A"), '\0');
  EXPECT_EQ(data::subGroup(" A01"), "");
}

// Plain byte order is enough: a blank sorts before letters, so the header with its two blanks
// leads, then sub groups, then H and K records.
TEST(AccountCode, SortOrderOfRecordTypes) {
  std::vector<std::string> codes = {"HE0500", "KV0100", " V0102", " C0201", " A0101", "  PFAR", "HV0100"};
  std::sort(codes.begin(), codes.end());
  const std::vector<std::string> expected = {"  PFAR", " A0101", " C0201", " V0102",
                                             "HE0500", "HV0100", "KV0100"};
  EXPECT_EQ(codes, expected);
}

TEST(AccountCode, CashAccountsAndOtherAssets) {
  struct Case {
    const char* code;
    bool cash;
    bool otherAsset;
  };
  // The cases sit on the borders: C01 to C04 are cash, C05 to C10 other assets, C11 neither.
  // "HC0100" is a main group record, not an account, so both tests deny it.
  const Case cases[] = {
      {" C0101", true, false},  {" C0201", true, false},  {" C0499", true, false},  {" C0501", false, true},
      {" C1001", false, true},  {" C1101", false, false}, {" A0101", false, false}, {"HC0100", false, false},
      {" P0201", false, false}, {" C00 1", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(data::isCashAccount(c.code), c.cash) << c.code;
    EXPECT_EQ(data::isOtherAsset(c.code), c.otherAsset) << c.code;
  }
  // The group variants take a main group record as well as the four-character key of a sub group.
  EXPECT_TRUE(data::isCashGroup("HC0400"));
  EXPECT_TRUE(data::isCashGroup(" C04"));
  EXPECT_TRUE(data::isOtherAssetGroup(" C05"));
  EXPECT_FALSE(data::isCashGroup(" C05"));
}

TEST(AccountCode, BuildingCodes) {
  EXPECT_EQ(data::subGroupCode('A', 6, 13), " A0613");
  EXPECT_EQ(data::mainGroupCode('A', 14), "HA1400");
  // 100 needs three digits and would shift the rest of the code, so nothing is built.
  EXPECT_EQ(data::subGroupCode('A', 100, 1), "");
  EXPECT_EQ(data::twoDigits(7), "07");
  EXPECT_EQ(data::twoDigits(-1), "");
}

// The first character gives way to the kind letter, so "HV0100" and " V0101" become "VV0100" and
// "VV0101" and the main group sorts directly before its sub groups. Kind and header codes stay as
// they are.
TEST(AccountCode, Codalfa) {
  EXPECT_EQ(data::codalfa(" V0101"), "VV0101");
  EXPECT_EQ(data::codalfa("HV0100"), "VV0100");
  EXPECT_EQ(data::codalfa(" A0101"), "AA0101");
  EXPECT_EQ(data::codalfa("KE0100"), "KE0100");
  EXPECT_EQ(data::codalfa("  PFAR"), "  PFAR");
}

TEST(AccountCode, KindKeysAndTexts) {
  EXPECT_EQ(data::kindSortKey('E'), "10");
  EXPECT_EQ(data::kindSortKey('A'), "20");
  EXPECT_EQ(data::kindSortKey('C'), "30");
  EXPECT_EQ(data::kindSortKey('P'), "40");
  EXPECT_EQ(data::kindSortKey('V'), "60");
  EXPECT_EQ(data::kindSortKey('X'), "");
  EXPECT_EQ(data::kindText('C'), "Aktiva");
  EXPECT_EQ(data::kindText('P'), "Passiva");
}

TEST(AccountCode, EditForm) {
  EXPECT_EQ(data::editText(" A0101"), "A0101");
  EXPECT_EQ(data::editText(""), "");
  // Reading typed text restores the leading blank and capitalises the letter.
  EXPECT_EQ(data::codeFromEditText("a0101"), " A0101");
  EXPECT_EQ(data::codeFromEditText("C0201"), std::string(data::kDefaultCashAccount));
  EXPECT_EQ(data::displayCode(" A0101"), "A-01-01");
  EXPECT_TRUE(data::isCompleteEditText("a0101"));
  EXPECT_FALSE(data::isCompleteEditText("A01 1"));
  EXPECT_FALSE(data::isCompleteEditText("10101"));
  EXPECT_FALSE(data::isCompleteEditText("A010"));
}

// The upper bounds work because a small x sorts after digits and capitals: " A0199" is still below
// " A01x9x", and "HV0100" below "Hx9x".
TEST(AccountCode, Ranges) {
  EXPECT_EQ(data::mainGroupRecords().lo, "H");
  EXPECT_EQ(data::mainGroupRecords().hi, "Hx9x");
  EXPECT_EQ(data::subGroupsOf("A01").lo, " A01");
  EXPECT_EQ(data::subGroupsOf("A01").hi, " A01x9x");
}

}  // namespace
