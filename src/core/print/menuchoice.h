#pragma once

#include <span>

#include "core/data/yeardata.h"
#include "core/print/pageengine.h"

namespace print {

struct ListInput;

// The kinds of the group "Art des Ausdruckes", in the order of the menu.
enum class ListChoice {
  DayJournal,        // "Tagesjournal"
  AllMovements,      // "Alle Bewegungen"
  MainAndSubGroups,  // "Haupt- und Untergruppen"
  MainGroupsOnly,    // "Nur Hauptgruppen"
  AnnualStatement,   // "Abrechnung - Sorvat"
  AccountPlan,       // "Kontenplan"
  ChosenMainGroups,  // "Auswahl - Hauptgruppe"
  CashStatus,        // "Kassastand"
};

// What the account selection dialog offers before a list of chosen accounts.
enum class AccountChoice { None, CashAccounts, MainGroups };

// Draws a list's lines on the output just opened; the list run ends the output afterwards.
using DrawFunction = void (*)(PageEngine& e, const data::PlanLookup& plan, const data::Entries& entries,
                              const ListInput& input);

// One kind of list: all that the print window, the list run and `kolvtool list` know of it.
// Adding a list is adding its ListChoice, its row in menuchoice.cpp and its drawing file.
struct ListSpec {
  ListChoice choice;
  const char* caption;     // its radio button; also its line in `kolvtool --help`
  const char* objectName;  // of the radio button
  const char* toolName;    // `kolvtool list --kind NAME`; nullptr when the tool does not print it
  ListKind pageKind;       // how the page engine frames its lines
  // What the menu asks before the list is drawn:
  bool journalRange = false;                     // the journal's range dialog (numbers or dates)
  bool selection = false;                        // "Textauswahl" and "Datumauswahl" apply
  AccountChoice accounts = AccountChoice::None;  // the account selection dialog
  bool forms = false;                            // the statement box; its forms draw themselves
  DrawFunction draw = nullptr;                   // nullptr for the forms
};

// Every list, in the order of the menu.
std::span<const ListSpec> lists();
const ListSpec& listSpec(ListChoice choice);
// The list the engine was set up for by applyChoice (or by hand: its page kind and whether it
// lists chosen accounts). Throws std::logic_error for a state no list has.
const ListSpec& listSpecOf(const PageEngine& e);

// The menu's choices: kind, "Auswahl" and output.
struct MenuChoice {
  ListChoice kind = ListChoice::AllMovements;
  SelectionKind selectionKind = kNoSelection;
  Output output = kScreen;
};

// Reads the choices into the engine; true when the main groups are to be chosen.
bool applyChoice(PageEngine& e, const MenuChoice& choice);
// The engine's menu state after every list: kind, selection and output at their defaults.
void resetListState(PageEngine& e);

}  // namespace print
