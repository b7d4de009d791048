#pragma once

#include "print/pageengine.h"
#include "print/yeardata.h"

namespace print {

// The account plan listing ("Kontenplan") after the output is open: head, then every kind
// with its main groups and their indented accounts.
void drawAccountPlan(PageEngine& e, const PlanLookup& plan);

}  // namespace print
