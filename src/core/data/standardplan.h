#pragma once

// The standard account plans ship as text (resources/plans/standard-de.tsv and standard-it.tsv):
// UTF-8, tab-separated, a first line naming the plan fields, then one plan record per line in
// code order. From them the build writes the templates kr000000.dbf and kw000000.dbf.

#include <string>
#include <vector>

#include "core/data/plantable.h"

namespace data {

// Texts come back as Windows-1252; a malformed file throws data::Error (BadPlanText).
std::vector<PlanRecord> readPlanText(const std::string& path);

// New tables (an existing file is an error) with their production index.
void createPlanTable(const std::string& dbfPath, const std::vector<PlanRecord>& rows);  // tags cod, k
void createJournalTable(const std::string& dbfPath);  // empty; tags cod, codd, datum, nummer

// Writes kr000000.dbf/.mdx and kw000000.dbf/.mdx (the plan read from planTextPath) into folder,
// replacing older ones. The files are made in a scratch folder beside them and then renamed into place.
void writeTemplates(const std::string& planTextPath, const std::string& folder);

}  // namespace data
