#pragma once

// The journal table kr<YYYY><NN>.dbf: one row per entry. Field layout, index tags and a typed
// row with amounts in cents.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dbase/record.h"

namespace dbase {
class Table;
}

namespace data {

namespace journal {

inline constexpr std::string_view kNummer = "NUMMER";          // N(10,0): entry number 1, 2, 3 ...
inline constexpr std::string_view kDatum = "DATUM";            // D
inline constexpr std::string_view kCod = "COD";                // C(6): account
inline constexpr std::string_view kCodd = "CODD";              // C(6): cash account
inline constexpr std::string_view kText = "TEXT";              // C(63)
inline constexpr std::string_view kEinnahme = "EINNAHME";      // N(16,2): income
inline constexpr std::string_view kAusgabe = "AUSGABE";        // N(16,2): expense
inline constexpr std::string_view kEa = "EA";                  // N(1,0): direction
inline constexpr std::string_view kEroeffnung = "EROEFFNUNG";  // N(1,0): opening mark

inline constexpr int kExpense = 1;  // EA
inline constexpr int kIncome = 2;   // EA
inline constexpr int kOpening = 2;  // EROEFFNUNG as the program writes it

dbase::FieldList fields();
// Tag name and field, in the order the index rebuild adds them: cod, codd, datum, nummer.
std::vector<std::pair<std::string, std::string>> tags();

}  // namespace journal

struct JournalEntry {
  int64_t nummer = 0;
  std::optional<dbase::Date> datum;
  std::string cod;  // Windows-1252, without trailing blanks
  std::string codd;
  std::string text;
  int64_t einnahme = 0;  // cents; blank reads 0
  int64_t ausgabe = 0;
  int ea = 0;          // 1 expense, 2 income, 0 (or blank) not yet decided
  int eroeffnung = 0;  // 2 opening entry; 1 also counts as opening, nothing writes it
  bool eroeffnungBlank = false;  // EROEFFNUNG is stored blank (and reads 0); a blank stays blank

  // The amount in the column of the direction; none while the direction is undecided.
  std::optional<int64_t> amount() const;
  bool isOpening() const { return eroeffnung == 1 || eroeffnung == 2; }
};

// Fields missing from the record are left at their defaults (read) or skipped (write). An amount
// that is no number reads 0 here, for the grid; whatever computes refuses it (see below).
JournalEntry readJournalEntry(const dbase::Record& record);
void writeJournalEntry(dbase::Record& record, const JournalEntry& entry);

// An amount field (EINNAHME, AUSGABE) whose text is no number ("12,50 Euro", "abc", "1e300",
// "****"): it never counts as 0. A blank field is the amount 0.
struct UnreadableAmount {
  int64_t entryNumber = 0;     // NUMMER; 0 when that cannot be read either
  uint32_t recordNumber = 0;   // the row in the table, from 1
  std::string field;           // "EINNAHME" or "AUSGABE"
  std::string text;            // as stored, without surrounding blanks (Windows-1252)
};
std::optional<UnreadableAmount> unreadableAmount(const dbase::Record& record, uint32_t recordNumber);
// The first live row of a journal table with such an amount.
std::optional<UnreadableAmount> findUnreadableAmount(const dbase::Table& journal);
// "Die Buchung Nr. 17 hat im Feld EINNAHME keinen lesbaren Betrag ("12,50 Euro"). ..." (UTF-8)
std::string unreadableAmountMessage(const UnreadableAmount& amount);

}  // namespace data
