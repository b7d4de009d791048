#pragma once

#include <string>

#include "core/journal/journalviews.h"
#include "core/util/programvalues.h"

namespace app {

// The part of the main window's activation that opens the year named by Hauptdatei and
// Kontodatei: index check and rebuild, plan upkeep, entry count and title line.
struct YearOpening {
  enum class Result {
    Opened,
    FileMissing,  // the rebuild found a table file missing; the program ends with its message
  };
  Result result = Result::Opened;
  std::string missingFile;  // Hauptdatei or Kontodatei
};

// Makes the data folder the current directory; throws util::Error when it cannot.
void enterDataFolder(const util::ProgramValues& values);
bool journalExists(const util::ProgramValues& values);

// Steps 8 to 13: leaves the journal view and both plan views open (shared), the journal on its first entry.
// A table that another process holds throws the engine's Locked error.
YearOpening openYear(util::ProgramValues& values, JournalViews& views);

// "KOLVAN: " + parish + " (" + place + ") - " + year + "/" + sequence number.
std::string titleLine(const std::string& parish, const std::string& place, const std::string& planFile);

// The reorganisation: both indexes rebuilt, the views opened again.
YearOpening reorganise(util::ProgramValues& values, JournalViews& views);

}  // namespace app
