#include "core/print/listrun.h"

#include "core/print/planlist.h"

namespace print {

void drawList(PageEngine& e, const data::PlanLookup& plan, const data::Entries& entries, const ListInput& input) {
  if (e.listKind == kAccountPlan) {
    drawAccountPlan(e, plan);
  } else if (e.listKind == kAnnualStatement) {
    // The annual statement draws itself after the set-up.
  } else if (e.accountListing == 1) {
    drawCashStatus(e, plan, input.accounts);
  } else if (e.listKind == kDayJournal) {
    openingSums(e, input.journal.before);
    e.drawJournalTitle();
    drawJournal(e, input.journal.range);
  } else {
    drawGroupedListing(e, plan, entries, input.selection);
  }
  if (e.printing())
    e.endPrinted();
  else
    e.surface().clear();
}

}  // namespace print
