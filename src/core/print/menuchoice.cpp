/*
 * Ties each menu choice to its page kind, its dialogs and its drawing function through one
 * constant table, and moves a choice into the page engine. applyChoice writes the row's page kind
 * and account flag into the engine; later listSpecOf finds a row again from those two fields
 * alone, and drawList calls its drawing function. The adapters ahead of the table give the drawing
 * functions one signature and pass on just the part of ListInput that each one needs.
 */
#include "core/print/menuchoice.h"

#include <algorithm>
#include <stdexcept>

#include "core/print/listrun.h"
#include "core/print/planlist.h"

namespace print {

namespace {

void drawDayJournal(PageEngine& e, const data::PlanLookup&, const data::Entries&, const ListInput& input) {
  // The engine's set-up does not zero the sums for the day journal, so this call must come before
  // anything that may draw a carry-over.
  openingSums(e, input.journal.before);
  e.drawJournalTitle();
  drawJournal(e, input.journal.range);
}

void drawGrouped(PageEngine& e, const data::PlanLookup& plan, const data::Entries& entries,
                 const ListInput& input) {
  drawGroupedListing(e, plan, entries, input.selection);
}

void drawChosenAccounts(PageEngine& e, const data::PlanLookup& plan, const data::Entries&,
                        const ListInput& input) {
  drawCashStatus(e, plan, input.accounts);
}

void drawPlan(PageEngine& e, const data::PlanLookup& plan, const data::Entries&, const ListInput&) {
  drawAccountPlan(e, plan);
}

// The menu's radio buttons from top to bottom. The lists of chosen accounts share the frame of
// "Alle Bewegungen".
constexpr ListSpec kLists[] = {
    {.choice = ListChoice::DayJournal,
     .caption = "Tagesjournal",
     .objectName = "dayJournalRadio",
     .toolName = "journal",
     .pageKind = kDayJournal,
     .journalRange = true,
     .draw = drawDayJournal},
    {.choice = ListChoice::AllMovements,
     .caption = "Alle Bewegungen",
     .objectName = "allMovementsRadio",
     .toolName = "alle",
     .pageKind = kAllMovements,
     .selection = true,
     .draw = drawGrouped},
    {.choice = ListChoice::MainAndSubGroups,
     .caption = "Haupt- und Untergruppen",
     .objectName = "mainAndSubGroupsRadio",
     .toolName = "unter",
     .pageKind = kMainAndSubGroups,
     .selection = true,
     .draw = drawGrouped},
    {.choice = ListChoice::MainGroupsOnly,
     .caption = "Nur Hauptgruppen",
     .objectName = "mainGroupsOnlyRadio",
     .toolName = "haupt",
     .pageKind = kMainGroupsOnly,
     .selection = true,
     .draw = drawGrouped},
    {.choice = ListChoice::AnnualStatement,
     .caption = "Abrechnung - Sorvat",
     .objectName = "annualStatementRadio",
     .toolName = nullptr,  // `kolvtool statement`
     .pageKind = kAnnualStatement,
     .forms = true},
    {.choice = ListChoice::AccountPlan,
     .caption = "Kontenplan",
     .objectName = "accountPlanRadio",
     .toolName = "kontenplan",
     .pageKind = kAccountPlan,
     .draw = drawPlan},
    {.choice = ListChoice::ChosenMainGroups,
     .caption = "Auswahl - Hauptgruppe",
     .objectName = "chosenMainGroupsRadio",
     .toolName = "hauptwahl",
     .pageKind = kAllMovements,
     .selection = true,
     .accounts = AccountChoice::MainGroups,
     .draw = drawChosenAccounts},
    {.choice = ListChoice::CashStatus,
     .caption = "Kassastand",
     .objectName = "cashStatusRadio",
     .toolName = "kassa",
     .pageKind = kAllMovements,
     .selection = true,
     .accounts = AccountChoice::CashAccounts,
     .draw = drawChosenAccounts},
};

}  // namespace

std::span<const ListSpec> lists() { return kLists; }

// The reference points into the constant table, so callers may keep it for the whole run.
const ListSpec& listSpec(ListChoice choice) {
  const auto* found = std::find_if(std::begin(kLists), std::end(kLists),
                                   [&](const ListSpec& l) { return l.choice == choice; });
  if (found == std::end(kLists)) throw std::logic_error("a list choice without its row in the list table");
  return *found;
}

const ListSpec& listSpecOf(const PageEngine& e) {
  // The two lists of chosen accounts draw alike: either serves.
  const auto* found = std::find_if(std::begin(kLists), std::end(kLists), [&](const ListSpec& l) {
    // The page kind alone is ambiguous, since three rows use kAllMovements. With accountListing
    // true the AllMovements row is passed over and the search stops at ChosenMainGroups, even
    // after CashStatus was applied; so do not read the choice or caption back from here.
    return l.pageKind == e.listKind && (l.accounts != AccountChoice::None) == e.accountListing;
  });
  // Reached when the two fields contradict each other, for example kDayJournal with accountListing
  // true.
  if (found == std::end(kLists)) throw std::logic_error("the page engine is set up for no list");
  return *found;
}

// Both lists of chosen accounts set accountListing, but only ChosenMainGroups returns true. The
// row is looked up first, so a choice without a row throws before the engine is changed.
bool applyChoice(PageEngine& e, const MenuChoice& choice) {
  const ListSpec& list = listSpec(choice.kind);
  e.listKind = list.pageKind;
  e.accountListing = list.accounts != AccountChoice::None;
  e.selectionKind = choice.selectionKind;
  e.output = choice.output;
  return list.accounts == AccountChoice::MainGroups;
}

// Paging, line position and columns are left as they are, because the next beginPrinter or
// beginScreen sets them.
void resetListState(PageEngine& e) {
  e.accountListing = false;
  e.listKind = kAllMovements;
  e.selectionKind = kNoSelection;
  e.output = kScreen;
}

}  // namespace print
