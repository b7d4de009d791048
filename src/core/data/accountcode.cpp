/*
 * Takes account codes apart by character position, classifies them and builds them from their
 * parts. recordType judges by the first character and the group tests by the ones after it, so the
 * account tests combine both. Builders and number readers report bad input with an empty string or
 * nullopt instead of throwing, and callers have to test for that.
 */
#include "core/data/accountcode.h"

#include "core/data/cp1252.h"
#include "core/data/textslice.h"

namespace data {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Takes exactly two ASCII digits: "07" gives 0 * 10 + 7 = 7, while "7" and " 7" give nullopt.
std::optional<int> twoDigitNumber(std::string_view digits) {
  if (digits.size() != 2 || !isDigit(digits[0]) || !isDigit(digits[1])) return std::nullopt;
  return (digits[0] - '0') * 10 + (digits[1] - '0');
}

// The first character is not looked at, so " C0201", "HC0200" and " C02" all count as group 2. A
// main group that is not two digits is in no range.
bool groupBetween(std::string_view code, int from, int to) {
  if (kindLetter(code) != kAssets) return false;
  const auto number = mainGroupNumber(code);
  return number && *number >= from && *number <= to;
}

}  // namespace

// The header code starts with a blank like a sub group, so it must be compared before the switch.
RecordType recordType(std::string_view code) {
  if (code == kHeaderCode) return RecordType::Header;
  if (code.empty()) return RecordType::Unknown;
  switch (code[0]) {
    case 'K':
      return RecordType::Kind;
    case 'H':
      return RecordType::MainGroup;
    case ' ':
      return RecordType::SubGroup;
    default:
      return RecordType::Unknown;
  }
}

// A code shorter than six characters (stored as typed when it is not in the plan) holds what its
// characters hold: " E1" has the group key " E1" and the kind and main group "E1".
char kindLetter(std::string_view code) { return code.size() >= 2 ? code[1] : '\0'; }
std::string_view mainGroup(std::string_view code) { return slice(code, 2, 2); }
std::string_view subGroup(std::string_view code) { return slice(code, 4, 2); }
std::string_view groupKey(std::string_view code) { return slice(code, 0, 4); }
std::string_view kindAndMain(std::string_view code) { return slice(code, 1, 3); }
std::optional<int> mainGroupNumber(std::string_view code) { return twoDigitNumber(mainGroup(code)); }
std::optional<int> subGroupNumber(std::string_view code) { return twoDigitNumber(subGroup(code)); }

bool isCashGroup(std::string_view code) { return groupBetween(code, 1, 4); }
bool isOtherAssetGroup(std::string_view code) { return groupBetween(code, 5, 10); }
// The record type is tested as well because isCashGroup alone also accepts the main group record
// "HC0200".
bool isCashAccount(std::string_view code) {
  return recordType(code) == RecordType::SubGroup && isCashGroup(code);
}
bool isAccountOfKind(std::string_view code, char kind) {
  return recordType(code) == RecordType::SubGroup && kindLetter(code) == kind;
}
bool isOtherAsset(std::string_view code) {
  return recordType(code) == RecordType::SubGroup && isOtherAssetGroup(code);
}

std::string twoDigits(int number) {
  if (number < 0 || number > 99) return {};
  return {static_cast<char>('0' + number / 10), static_cast<char>('0' + number % 10)};
}

// Only the numbers are checked; the kind letter goes in as given, and 0 is a valid number: ('E',
// 5, 0) gives " E0500".
std::string subGroupCode(char kind, int mainGroup, int subGroup) {
  const std::string main = twoDigits(mainGroup);
  const std::string sub = twoDigits(subGroup);
  if (main.empty() || sub.empty()) return {};
  // The std::string comes first because a literal plus a char would move the pointer instead of
  // joining text.
  return std::string(" ") + kind + main + sub;
}

std::string mainGroupCode(char kind, int mainGroup) {
  const std::string main = twoDigits(mainGroup);
  if (main.empty()) return {};
  return std::string("H") + kind + main + "00";
}

// The kind letter replaces the first character, so "HE0500" becomes "EE0500". The length test
// keeps a lone " " or "H" from getting a '\0' in front.
std::string codalfa(std::string_view code) {
  const RecordType type = recordType(code);
  if ((type == RecordType::SubGroup || type == RecordType::MainGroup) && code.size() >= 2) {
    return kindLetter(code) + std::string(code.substr(1));
  }
  return std::string(code);
}

std::string_view kindSortKey(char kind) {
  switch (kind) {
    case kIncome:
      return "10";
    case kExpense:
      return "20";
    case kAssets:
      return "30";
    case kLiabilities:
      return "40";
    case kCarryOver:
      return "60";
    default:
      return {};
  }
}

// The carry-over kind has a sort key above but no text here, so it gives an empty view like an
// unknown letter.
std::string_view kindText(char kind) {
  switch (kind) {
    case kIncome:
      return "Einnahmen";
    case kExpense:
      return "Ausgaben";
    case kAssets:
      return "Aktiva";
    case kLiabilities:
      return "Passiva";
    default:
      return {};
  }
}

// The length test is needed because substr(1) throws on an empty code.
std::string editText(std::string_view code) { return std::string(code.size() > 1 ? code.substr(1, 5) : ""); }

// Nothing is padded or checked: "a1" becomes " A1", and empty input gives a single blank.
std::string codeFromEditText(std::string_view typed) {
  std::string code = " " + std::string(typed);
  if (code.size() > 1) code[1] = upperCp1252(code[1]);
  return code;
}

// Codes with fewer than five characters after the first are shown without dashes: " E1" gives
// "E1".
std::string displayCode(std::string_view code) {
  const std::string typed = editText(code);
  if (typed.size() < 5) return typed;
  return typed.substr(0, 1) + "-" + typed.substr(1, 2) + "-" + typed.substr(3, 2);
}

// Checks the form only: a small letter passes, and so does a letter that is none of the kinds.
bool isCompleteEditText(std::string_view typed) {
  if (typed.size() != 5) return false;
  const char letter = upperCp1252(typed[0]);
  if (letter < 'A' || letter > 'Z') return false;
  for (std::size_t i = 1; i < 5; ++i) {
    if (!isDigit(typed[i])) return false;
  }
  return true;
}

CodeRange mainGroupRecords() { return {"H", "Hx9x"}; }

// In byte order "x" sorts after the digits, so " A0199" lies below the upper bound " A01x9x",
// while " A0201" is already above it.
CodeRange subGroupsOf(std::string_view kindAndMain) {
  const std::string lo = " " + std::string(kindAndMain);
  return {lo, lo + "x9x"};
}

}  // namespace data
