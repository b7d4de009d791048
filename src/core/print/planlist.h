#pragma once

#include "core/data/yeardata.h"
#include "core/print/pageengine.h"

namespace print {

// The account plan listing ("Kontenplan") after the output is open: head, then every kind
// with its main groups and their indented accounts.
void drawAccountPlan(PageEngine& e, const data::PlanLookup& plan);

}  // namespace print
