#pragma once

// `alignWithStandardPlan`: brings an account plan in line with the standard plan: cleans non-breaking
// spaces, repairs the mis-coded mass stipends record, adds the deposit-refund and clearing
// accounts a plan may lack, moves maintenance and restoration once, and rewrites the fixed
// standard texts, all in the plan's own language (German or Italian). A second run changes nothing.

#include <memory>
#include <string>

#include "core/data/standardtexts.h"
#include "dbase/table.h"

namespace data {

// On an account plan that this process holds exclusively, with no view open. Returns the
// language it recognised. Engine failures are not caught.
PlanLanguage alignWithStandardPlan(const std::shared_ptr<dbase::Table>& plan);
// Opens the plan file exclusively for the run.
PlanLanguage alignWithStandardPlan(const std::string& planPath);

}  // namespace data
