/*
 * Opens a year's journal and plan for the main window, or rebuilds their indexes and opens them
 * again. openYear checks each table exclusively, counts the entries, does the plan upkeep, and
 * then opens the shared views. Both paths close the views first, because the work on the files
 * must not meet the program's own open tables, and both leave them closed when a file is missing.
 */
#include "core/journal/yearopening.h"

#include <unistd.h>

#include "core/data/grouptexts.h"
#include "core/data/indexrebuild.h"
#include "core/data/standardplanalignment.h"
#include "core/data/plantable.h"
#include "core/data/yearfiles.h"
#include "core/util/error.h"
#include "dbase/paths.h"

namespace app {

namespace {

std::string pathOf(const util::ProgramValues& values, const std::string& name) {
  return dbase::resolveCaseInsensitive(values.dataFolder, name);
}

// Opens the table exclusively and checks its index against the rows, so that no walk of the
// grid, a list or a search can meet a damaged index later; a failure other than another process
// holding it rebuilds the index. False when the file is missing.
bool checkIndex(const util::ProgramValues& values, data::TableKind kind, const std::string& name) {
  try {
    // The table is held by a temporary that ends with the condition, so this exclusive hold is
    // gone before a rebuild or a later open. A check that reports anything falls through to the
    // rebuild.
    if (dbase::Table::open(pathOf(values, name), dbase::OpenMode::Exclusive)->check().empty()) return true;
  } catch (const dbase::Error& e) {
    // A table in use by another process must not be rebuilt, so this error goes on to the caller.
    if (e.code() == dbase::ErrorCode::Locked) throw;
  }
  return data::rebuildYearIndex(kind, values.dataFolder, name) == data::IndexRebuild::Done;
}

YearOpening missing(const std::string& name) { return {YearOpening::Result::FileMissing, name}; }

}  // namespace

void enterDataFolder(const util::ProgramValues& values) {
  // Trailing slashes are dropped, but a lone "/" stays as it is.
  std::string dir = values.dataFolder;
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  if (::chdir(dir.c_str()) != 0)
    throw util::Error(util::ErrorCode::Io,
                      "E/A-Fehler: Der Datenordner \"" + dir + "\" ist nicht erreichbar.");
}

bool journalExists(const util::ProgramValues& values) {
  return !values.journalFile.empty() && dbase::fileExists(pathOf(values, values.journalFile));
}

std::string titleLine(const std::string& parish, const std::string& place, const std::string& planFile) {
  return "KOLVAN: " + parish + " (" + place + ") - " + std::string(data::yearOf(planFile)) + "/" +
         std::string(data::sequenceOf(planFile));
}

YearOpening openYear(util::ProgramValues& values, JournalViews& views) {
  views.closeAll();
  if (!checkIndex(values, data::TableKind::Journal, values.journalFile)) return missing(values.journalFile);
  {
    auto journal = dbase::Table::open(pathOf(values, values.journalFile), dbase::OpenMode::Shared);
    values.entryCountText = std::to_string(journal->liveCount());
  }
  if (!checkIndex(values, data::TableKind::Plan, values.planFile)) return missing(values.planFile);
  const std::string planPath = pathOf(values, values.planFile);
  // Both steps work on the file by its path and come before openPlan, so the title is read from
  // the plan as they leave it.
  data::restoreGroupTexts(planPath);
  data::alignWithStandardPlan(planPath);

  views.openPlan(planPath);
  dbase::View& plan = views.planByAccount();
  std::string parish, place;
  // The first record in code order supplies parish and place; with an empty plan both stay empty.
  // This comes before openJournal, since a linked plan view would follow the journal entry
  // instead.
  if (plan.first()) {
    const data::PlanRecord header = data::readPlanRecord(plan.current());
    parish = header.text;
    place = header.texth;
  }
  values.titleLine = titleLine(parish, place, values.planFile);

  views.openJournal(pathOf(values, values.journalFile));
  views.journal().first();
  return {};
}

// Leaves the entry count and the title line in values as they were.
YearOpening reorganise(util::ProgramValues& values, JournalViews& views) {
  views.closeAll();
  if (data::rebuildYearIndex(data::TableKind::Journal, values.dataFolder, values.journalFile) !=
      data::IndexRebuild::Done)
    return missing(values.journalFile);
  if (data::rebuildYearIndex(data::TableKind::Plan, values.dataFolder, values.planFile) !=
      data::IndexRebuild::Done)
    return missing(values.planFile);
  views.openJournal(pathOf(values, values.journalFile));
  views.openPlan(pathOf(values, values.planFile));
  views.journal().first();
  return {};
}

}  // namespace app
