#pragma once

#include "core/print/pageengine.h"

namespace print {

// The eight kinds of the group "Art des Ausdruckes".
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

// The menu's choices: kind, "Auswahl" (0 none, 1 text, 2 date), output (0 screen, 1 printer).
struct MenuChoice {
  ListChoice kind = ListChoice::AllMovements;
  int selectionKind = 0;
  int output = kScreen;
};

// Reads the choices into the engine; true when the main groups are to be chosen.
bool applyChoice(PageEngine& e, const MenuChoice& choice);
// The engine's menu state after every list: kind, selection and output at their defaults.
void resetListState(PageEngine& e);

}  // namespace print
