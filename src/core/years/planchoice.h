#pragma once

// The account plan choice ("Auswahl für Kontenpläne"): the open year's account plan is replaced
// by a copy of the plan of another year of the data folder or of the standard plan (the template
// kw000000.dbf); the parish header of the open year stays as it was.

#include <string>
#include <vector>

#include "core/util/programvalues.h"
#include "core/years/yearlist.h"

namespace years {

// "0000-00 | Standard-Kontenplan": the template's line.
std::string standardPlanLine();

// The lines offered: every listed year except the open one (Hauptdatei), newest first, then the
// standard plan. A year whose plan is missing is not offered (the year list skips it too).
// Throws the engine's errors.
std::vector<YearLine> planChoiceLines(const util::ProgramValues& values);

// Replaces the open year's plan by a copy of the plan of the year in line (characters 1-4 and
// 6-7), writes the open year's header texts into the copy's header record and adds the tags cod
// and k. The plan is copied to the automatic backups first; the new plan is written beside the
// old one and put in place as a whole, so a failure leaves the old plan and throws with a message
// saying so. Returns the backup folder.
std::string copyChosenPlan(const util::ProgramValues& values, const YearLine& line);

}  // namespace years
