/*
 * Lists the plans that may replace the open year's plan and carries out the replacement. A chosen
 * line leads to its source file through the year and sequence in its text, and the standard plan
 * has a line of the same form, so it needs no case of its own. The copy is built and indexed in
 * the staging folder, given the open year's header texts, and only then committed.
 */
#include "core/years/planchoice.h"

#include <filesystem>

#include "core/data/cp1252.h"
#include "core/data/indexrebuild.h"
#include "core/data/plantable.h"
#include "core/data/tablefields.h"
#include "core/data/yearfiles.h"
#include "core/years/backupkeeper.h"
#include "core/years/folderchange.h"
#include "core/years/error.h"
#include "dbase/paths.h"
#include "dbase/view.h"

namespace years {

namespace pf = data::plan;

namespace {

// The header record: the first in code order.
bool goToHeader(dbase::View& view) {
  view.setOrder(std::string(pf::kCod));
  return view.first();
}

}  // namespace

std::string standardPlanLine() {
  const std::string_view name = data::kJournalTemplate;
  return std::string(data::yearOf(name)) + "-" + std::string(data::sequenceOf(name)) +
         " | Standard-Kontenplan";
}

std::vector<YearLine> planChoiceLines(const util::ProgramValues& values) {
  std::vector<YearLine> lines;
  // For an open journal "Kr202401.dbf" this is "202401", which leaves out the line of 2024-01.
  const std::string open =
      std::string(data::yearOf(values.journalFile)) + std::string(data::sequenceOf(values.journalFile));
  for (YearLine& line : buildYearList(values)) {
    if (line.year() + line.sequence() != open) lines.push_back(std::move(line));
  }
  lines.push_back(YearLine{standardPlanLine()});
  return lines;
}

std::string copyChosenPlan(const util::ProgramValues& values, const YearLine& line) {
  // Year, hyphen and sequence ("2024-01") take seven characters; a shorter text names no plan.
  if (line.text.size() < 7) throw Error(ErrorCode::MissingFile, "Kein Kontenplan gewählt.");
  const std::string source =
      dbase::resolveCaseInsensitive(values.dataFolder, "kw" + line.year() + line.sequence() + ".dbf");
  const std::string target =
      dbase::resolveCaseInsensitive(values.dataFolder, data::planFileFor(values.journalFile));
  if (!dbase::fileExists(source))
    throw Error(ErrorCode::MissingFile,
                "Die Datei " +
                    data::cp1252ToUtf8(data::upperCp1252("kw" + line.year() + line.sequence() + ".dbf")) +
                    " fehlt; der Kontenplan wurde nicht gewechselt.");
  // Read now, because the copy brings the other year's header and the commit replaces the only
  // table that holds these texts. The block lets go of the old plan before then.
  data::PlanRecord header;
  {
    auto table = dbase::Table::open(target, dbase::OpenMode::ReadOnly);
    dbase::View view(table);
    if (goToHeader(view)) header = data::readPlanRecord(view.current());
  }
  const std::string kept = backupPlan(values.dataFolder, fileNameOf(target));
  FolderChange change(values.dataFolder);
  try {
    const std::string staged = change.stageTable(fileNameOf(target));
    // The tags are built afresh on the staged table, so its index belongs to the new file.
    dbase::Table::copyWithoutIndex(source, staged);
    auto table = dbase::Table::open(staged, dbase::OpenMode::Exclusive);
    table->addTags(pf::tags());
    {
      dbase::View view(table);
      if (goToHeader(view)) {
        view.edit();
        data::writeText(view.record(), pf::kText, header.text);
        data::writeText(view.record(), pf::kTextH, header.texth);
        data::writeText(view.record(), pf::kTextA, header.texta);
        view.post();
      }
    }
    // The view has ended with its block, so the staged table is released before the commit moves
    // it.
    table.reset();
    change.commit();
  } catch (const std::exception& e) {
    throw Error(ErrorCode::Failed, change.explain(e) + "\n\nDer Kontenplan wurde nicht gewechselt.");
  }
  return kept;
}

}  // namespace years
