#include "core/journal/yearopening.h"

#include <unistd.h>

#include "core/data/gruppentexte.h"
#include "core/data/indexrebuild.h"
#include "core/data/kontrollekonto.h"
#include "core/data/plantable.h"
#include "core/data/yearfiles.h"
#include "core/util/error.h"
#include "dbase/paths.h"

namespace app {

namespace {

std::string pathOf(const util::ProgramValues& values, const std::string& name) {
  return dbase::resolveCaseInsensitive(values.datenpfad, name);
}

// Opens the table exclusively and checks its index against the rows, so that no walk of the
// grid, a list or a search can meet a damaged index later; a failure other than another process
// holding it rebuilds the index. False when the file is missing.
bool checkIndex(const util::ProgramValues& values, data::TableKind kind, const std::string& name) {
  try {
    if (dbase::Table::open(pathOf(values, name), dbase::OpenMode::Exclusive)->check().empty()) return true;
  } catch (const dbase::Error& e) {
    if (e.code() == dbase::ErrorCode::Locked) throw;
  }
  return data::indexaufbau(kind, values.datenpfad, name) == data::IndexRebuild::Done;
}

YearOpening missing(const std::string& name) { return {YearOpening::Result::FileMissing, name}; }

}  // namespace

void enterDataFolder(const util::ProgramValues& values) {
  std::string dir = values.datenpfad;
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  if (::chdir(dir.c_str()) != 0)
    throw util::Error(util::ErrorCode::Io,
                      "E/A-Fehler: Der Datenordner \"" + dir + "\" ist nicht erreichbar.");
}

bool journalExists(const util::ProgramValues& values) {
  return !values.hauptdatei.empty() && dbase::fileExists(pathOf(values, values.hauptdatei));
}

std::string titelzeile(const std::string& parish, const std::string& place, const std::string& kontodatei) {
  return "KOLVAN: " + parish + " (" + place + ") - " + std::string(data::yearOf(kontodatei)) + "/" +
         std::string(data::sequenceOf(kontodatei));
}

YearOpening openYear(util::ProgramValues& values, JournalViews& views) {
  views.closeAll();
  if (!checkIndex(values, data::TableKind::Journal, values.hauptdatei)) return missing(values.hauptdatei);
  {
    auto journal = dbase::Table::open(pathOf(values, values.hauptdatei), dbase::OpenMode::Shared);
    values.eintraege = std::to_string(journal->liveCount());
  }
  if (!checkIndex(values, data::TableKind::Plan, values.kontodatei)) return missing(values.kontodatei);
  const std::string planPath = pathOf(values, values.kontodatei);
  data::gruppentexte(planPath);
  data::kontrollekonto(planPath);

  views.openPlan(planPath);
  dbase::View& plan = views.planByAccount();
  std::string parish, place;
  if (plan.first()) {
    const data::PlanRecord header = data::readPlanRecord(plan.current());
    parish = header.text;
    place = header.texth;
  }
  values.titelzeile = titelzeile(parish, place, values.kontodatei);

  views.openJournal(pathOf(values, values.hauptdatei));
  views.journal().first();
  return {};
}

YearOpening reorganise(util::ProgramValues& values, JournalViews& views) {
  views.closeAll();
  if (data::indexaufbau(data::TableKind::Journal, values.datenpfad, values.hauptdatei) !=
      data::IndexRebuild::Done)
    return missing(values.hauptdatei);
  if (data::indexaufbau(data::TableKind::Plan, values.datenpfad, values.kontodatei) !=
      data::IndexRebuild::Done)
    return missing(values.kontodatei);
  views.openJournal(pathOf(values, values.hauptdatei));
  views.openPlan(pathOf(values, values.kontodatei));
  views.journal().first();
  return {};
}

}  // namespace app
