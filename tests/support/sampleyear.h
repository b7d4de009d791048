#pragma once

#include <string>
#include <vector>

#include "core/data/plantable.h"
#include "core/data/yeardata.h"

namespace print {

// A parish year made up for screenshots and benchmarks: a compact plan over every kind of
// account and a journal with opening entries, income, expenses, transfers between cash
// accounts, loans and securities.
std::vector<data::PlanRecord> samplePlan(const std::string& parish = "St. Michael",
                                         const std::string& place = "Lana");
data::Entries sampleJournal(int count, int year, unsigned seed = 1);

// Writes the pair kr<year>01.dbf / kw<year>01.dbf into folder (with trailing '/'), replacing them.
void writeSampleYear(const std::string& folder, int year, int count, unsigned seed = 1);

}  // namespace print
