#include "core/print/menuchoice.h"

namespace print {

bool applyChoice(PageEngine& e, const MenuChoice& choice) {
  bool byMainGroup = false;
  e.accountListing = 0;
  switch (choice.kind) {
    case ListChoice::DayJournal:
      e.listKind = kDayJournal;
      break;
    case ListChoice::AllMovements:
      e.listKind = kAllMovements;
      break;
    case ListChoice::MainAndSubGroups:
      e.listKind = kMainAndSubGroups;
      break;
    case ListChoice::MainGroupsOnly:
      e.listKind = kMainGroupsOnly;
      break;
    case ListChoice::AnnualStatement:
      e.listKind = kAnnualStatement;
      break;
    case ListChoice::AccountPlan:
      e.listKind = kAccountPlan;
      break;
    case ListChoice::ChosenMainGroups:
      byMainGroup = true;
      e.accountListing = 1;
      break;
    case ListChoice::CashStatus:
      e.accountListing = 1;
      break;
  }
  e.selectionKind = choice.selectionKind;
  e.output = choice.output;
  return byMainGroup;
}

void resetListState(PageEngine& e) {
  e.accountListing = 0;
  e.listKind = kAllMovements;
  e.selectionKind = 0;
  e.output = kScreen;
}

}  // namespace print
