/*
 * Chooses the list function from the engine's state and then ends the output. The order of the
 * tests matters: `kassenwahl` wins over the day journal and the grouped listings, but not over the
 * chart of accounts or the annual statement.
 */
#include "print/listrun.h"

#include "print/planlist.h"

namespace print {

void drawList(PageEngine& e, const PlanLookup& plan, const Entries& entries, const ListInput& input) {
  if (e.listenart == kKontenplan) {
    kontenplan(e, plan);
  } else if (e.listenart == kAbrechnung) {
    // The annual statement draws itself after the set-up.
  } else if (e.kassenwahl == 1) {
    kontoauswahl(e, plan, input.accounts);
  } else if (e.listenart == kTagesjournal) {
    // The carried sums must be ready first, since `journal` prints them under its column heads.
    openingSums(e, input.journal.before);
    e.drucktitel();
    journal(e, input.journal.range);
  } else {
    gesamtausdruck(e, plan, entries, input.selection);
  }
  if (e.printing())
    e.endPrinted();
  else
    e.surface().clear();
}

}  // namespace print
