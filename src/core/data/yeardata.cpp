/*
 * Loads a year's journal and plan into memory, writes such rows back as new tables, and sorts
 * journal entries for lists. YearData finds the files in its folder, reads each at first use and
 * keeps the result; the page heads come from the plan's header record and the file names. Tables
 * are read without their index, so all ordering is done here: PlanLookup sorts its records once
 * and then searches them by halves.
 */
#include "core/data/yeardata.h"

#include <algorithm>

#include "core/data/accountcode.h"
#include "core/data/cp1252.h"
#include "core/data/error.h"
#include "core/data/yearfiles.h"
#include "dbase/paths.h"
#include "dbase/query.h"
#include "dbase/table.h"

namespace data {

// The binary search in nearest needs this order. The sort is stable, so among records with the
// same code the first stored one is the one found.
PlanLookup::PlanLookup(std::vector<data::PlanRecord> records) : records_(std::move(records)) {
  std::stable_sort(records_.begin(), records_.end(),
                   [](const data::PlanRecord& a, const data::PlanRecord& b) { return a.cod < b.cod; });
}

PlanLookup PlanLookup::load(const std::string& path) {
  auto table = dbase::Table::openWithoutIndex(dbase::resolvePath(path), dbase::OpenMode::ReadOnly);
  std::vector<data::PlanRecord> records;
  dbase::forEachLive(*table, [&](const dbase::Record& record, uint32_t) {
    records.push_back(data::readPlanRecord(record));
    return true;
  });
  return PlanLookup(std::move(records));
}

// With " A0101" and " A0103" in the plan, " A0102" gives " A0103"; a code after the last gives
// null. The pointer leads into records_ and ends with this lookup.
const data::PlanRecord* PlanLookup::nearest(std::string_view code) const {
  auto it = std::lower_bound(records_.begin(), records_.end(), code,
                             [](const data::PlanRecord& r, std::string_view c) { return r.cod < c; });
  return it == records_.end() ? nullptr : &*it;
}

// nearest may return a later code, so the code is compared again.
const data::PlanRecord* PlanLookup::find(std::string_view code) const {
  const data::PlanRecord* r = nearest(code);
  return r && r->cod == code ? r : nullptr;
}

std::string PlanLookup::mainGroupText(std::string_view code) const {
  const data::PlanRecord* r = nearest(code);
  return r ? r->texth : std::string();
}

std::string PlanLookup::accountText(std::string_view code) const {
  const data::PlanRecord* r = nearest(code);
  return r ? r->text : std::string();
}

// Empty for a code the plan lacks, where accountText would give the text of the next record.
std::string PlanLookup::linkedText(std::string_view code) const {
  const data::PlanRecord* r = find(code);
  return r ? r->text : std::string();
}

const data::PlanRecord* PlanLookup::headerRecord() const { return find(data::kHeaderCode); }

YearData::YearData(std::string dataFolder, std::string journalFile, std::string planFile)
    : dataFolder_(std::move(dataFolder)),
      journalFile_(std::move(journalFile)),
      planFile_(std::move(planFile)) {}

// Names are matched without regard to case at each call, which matters on file systems that tell
// upper and lower case apart.
std::string YearData::journalPath() const { return dbase::resolveCaseInsensitive(dataFolder_, journalFile_); }
std::string YearData::planPath() const { return dbase::resolveCaseInsensitive(dataFolder_, planFile_); }
std::string YearData::tempPath() const { return dbase::resolveCaseInsensitive(dataFolder_, "temp.dbf"); }

const Entries& YearData::journal() {
  // A flag rather than a test for emptiness, since a journal without rows is valid and would be
  // read again each time. It is set after the read, so a read that throws is tried again at the
  // next call.
  if (!journalRead_) {
    journal_ = readJournal(journalPath());
    journalRead_ = true;
  }
  return journal_;
}

const PlanLookup& YearData::plan() {
  if (!planRead_) {
    plan_ = PlanLookup::load(planPath());
    planRead_ = true;
  }
  return plan_;
}

// The year comes from the journal's name, "kr202301.dbf" giving "2023/01", while titleLine takes
// it from the plan's name. printedAt is left unset.
ListHeader YearData::header() {
  ListHeader h;
  if (const data::PlanRecord* r = plan().headerRecord()) {
    h.parish = data::fromCp1252(r->text);
    h.place = data::fromCp1252(r->texth);
  }
  h.yearText = data::fromCp1252(data::yearOf(journalFile_)) + QStringLiteral("/") +
               data::fromCp1252(data::sequenceOf(journalFile_));
  h.titleLine = titleLine();
  return h;
}

// Without a header record parish and place stay empty, and the line reads "KOLVAN:  () - 2023/01".
QString YearData::titleLine() {
  QString parish, place;
  if (const data::PlanRecord* r = plan().headerRecord()) {
    parish = data::fromCp1252(r->text);
    place = data::fromCp1252(r->texth);
  }
  return QStringLiteral("KOLVAN: ") + parish + QStringLiteral(" (") + place + QStringLiteral(") - ") +
         data::fromCp1252(data::yearOf(planFile_)) + QStringLiteral("/") +
         data::fromCp1252(data::sequenceOf(planFile_));
}

Entries readJournal(const std::string& path) {
  auto table = dbase::Table::openWithoutIndex(dbase::resolvePath(path), dbase::OpenMode::ReadOnly);
  Entries entries;
  entries.reserve(table->recordCount());
  dbase::forEachLive(*table, [&](const dbase::Record& record, uint32_t recno) {
    // Checked before the row is converted; the throw discards the entries gathered so far.
    if (const auto bad = unreadableAmount(record, recno))
      throw Error(ErrorCode::UnreadableAmount, unreadableAmountMessage(*bad));
    entries.push_back(data::readJournalEntry(record));
    return true;
  });
  return entries;
}

namespace {

// Shared by journal and plan: an old file is removed, the new one created and reopened
// exclusively, and the rows appended in the order given. The tags come last, so the index is built
// over rows that are already there.
template <typename Row, typename Write>
void writeTable(const std::string& path, const dbase::FieldList& fields,
                const std::vector<std::pair<std::string, std::string>>& tags, const std::vector<Row>& rows,
                Write write) {
  if (dbase::fileExists(path)) dbase::Table::remove(path);
  dbase::Table::create(path, fields);
  auto table = dbase::Table::open(path, dbase::OpenMode::Exclusive);
  for (const Row& row : rows) {
    // Each row starts from a blank record, so nothing carries over from the row before.
    dbase::Record record = table->blankRecord();
    write(record, row);
    table->append(record);
  }
  if (!tags.empty()) table->addTags(tags);
}

}  // namespace

void writeJournalTable(const std::string& path, const Entries& entries, bool withTags) {
  // Both arms of the conditional need one type, hence the empty list built from the type of
  // tags(); writeTable then adds no tags.
  writeTable(path, data::journal::fields(),
             withTags ? data::journal::tags() : decltype(data::journal::tags()){}, entries,
             data::writeJournalEntry);
}

void writePlanTable(const std::string& path, const std::vector<data::PlanRecord>& records) {
  writeTable(path, data::plan::fields(), data::plan::tags(), records, data::writePlanRecord);
}

// Testing b first makes two blank dates equal, neither before the other, as the standard sort
// requires.
bool dateBefore(const std::optional<dbase::Date>& a, const std::optional<dbase::Date>& b) {
  if (!b) return false;
  if (!a) return true;
  return *a < *b;
}

namespace {

// This pair of overloads lets sortEntries take entries as well as pointers to them; the pointers
// must not be null.
const JournalEntry& entryOf(const JournalEntry& entry) { return entry; }
const JournalEntry& entryOf(const JournalEntry* entry) { return *entry; }

template <typename List, typename Before>
void sortEntries(List& entries, Before before) {
  std::stable_sort(entries.begin(), entries.end(),
                   [&](const auto& a, const auto& b) { return before(entryOf(a), entryOf(b)); });
}

bool numberBefore(const JournalEntry& a, const JournalEntry& b) { return a.nummer < b.nummer; }

bool dateNumberBefore(const JournalEntry& a, const JournalEntry& b) {
  // Two blank dates compare equal here and go on to the entry number.
  if (a.datum != b.datum) return dateBefore(a.datum, b.datum);
  return a.nummer < b.nummer;
}

auto codeDateNumberBefore(bool byCashAccount) {
  // The flag is captured by value because the comparison outlives this call.
  return [byCashAccount](const JournalEntry& a, const JournalEntry& b) {
    const std::string& ca = byCashAccount ? a.codd : a.cod;
    const std::string& cb = byCashAccount ? b.codd : b.cod;
    if (ca != cb) return ca < cb;
    return dateNumberBefore(a, b);
  };
}

}  // namespace

void sortByNumber(Entries& entries) { sortEntries(entries, numberBefore); }
void sortByDate(Entries& entries) { sortEntries(entries, dateNumberBefore); }
void sortByCodeDateNumber(Entries& entries, bool byCashAccount) {
  sortEntries(entries, codeDateNumberBefore(byCashAccount));
}
void sortByNumber(EntryRefs& entries) { sortEntries(entries, numberBefore); }
void sortByDate(EntryRefs& entries) { sortEntries(entries, dateNumberBefore); }
void sortByCodeDateNumber(EntryRefs& entries, bool byCashAccount) {
  sortEntries(entries, codeDateNumberBefore(byCashAccount));
}

// The pointers lead into the journal's own storage: it must outlive them and must not grow or be
// sorted while they are in use.
EntryRefs refsTo(const Entries& journal) {
  EntryRefs refs;
  refs.reserve(journal.size());
  for (const JournalEntry& entry : journal) refs.push_back(&entry);
  return refs;
}

}  // namespace data
