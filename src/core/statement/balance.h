#pragma once

// The balance of a year: liquid funds, other assets and liabilities, each as of 1 January
// (opening entries only) and 31 December (all entries), summed by main group or by account.
// All figures are whole cents; every sum is exact, so a group netting to zero is exactly zero.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/data/journaltable.h"
#include "core/data/yeardata.h"

namespace statement {

enum class AccountKind {
  Liquid,      // CODD of a cash account (" C01" .. " C04"), grouped and ordered by CODD
  OtherAsset,  // COD " C.." other than the cash groups, by COD
  Liability,   // COD " P..", by COD
};

// The main group of a code as every statement keys and shows it: its first four characters
// after padding to six, so a short code " C5" has the group " C5 ".
std::string groupCode(std::string_view code);

// The code an entry is selected and ordered by within a kind, padded to six characters;
// nullopt when the entry does not belong to the kind.
std::optional<std::string> selectedCode(AccountKind kind, const data::JournalEntry& entry);

// The four sums of one group's records.
struct GroupSums {
  int64_t openingIncome = 0;   // EINNAHME of the opening entries
  int64_t openingExpense = 0;  // AUSGABE of the opening entries
  int64_t totalIncome = 0;     // EINNAHME of all entries, opening entries included
  int64_t totalExpense = 0;    // AUSGABE of all entries

  int64_t openingNet() const;  // O(g): the state on 1 January
  int64_t closingNet() const;  // C(g): the state on 31 December
};

// A pair of figures: 1 January and 31 December.
struct Figure {
  int64_t opening = 0;
  int64_t closing = 0;
  bool operator==(const Figure&) const = default;
};

struct BalanceGroup {
  std::string key;        // " C01" by main group, " C0201" by account (Windows-1252, padded)
  std::string firstCode;  // the smallest code of the group's records
  std::string lastCode;   // the largest
  std::string label;      // main-group text of firstCode + " - " + key (main groups only)
  GroupSums sums;
  Figure net() const { return {sums.openingNet(), sums.closingNet()}; }  // O(g), C(g)
};

enum class Grouping {
  MainGroup,  // first four characters of the code: the balance window, the statement, the export
  Account,    // the whole code: the year closing
};

// Every group of a kind in code order, also those that net to zero (the export shows them all).
// Labels are filled from the plan when one is given and grouping is by main group.
std::vector<BalanceGroup> groupsOf(AccountKind kind, const data::Entries& journal, Grouping grouping,
                                   const data::PlanLookup* plan = nullptr);

// The accounts the year closing carries forward: one group per code of the kind whose closing
// net is not zero, in code order.
std::vector<BalanceGroup> accountsToCarry(AccountKind kind, const data::Entries& journal);

// The balance of a year by main group. Groups whose opening and closing net are both zero are
// left out and add to no total.
struct Balance {
  std::vector<BalanceGroup> liquid;
  std::vector<BalanceGroup> otherAssets;
  std::vector<BalanceGroup> liabilities;

  Figure liquidTotal;      // Lo, Lc
  Figure otherAssetTotal;  // Ao, Ac: over the absolute values of each group's sums
  Figure liabilityTotal;   // Po, Pc: the same
  Figure p02Net;           // the liability groups " P02": what the bank balances owe

  // The balance window's figures.
  Figure otherAssetSum() const;            // |Ao|, |Ac|  "SUMME ANDERES VERMÖGEN"
  Figure totalAssets() const;              // Lo - Ao     "SUMME AKTIVA"
  Figure totalLiabilities() const;         // |Po|, |Pc|  "SUMME PASSIVA"
  Figure netWorth() const;                 // Lo - Ao - Po "AKTIVA - PASSIVA" (the asset page too)
  int64_t changeFromPreviousYear() const;  // closing net worth - opening net worth
  Figure bankBalances() const;             // Lo - P02  "SUMME DER BANKGUTHABEN"

  // The asset statement page's figures where they differ from the window.
  Figure assetPageTotalAssets() const;       // Lo + |Ao|
  Figure assetPageTotalLiabilities() const;  // Po, Pc
};

Balance computeBalance(const data::Entries& journal, const data::PlanLookup& plan);
// Throws Error (Overflow) unless every sum of the journal's amounts, with any signs, fits in 64
// bits; the forms and the export sum by sections of their own after this check.
void requireSummable(const data::Entries& journal);
// Reads the journal and the plan (engine errors reach the caller).
Balance computeBalance(const std::string& journalPath, const std::string& planPath);

// A group row's figures: liquid O(g), C(g); the others |O(g)|, |C(g)| in the window, while the
// asset page shows other assets as -O(g), -C(g) (AUSGABE - EINNAHME).
Figure windowFigure(AccountKind kind, const BalanceGroup& group);
Figure assetPageFigure(AccountKind kind, const BalanceGroup& group);

// One row of the balance window, in order; spacer rows have neither text nor figures.
struct BalanceRow {
  enum class Rule { None, NumberColumns, WholeTable };  // a thin rule below the row
  std::string text;                                     // Windows-1252
  std::optional<int64_t> opening;
  std::optional<int64_t> closing;
  Rule ruleBelow = Rule::None;
  bool bankBalance = false;  // the last row: text bold and red, numbers bold
  bool spacer() const { return text.empty() && !opening && !closing; }
};

std::vector<BalanceRow> balanceWindowRows(const Balance& balance);

}  // namespace statement
