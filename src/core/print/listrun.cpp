/*
 * Draws the list whose table row matches the engine's state, then closes the document or clears
 * the screen.
 */
#include "core/print/listrun.h"

#include "core/print/menuchoice.h"

namespace print {

void drawList(PageEngine& e, const data::PlanLookup& plan, const data::Entries& entries, const ListInput& input) {
  const ListSpec& list = listSpecOf(e);
  if (list.draw) list.draw(e, plan, entries, input);
  if (e.printing())
    e.endPrinted();
  else
    e.surface().clear();
}

}  // namespace print
