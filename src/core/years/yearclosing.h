#pragma once

// Year closing and carry-forward: the closing balance of every cash, other-asset and liability
// account of a source year becomes one opening entry (EROEFFNUNG 2) of a target year.
//   mode 0  closeYearAndOpenNext   the chosen year into a new pair of the following year
//   mode 1  updateCarryForward     into the chosen year, from the year its opening entries name
//   mode 2  carryIntoYear          from a chosen year into another chosen year
// A run reads everything and computes every entry before it changes a file. Modes 1 and 2 copy
// the target pair into a backup folder first; a run that fails half way puts the target back as
// it was (mode 0 removes the new pair) and says so. Messages go through the prompter given.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/data/yeardata.h"
#include "core/util/programvalues.h"
#include "core/util/prompter.h"
#include "core/years/backupkeeper.h"
#include "core/years/yearlist.h"

namespace years {

enum class CarryMode { CloseYear = 0, UpdateExisting = 1, IntoExisting = 2 };

// "Übertrag:" + YYYY + "/" + NN + " - " + account text, cut to the 63 characters of TEXT.
std::string carryText(std::string_view sourceYear, std::string_view sourceSequence,
                      std::string_view accountText);

// The source journal an opening entry's text names: "kr" + characters 10-13 + characters 15-16
// + ".dbf". nameFromText gives it as the text has it (for the message); sourceJournalNamedIn
// only when those are six digits, so that text typed by hand never reaches a path.
std::string nameFromText(std::string_view text);
std::optional<std::string> sourceJournalNamedIn(std::string_view text);

// The opening entries of the target year, not yet numbered (NUMMER 0), in the order they are
// written: cash accounts by CODD, other assets by COD, liabilities by COD; one per account whose
// closing net (EINNAHME - AUSGABE over all its entries) is not exactly zero.
data::Entries carryForwardEntries(const data::Entries& sourceJournal, const data::PlanLookup& sourcePlan,
                                   std::string_view sourceYear, std::string_view sourceSequence,
                                   int targetYear);

// The entry-number search: each entry gets the smallest number above the previous one (the
// first: from 1) that none of the used numbers carries, so gaps are filled first.
void numberEntries(data::Entries& entries, std::vector<int64_t> usedNumbers);

// Everything a run needs, read and computed; nothing written yet.
struct CarryPlan {
  CarryMode mode = CarryMode::CloseYear;
  util::ProgramValues values;  // the data folder
  std::string sourceJournal;   // file names in the data folder, as found on disk
  std::string sourcePlan;
  std::string targetJournal;  // modes 1 and 2
  std::string targetLabel;    // "YYYY-NN" of the target (mode 0: the new year only)
  int targetYear = 0;
  data::Entries entries;  // unnumbered, in the order written
};

struct CarryResult {
  enum class Outcome {
    Done,
    Refused,          // a message said why; nothing changed
    Failed,           // failed while writing; the target is as it was (the message says so)
    TemplateMissing,  // mode 0: a template is missing; the caller ends the program like a new year
  };
  Outcome outcome = Outcome::Refused;
  std::string targetJournal;  // the journal that received the entries (mode 0: the new one)
  std::string backupFolder;   // modes 1 and 2: where the target pair was copied first
  size_t entriesWritten = 0;
};

// Reading and computing; a refusal shows its message and gives nullopt.
std::optional<CarryPlan> planYearClosing(const util::ProgramValues& values, const YearLine& source,
                                         util::Prompter& prompter);
std::optional<CarryPlan> planCarryUpdate(const util::ProgramValues& values, const YearLine& target,
                                         const std::string& sourceJournal, util::Prompter& prompter);
std::optional<CarryPlan> planCarryInto(const util::ProgramValues& values, const YearLine& source,
                                       const YearLine& target, util::Prompter& prompter);
// Writing: mode 0 creates the pair, copies the source plan into it and appends; modes 1 and 2
// back the target up, delete its opening entries (EROEFFNUNG 2) and append.
CarryResult applyCarryPlan(const CarryPlan& plan, util::Prompter& prompter);

// The three runs, each planning and then applying.
CarryResult closeYearAndOpenNext(const util::ProgramValues& values, const YearLine& source,
                                 util::Prompter& prompter);
CarryResult updateCarryForward(const util::ProgramValues& values, const YearLine& target,
                               const std::string& sourceJournal, util::Prompter& prompter);
CarryResult carryIntoYear(const util::ProgramValues& values, const YearLine& source, const YearLine& target,
                          util::Prompter& prompter);

// The check behind "OK" of the update panel: does the chosen year hold opening entries (EROEFFNUNG
// 2), and can the year their text names be read?
struct UpdateCheck {
  enum class Result {
    UpdateFromSource,  // mode 1 with sourceJournal
    ChooseSource,      // no opening entries: mode 2, the user picks source and target
    SourceMissing,     // "Kann das Jahr ... nicht finden" was shown
    Failed,            // the chosen journal could not be read; the error was shown
  };
  Result result = Result::Failed;
  std::string sourceJournal;  // the file found (UpdateFromSource) or the name in the message
};
UpdateCheck checkCarryForward(const util::ProgramValues& values, const YearLine& target,
                              util::Prompter& prompter);

}  // namespace years
