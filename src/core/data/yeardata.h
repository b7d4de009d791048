#pragma once

#include <QDateTime>
#include <QString>
#include <string>
#include <string_view>
#include <vector>

#include "core/data/journaltable.h"
#include "core/data/plantable.h"

namespace data {

// What the page heads print besides the list itself.
struct ListHeader {
  QString parish;     // TEXT of the header record
  QString place;      // TEXTH of the header record
  QString yearText;   // "2023/01" from the journal's file name
  QString titleLine;  // the main window's caption prefix
  QDateTime printedAt;
};

using Entries = std::vector<data::JournalEntry>;
// Entries of a journal held elsewhere, in an order of their own: lists order these rather than
// copies, which for a large year would double what the journal takes.
using EntryRefs = std::vector<const data::JournalEntry*>;

// The account plan of a year, read once per list and searched by code.
class PlanLookup {
 public:
  PlanLookup() = default;
  explicit PlanLookup(std::vector<data::PlanRecord> records);
  static PlanLookup load(const std::string& path);

  // The record with exactly this code, or null.
  const data::PlanRecord* find(std::string_view code) const;
  // The record with this code or else the next one in code order, or null.
  const data::PlanRecord* nearest(std::string_view code) const;
  // TEXTH (`mainGroupText`) and TEXT (`accountText`) of the record `nearest` finds; empty when none.
  std::string mainGroupText(std::string_view code) const;
  std::string accountText(std::string_view code) const;
  // TEXT of the record with exactly this code, as a view linked by code shows it.
  std::string linkedText(std::string_view code) const;
  const data::PlanRecord* headerRecord() const;
  const std::vector<data::PlanRecord>& records() const { return records_; }

 private:
  std::vector<data::PlanRecord> records_;  // in code order
};

// The open year's files as the print window reads them.
class YearData {
 public:
  YearData(std::string dataFolder, std::string journalFile, std::string planFile);

  const std::string& dataFolder() const { return dataFolder_; }
  const std::string& journalFile() const { return journalFile_; }
  const std::string& planFile() const { return planFile_; }
  std::string journalPath() const;
  std::string planPath() const;
  std::string tempPath() const;

  // Every live journal row in stored order; read at the first call.
  const Entries& journal();
  const PlanLookup& plan();
  // Parish, place and "YYYY/NN" for the page heads.
  ListHeader header();
  // "KOLVAN: " + parish + " (" + place + ") - " + year/sequence of the plan file.
  QString titleLine();

 private:
  std::string dataFolder_, journalFile_, planFile_;
  bool journalRead_ = false, planRead_ = false;
  Entries journal_;
  PlanLookup plan_;
};

// Reads every live row of a journal table, only reading the file (its index is not needed: an
// archived year on a write-protected medium reads as any other). A row whose amount is no number
// stops the reading with data::Error (UnreadableAmount) naming the entry: nothing computed from
// the journal ever counts it as 0. The plan is read the same way.
Entries readJournal(const std::string& path);
// Replaces the table at path with one holding these rows (with the index tags when asked).
void writeJournalTable(const std::string& path, const Entries& entries, bool withTags = false);
void writePlanTable(const std::string& path, const std::vector<data::PlanRecord>& records);

// Orders: by entry number; by date then number; by a code field, date and number. Stable.
void sortByNumber(Entries& entries);
void sortByDate(Entries& entries);
void sortByCodeDateNumber(Entries& entries, bool byCashAccount);
void sortByNumber(EntryRefs& entries);
void sortByDate(EntryRefs& entries);
void sortByCodeDateNumber(EntryRefs& entries, bool byCashAccount);
// Every entry of journal, in its order.
EntryRefs refsTo(const Entries& journal);
EntryRefs refsTo(Entries&&) = delete;

// A date that sorts before every other: blank dates first, as the index has them.
bool dateBefore(const std::optional<dbase::Date>& a, const std::optional<dbase::Date>& b);

}  // namespace data
