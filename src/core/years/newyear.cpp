/*
 * Creates the journal and plan of a new year from the folder's templates, edits the header texts
 * of an existing plan, and points the program values at a year taken from the list. createYear has
 * nextYearNames check the year, settle the names and rebuild the template indexes before it stages
 * both tables in one FolderChange. Nothing appears under a final name until the commit.
 * HeaderEditor and openListedYear work on tables that already exist and take no part in that
 * change.
 */
#include "core/years/newyear.h"

#include <QDate>
#include <algorithm>

#include "core/data/accountcode.h"
#include "core/data/datetext.h"
#include "core/data/indexrebuild.h"
#include "core/data/journaltable.h"
#include "core/data/plantable.h"
#include "core/data/tablefields.h"
#include "core/data/yearfiles.h"
#include "core/years/error.h"
#include "core/years/folderchange.h"
#include "dbase/paths.h"

namespace years {

bool isYearText(const std::string& text) {
  return text.size() == 4 &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::optional<NewYear> nextYearNames(const util::ProgramValues& values, const std::string& year,
                                     std::string* missing) {
  if (!isYearText(year))
    throw Error(ErrorCode::BadYear,
                "Geben Sie das Jahr vierstellig ein (zum Beispiel 2025); es wurde kein Jahr angelegt.");
  const int sequence = nextSequence(values.dataFolder, year);
  // The file names hold two digits for the sequence number.
  if (sequence > 99)
    throw Error(ErrorCode::NoFreeName, "Für das Jahr " + year +
                                           " gibt es bereits 99 Rechnungsjahre; ein weiteres kann "
                                           "nicht angelegt werden.");
  // With year 2024 and sequence 3 the stems become "kr202403" and "kw202403".
  const std::string nn = data::twoDigits(sequence);
  const NewYear names{"kr" + year + nn, "kw" + year + nn};
  for (const std::string& stem : {names.journalStem, names.planStem}) {
    // An index left without its table blocks the name too, and so does a file whose name differs
    // only in case.
    for (const char* extension : {".dbf", ".mdx"}) {
      if (dbase::fileExists(dbase::resolveCaseInsensitive(values.dataFolder, stem + extension)))
        throw Error(ErrorCode::NoFreeName,
                    "Die Datei " + stem + extension + " besteht bereits; es wurde kein Jahr angelegt.");
    }
  }

  const std::string journalTemplate(data::kJournalTemplate);
  const std::string planTemplate(data::kPlanTemplate);
  // The rebuild comes after all checks of the year and its names, so a refused year leaves the
  // templates untouched. Any result other than Done ends the attempt with the template's name in
  // missing, if the caller passed a pointer.
  if (data::rebuildYearIndex(data::TableKind::Journal, values.dataFolder, journalTemplate) !=
      data::IndexRebuild::Done) {
    if (missing) *missing = journalTemplate;
    return std::nullopt;
  }
  if (data::rebuildYearIndex(data::TableKind::Plan, values.dataFolder, planTemplate) != data::IndexRebuild::Done) {
    if (missing) *missing = planTemplate;
    return std::nullopt;
  }
  return names;
}

std::shared_ptr<dbase::Table> copyJournalTemplate(const std::string& dataFolder, const std::string& path) {
  dbase::Table::copy(dbase::resolveCaseInsensitive(dataFolder, std::string(data::kJournalTemplate)), path);
  return dbase::Table::open(path, dbase::OpenMode::Exclusive);
}

void addNewJournalTags(dbase::Table& journal) {
  journal.addTags({{"nummer", "NUMMER"}, {"cod", "COD"}, {"datum", "DATUM"}, {"codd", "CODD"}});
}

std::optional<NewYear> createYear(const util::ProgramValues& values, const std::string& year,
                                  std::string* missing) {
  const std::optional<NewYear> names = nextYearNames(values, year, missing);
  if (!names) return std::nullopt;
  // Made only once the names are settled. An exception from here up to the commit runs the
  // destructor, which removes the staging folder.
  FolderChange change(values.dataFolder);
  // The plan first: a journal, by which a year is listed, never stands without its plan.
  const std::string planPath = change.stageTable(names->planName());
  const std::string journalPath = change.stageTable(names->journalName());
  dbase::Table::copy(dbase::resolveCaseInsensitive(values.dataFolder, std::string(data::kPlanTemplate)), planPath);
  dbase::Table::open(planPath, dbase::OpenMode::Exclusive)->addTags({{"cod", "COD"}, {"k", "K"}});
  {
    // The block releases the journal before the commit renames its file. The tags come after the
    // append, so the one pass that builds them includes the first entry.
    const auto journal = copyJournalTemplate(values.dataFolder, journalPath);
    dbase::Record first = journal->blankRecord();
    data::writeScaled(first, data::journal::kNummer, 1, 0);
    first.setDate(first.requireField(data::journal::kDatum), data::fromQDate(QDate::currentDate()));
    journal->append(first);
    addNewJournalTags(*journal);
  }
  change.commit();
  return names;
}

HeaderEditor::HeaderEditor(const std::string& planPath)
    : table_(dbase::Table::open(dbase::resolvePath(planPath), dbase::OpenMode::Shared)) {
  // The view is built on the opened table. In code order the header record comes first, so first()
  // is enough to reach it.
  view_.emplace(table_);
  view_->setOrder("cod");
  view_->first();
}

std::string HeaderEditor::field(const char* name) {
  if (!view_->hasCurrent()) return {};
  return data::readText(view_->current(), name);
}

// A plan without records is left alone, just as field() answers with empty text for it.
void HeaderEditor::save(const std::string& parish, const std::string& place, const std::string& deanery) {
  if (!view_->hasCurrent()) return;
  view_->edit();
  dbase::Record& record = view_->record();
  data::writeText(record, data::plan::kText, parish);
  data::writeText(record, data::plan::kTextH, place);
  data::writeText(record, data::plan::kTextA, deanery);
  view_->post();
}

void openListedYear(util::ProgramValues& values, const YearLine& line) {
  // A line for 2024-01 gives "Kr202401.dbf" and "Kw202401.dbf". Both names are set before the
  // packing is tried, so they stand even when it fails.
  values.journalFile = "Kr" + line.year() + line.sequence() + ".dbf";
  values.planFile = "Kw" + line.year() + line.sequence() + ".dbf";
  try {
    auto journal = dbase::Table::open(dbase::resolveCaseInsensitive(values.dataFolder, values.journalFile),
                                      dbase::OpenMode::Exclusive);
    journal->pack();
  } catch (const dbase::Error&) {
    // The year opens unpacked.
  }
}

}  // namespace years
