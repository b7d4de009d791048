#pragma once

// The characters of a six-character account code. Codes compare and sort as plain bytes:
//   "  PFAR"  header record (the parish)      "KV0100"  kind record
//   "HE0500"  main group record                " A0101"  sub group, the only code that is posted to
// Character 2 is the kind letter, 3-4 the main group, 5-6 the sub group (positions from 1).
// Every layer slices codes through these functions, never by hand.

#include <optional>
#include <string>
#include <string_view>

namespace data {

inline constexpr std::string_view kHeaderCode = "  PFAR";
inline constexpr std::string_view kDefaultAccount = " A0101";      // offered to an entry without account
inline constexpr std::string_view kDefaultCashAccount = " C0201";  // offered to an entry without cash account

// Kind letters.
inline constexpr char kIncome = 'E';
inline constexpr char kExpense = 'A';
inline constexpr char kAssets = 'C';
inline constexpr char kLiabilities = 'P';
inline constexpr char kCarryOver = 'V';

enum class RecordType { Header, Kind, MainGroup, SubGroup, Unknown };
RecordType recordType(std::string_view code);

char kindLetter(std::string_view code);               // character 2; '\0' when the code is shorter
std::string_view mainGroup(std::string_view code);    // characters 3-4, "01"
std::string_view subGroup(std::string_view code);     // characters 5-6, "01"
std::string_view groupKey(std::string_view code);     // characters 1-4, " C01": the main group of a sub group
std::string_view kindAndMain(std::string_view code);  // characters 2-4, "C01"
// The two digits as a number; nullopt when they are not two digits.
std::optional<int> mainGroupNumber(std::string_view code);
std::optional<int> subGroupNumber(std::string_view code);

// Cash accounts are the sub groups of C01 to C04; C05 to C10 are other assets, never cash.
// The group tests look only at characters 2-4, so they take sub group, main group and group key alike.
bool isCashGroup(std::string_view code);
bool isOtherAssetGroup(std::string_view code);
bool isCashAccount(std::string_view code);  // a sub group of C01..C04
bool isOtherAsset(std::string_view code);   // a sub group of C05..C10
// Whether code is a sub group (an account) of the kind letter kind: " E", " A", " C", " P".
bool isAccountOfKind(std::string_view code, char kind);

// Building codes; number out of 0..99 gives an empty string.
std::string subGroupCode(char kind, int mainGroup, int subGroup);  // (A,1,1) -> " A0101"
std::string mainGroupCode(char kind, int mainGroup);               // (E,5)   -> "HE0500"
std::string twoDigits(int number);                                 // 7 -> "07"; "" outside 0..99

// CODALFA: the kind letter followed by characters 2-6 for sub and main groups
// (" V0101" -> "VV0101", "HV0100" -> "VV0100"); other records repeat their code.
std::string codalfa(std::string_view code);

// K of a kind record: "10" E, "20" A, "30" C, "40" P, "60" V; empty for other letters.
std::string_view kindSortKey(char kind);
// The kind text the plan editor writes into TEXTA ("Einnahmen", "Ausgaben", "Aktiva", "Passiva").
std::string_view kindText(char kind);

// Typing a code: the edit shows "A-01-01", its text is the five typed characters "A0101",
// the stored code has one blank in front.
std::string editText(std::string_view code);           // characters 2-6
std::string codeFromEditText(std::string_view typed);  // " " + typed, kind letter in upper case
std::string displayCode(std::string_view code);        // " A0101" -> "A-01-01"
bool isCompleteEditText(std::string_view typed);       // a letter and four digits

// Key ranges for views ordered by COD (bounds compare as prefixes).
struct CodeRange {
  std::string lo;
  std::string hi;
};
CodeRange mainGroupRecords();                         // "H" .. "Hx9x"
CodeRange subGroupsOf(std::string_view kindAndMain);  // "A01" -> " A01" .. " A01x9x"

}  // namespace data
