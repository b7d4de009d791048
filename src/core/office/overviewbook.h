#pragma once

// The overview as the office receives it: a workbook with a sheet per year (named by the year)
// and the findings on "Befunde", and the same as a printed list through the page engine.

#include "core/office/overview.h"
#include "core/print/pageengine.h"
#include "core/statement/workbook.h"

namespace office {

inline constexpr const char* kFindingsSheet = "Befunde";

// Texts and amounts do not depend on the user's locale: the office reads them in German.
statement::Workbook overviewWorkbook(const Overview& overview);

// Draws every year's rows, each year from a new sheet, then the findings, on printed output that
// `e` has begun (list kind: the annual statement's, so no list head repeats at a page break).
void drawOverview(print::PageEngine& e, const Overview& overview);

}  // namespace office
