#pragma once

#include <QString>
#include <string>
#include <string_view>

#include "core/data/journaltable.h"
#include "core/data/yeardata.h"
#include "core/print/pageengine.h"

namespace print {

// The line operations the lists share. Each asks `ensureRoom` first and draws nothing when the
// screen list was aborted.

// Page head of the account listings: the title line and the date and time of printing.
void drawListingHead(PageEngine& e);
// Main-group head for a four-character code (" E01").
void drawMainGroupHead(PageEngine& e, const data::PlanLookup& plan, std::string_view code);
// Sub-group head for a six-character code, named by the plan.
void drawSubGroupHead(PageEngine& e, const data::PlanLookup& plan, std::string_view code);
// Head of the account being listed (cash status, main-group listing): the linked record's text.
void drawAccountHead(PageEngine& e, std::string_view groupCode, const std::string& linkedText);
// Sum lines of a sub group and of a main group (named by its text).
void drawSubGroupSum(PageEngine& e);
void drawMainGroupSum(PageEngine& e, const QString& mainText);
// The carry-over row "ÜBERTRAG" with the sub-group sums, in the cash status.
void drawCarryOverRow(PageEngine& e);

// Entry row; `drawExchangedEntryRow` exchanges the two amount columns.
void drawEntryRow(PageEngine& e, const data::JournalEntry& entry);
void drawExchangedEntryRow(PageEngine& e, const data::JournalEntry& entry);
// Total line "TOTAL: " with the total sum.
void drawTotalLine(PageEngine& e);

}  // namespace print
