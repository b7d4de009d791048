/*
 * Translates the menu's choice into the numeric state the page engine works with, and puts that
 * state back to its defaults.
 */
#include "print/menuchoice.h"

namespace print {

int applyChoice(PageEngine& e, const MenuChoice& choice) {
  int hauptgruppenwahl = 0;
  // Cleared first, so that a cash status printed earlier doesn't turn the next list into an
  // account listing.
  e.kassenwahl = 0;
  switch (choice.kind) {
    case ListChoice::Tagesjournal:
      e.listenart = kTagesjournal;
      break;
    case ListChoice::AlleBewegungen:
      e.listenart = kAlleBewegungen;
      break;
    case ListChoice::HauptUndUntergruppen:
      e.listenart = kHauptUndUntergruppen;
      break;
    case ListChoice::NurHauptgruppen:
      e.listenart = kNurHauptgruppen;
      break;
    case ListChoice::Abrechnung:
      e.listenart = kAbrechnung;
      break;
    case ListChoice::Kontenplan:
      e.listenart = kKontenplan;
      break;
    // This kind and `Kassastand` leave `listenart` as it was; after `resetMenu` that is
    // `kAlleBewegungen`.
    case ListChoice::AuswahlHauptgruppe:
      hauptgruppenwahl = 1;
      e.kassenwahl = 1;
      break;
    case ListChoice::Kassastand:
      e.kassenwahl = 1;
      break;
  }
  e.auswahlart = choice.auswahlart;
  e.ausgabeart = choice.ausgabeart;
  return hauptgruppenwahl;
}

void resetMenu(PageEngine& e) {
  e.kassenwahl = 0;
  e.listenart = kAlleBewegungen;
  e.auswahlart = 0;
  e.ausgabeart = kBildschirm;
}

}  // namespace print
