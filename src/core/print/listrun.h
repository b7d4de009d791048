#pragma once

#include "core/data/yeardata.h"
#include "core/print/cashstatus.h"
#include "core/print/groupedlist.h"
#include "core/print/journallist.h"
#include "core/print/pageengine.h"

namespace print {

// What the menu and its dialogs prepared for the list to be drawn.
struct ListInput {
  JournalData journal;    // the day journal
  AccountQuery accounts;  // the cash status and the main-group listing
  Selection selection;    // grouped listings with a text or date selection
};

// Draws the list the engine was set up for (its row in the list table, menuchoice.h) on the
// output just opened by `beginPrinter` or `beginScreen`, then ends it: the last page number and
// the end of the document on paper, an empty page on the screen.
void drawList(PageEngine& e, const data::PlanLookup& plan, const data::Entries& entries, const ListInput& input);

}  // namespace print
