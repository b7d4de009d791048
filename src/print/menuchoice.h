#pragma once

#include "print/pageengine.h"

namespace print {

// The eight kinds of the group "Art des Ausdruckes".
enum class ListChoice {
  Tagesjournal,
  AlleBewegungen,
  HauptUndUntergruppen,
  NurHauptgruppen,
  Abrechnung,
  Kontenplan,
  AuswahlHauptgruppe,
  Kassastand,
};

// The menu's choices: kind, "Auswahl" (0 none, 1 text, 2 date), output (0 screen, 1 printer).
struct MenuChoice {
  ListChoice kind = ListChoice::AlleBewegungen;
  int auswahlart = 0;
  int ausgabeart = kBildschirm;
};

// Reads the choices into the engine (start step 1); returns `Hauptgruppenwahl`.
int applyChoice(PageEngine& e, const MenuChoice& choice);
// The menu reset after every list (`FormActivate`): kinds, selection and output to their defaults.
void resetMenu(PageEngine& e);

}  // namespace print
