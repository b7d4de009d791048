#pragma once

#include <optional>

#include "core/data/yeardata.h"
#include "core/print/pageengine.h"
#include "dbase/date.h"

namespace print {

// What the account selection hands to the cash status and the main-group listing.
struct AccountQuery {
  data::Entries rows;  // ordered by CODD (cash status) or COD (main groups), then date
  bool byMainGroup = false;
  bool withDetails = false;
  std::optional<dbase::Date> startDate;  // with a date selection: earlier entries are carried over
};

// The page head, then the cash status or, for main groups, the main-group listing.
void drawCashStatus(PageEngine& e, const data::PlanLookup& plan, const AccountQuery& query);
void drawMainGroupListing(PageEngine& e, const data::PlanLookup& plan, const AccountQuery& query);

}  // namespace print
