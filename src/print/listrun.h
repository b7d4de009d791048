#pragma once

#include "print/cashstatus.h"
#include "print/groupedlist.h"
#include "print/journallist.h"
#include "print/pageengine.h"
#include "print/yeardata.h"

namespace print {

// What the menu and its dialogs prepared for the list to be drawn.
struct ListInput {
  JournalData journal;    // the day journal
  AccountQuery accounts;  // the cash status and the main-group listing
  Selection selection;    // grouped listings with a text or date selection
};

// Draws the list that `listKind` and `accountListing` name on the output just opened by
// `beginPrinter` or `beginScreen`, then ends it: the last page number and the end of the
// document on paper, an empty page on the screen.
void drawList(PageEngine& e, const PlanLookup& plan, const Entries& entries, const ListInput& input);

}  // namespace print
