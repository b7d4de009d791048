#pragma once

#include <optional>

#include "dbase/date.h"
#include "print/pageengine.h"
#include "print/yeardata.h"

namespace print {

// What `TFilterauswahl` hands to the cash status and the main-group listing.
struct AccountQuery {
  Entries rows;  // ordered by CODD (cash status) or COD (main groups), then date
  bool hauptgruppenwahl = false;
  bool detailansicht = false;
  std::optional<dbase::Date> startdatum;  // with a date selection: earlier entries are carried over
};

// The cash status, or the main-group listing (`kontoauswahl_konto`) for main groups.
void kontoauswahl(PageEngine& e, const PlanLookup& plan, const AccountQuery& query);
void kontoauswahl_konto(PageEngine& e, const PlanLookup& plan, const AccountQuery& query);

}  // namespace print
