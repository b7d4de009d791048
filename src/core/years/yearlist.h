#pragma once

#include <string>
#include <vector>

#include "core/util/programvalues.h"

namespace years {

// One year file pair as the file-operations window lists it. Texts are Windows-1252.
struct YearLine {
  std::string text;                                       // "2024-01 | PARISH (place) deanery (12 Einträge)"
  std::string year() const { return text.substr(0, 4); }  // characters 1-4
  std::string sequence() const { return text.substr(5, 2); }  // characters 6-7
};

// The year line of a journal file name, its plan's header texts and the journal's row count.
std::string yearLineText(const std::string& journalName, const std::string& parish, const std::string& place,
                         const std::string& deanery, unsigned entries);

// Every pair kr*.dbf / kw*.dbf of the data folder except the templates, newest first
// (descending text order). The plan's index is rebuilt for every listed pair, the journal's
// when it fails to open. Throws the engine's errors (Locked when another process holds a table);
// a journal whose index cannot be repaired ends the listing with its error.
std::vector<YearLine> buildYearList(const util::ProgramValues& values);

// The sequence number for a new pair of year: 1 + the highest of every kr/kw file of that year
// in the data folder, listed or not (a journal without its plan still holds its number).
int nextSequence(const std::string& dataFolder, const std::string& year);

}  // namespace years
