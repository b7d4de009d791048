#pragma once

// The texts the plan upkeep writes, in the language of the plan (German or Italian).
// All Windows-1252 bytes.

#include <string_view>

namespace data {

enum class PlanLanguage { German, Italian };

// The TEXT of " A0101" in an Italian plan; the language is recognised by it (exact match).
inline constexpr std::string_view kItalianMarkerText = "Contributo sostentamento Clero";
PlanLanguage planLanguageOf(std::string_view secondRecordText);

struct StandardTexts {
  std::string_view clearingIncome;
  std::string_view clearingExpense;
  std::string_view expenseKind;
  std::string_view incomeKind;
  std::string_view massStipends;
  std::string_view maintenanceMoved;
  std::string_view maintenance;
  std::string_view restorationMoved;
  std::string_view restoration;
  std::string_view extraordinaryExpenses;
  std::string_view municipalContributions;
  std::string_view variousRegularIncome;
  std::string_view bankContributions;
  std::string_view communication;
  std::string_view rectoryCosts;
  std::string_view churchCosts;
  std::string_view parishHallCosts;
  std::string_view liturgicalDonations;
  std::string_view depositRefunds;
};

const StandardTexts& standardTexts(PlanLanguage language);

}  // namespace data
