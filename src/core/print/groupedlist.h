#pragma once

#include <QString>
#include <optional>

#include "core/data/yeardata.h"
#include "core/print/pageengine.h"
#include "dbase/date.h"

namespace print {

// A text or date selection of the print menu, as values.
struct Selection {
  QString text;                     // text selection: TEXT in capitals contains it in capitals
  std::optional<dbase::Date> from;  // date selection: DATUM from ... to, inclusive
  std::optional<dbase::Date> to;
};

// Does the entry pass the selection in force (0 none, 1 text, 2 date)?
bool passesSelection(const data::JournalEntry& entry, int selectionKind, const Selection& selection);

// The grouped account listing: all movements, main and sub groups, or main groups only.
void drawGroupedListing(PageEngine& e, const data::PlanLookup& plan, const data::Entries& journal,
                        const Selection& selection);

}  // namespace print
