#pragma once

#include <QString>
#include <optional>

#include "dbase/date.h"
#include "print/pageengine.h"
#include "print/yeardata.h"

namespace print {

// A text or date selection of the print menu, as values.
struct Selection {
  QString text;                     // `Auswahlart` 1: TEXT in capitals contains it in capitals
  std::optional<dbase::Date> from;  // `Auswahlart` 2: DATUM from ... to, inclusive
  std::optional<dbase::Date> to;
};

// Does the entry pass the selection in force (`auswahlart` 0, 1 or 2)?
bool passes(const data::JournalEntry& entry, int auswahlart, const Selection& selection);

// The grouped account listing (`gesamtausdruck`) for `Listenart` 0, 1 and 2.
void gesamtausdruck(PageEngine& e, const PlanLookup& plan, const Entries& journal,
                    const Selection& selection);

}  // namespace print
