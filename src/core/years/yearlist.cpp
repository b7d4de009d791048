/*
 * Builds the list of accounting years from the file pairs in the data folder and finds the next
 * free sequence number for a year. buildYearList opens both tables of each pair, repairing indexes
 * on the way, and packs the results into one line of text. That line is also the key other code
 * works with, since YearLine cuts year and sequence out of it by position.
 */
#include "core/years/yearlist.h"

#include <QDir>
#include <algorithm>
#include <cctype>

#include "core/data/cp1252.h"
#include "core/data/indexrebuild.h"
#include "core/data/plantable.h"
#include "core/data/yearfiles.h"
#include "dbase/paths.h"
#include "dbase/view.h"

namespace years {

namespace {

std::shared_ptr<dbase::Table> openJournal(const util::ProgramValues& values, const std::string& name) {
  const std::string path = data::inFolder(values.dataFolder, name);
  try {
    return dbase::Table::open(path, dbase::OpenMode::Shared);
  } catch (const dbase::Error& e) {
    // Only an index problem leads to a rebuild and a second try; other errors, and a failure of
    // the second open, go to the caller.
    if (!e.needsIndexRebuild()) throw;
  }
  data::rebuildYearIndex(data::TableKind::Journal, values.dataFolder, name);
  return dbase::Table::open(path, dbase::OpenMode::Shared);
}

std::shared_ptr<dbase::Table> openPlan(const util::ProgramValues& values, const std::string& name) {
  // Unlike the journal, the plan is reindexed before the first open. The second rebuild runs only
  // if that open still reports an unusable index.
  data::rebuildYearIndex(data::TableKind::Plan, values.dataFolder, name);
  const std::string path = dbase::resolveCaseInsensitive(values.dataFolder, name);
  try {
    return dbase::Table::open(path, dbase::OpenMode::Shared);
  } catch (const dbase::Error& e) {
    if (!e.needsIndexRebuild()) throw;
  }
  data::rebuildYearIndex(data::TableKind::Plan, values.dataFolder, name);
  return dbase::Table::open(path, dbase::OpenMode::Shared);
}

}  // namespace

std::string yearLineText(const std::string& journalName, const std::string& parish, const std::string& place,
                         const std::string& deanery, unsigned entries) {
  using namespace data::literals;
  // The line must begin with "YYYY-NN", because YearLine reads characters 0-3 and 5-6.
  return std::string(data::yearOf(journalName)) + "-" + std::string(data::sequenceOf(journalName)) + " | " +
         data::upperCp1252(parish) + " (" + place + ") " + deanery + " (" + std::to_string(entries) +
         std::string(" Einträge)"_cp);
}

std::vector<YearLine> buildYearList(const util::ProgramValues& values) {
  const QDir dir(QString::fromStdString(values.dataFolder));
  const QStringList names =
      dir.entryList({QStringLiteral("kr*.dbf")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
  std::vector<std::string> sorted;
  for (const QString& qname : names) {
    const std::string name = qname.toStdString();
    if (data::equalsIgnoreCaseCp1252(name, data::kJournalTemplate)) continue;
    const std::string planName = data::planFileFor(name);
    if (!dbase::fileExists(dbase::resolveCaseInsensitive(values.dataFolder, planName))) continue;
    const auto journal = openJournal(values, name);
    const auto plan = openPlan(values, planName);
    dbase::View header(plan);
    header.setOrder("cod");
    data::PlanRecord record;
    // The header is the first record in COD order. An empty plan leaves the record at its
    // defaults, and the pair is still listed.
    if (header.first()) record = data::readPlanRecord(header.current());
    sorted.push_back(yearLineText(name, record.text, record.texth, record.texta, journal->liveCount()));
  }
  // Year and sequence have fixed widths at the start of each line, so text order is also time
  // order.
  std::sort(sorted.begin(), sorted.end());
  std::vector<YearLine> lines;
  for (auto it = sorted.rbegin(); it != sorted.rend(); ++it) lines.push_back(YearLine{*it});
  return lines;
}

int nextSequence(const std::string& dataFolder, const std::string& year) {
  const QDir dir(QString::fromStdString(dataFolder));
  const QString prefix = QString::fromStdString(year);
  int highest = 0;
  for (const QString& name : dir.entryList({QStringLiteral("kr*"), QStringLiteral("kw*")}, QDir::Files,
                                           QDir::NoSort | QDir::IgnoreCase)) {
    // kr<year><NN>...: the two characters after the year are the sequence number.
    if (name.size() < 8 || name.mid(2, 4) != prefix) continue;
    const QStringView nn = QStringView(name).mid(6, 2);
    // File names without two digits here are ignored. With numbers 01 and 03 present the result is
    // 4; with none it is 1.
    if (nn[0].isDigit() && nn[1].isDigit()) highest = std::max(highest, nn.toInt());
  }
  return highest + 1;
}

}  // namespace years
