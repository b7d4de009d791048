/*
 * Defines the columns and index tags of the journal table and moves rows between raw records and
 * JournalEntry, with amounts as whole cents. Reading for display is lenient, so a second path
 * looks for amounts that cannot be read: findUnreadableAmount walks the table, unreadableAmount
 * tests one row, and unreadableAmountMessage words the result. Code that computes with amounts has
 * to take that path first, since a JournalEntry no longer shows the difference between 0 and
 * unreadable text.
 */
#include "core/data/journaltable.h"

#include "core/data/cp1252.h"
#include "core/data/tablefields.h"
#include "dbase/query.h"
#include "dbase/table.h"

namespace data {

namespace journal {

dbase::FieldList fields() {
  using dbase::FieldType;
  // The order here is the column order of a new table. The widths add up to 127 bytes, 128 with
  // the deletion flag of a dBASE row. A width of 16 with 2 decimals includes the point and a minus
  // sign.
  return {
      {std::string(kNummer), FieldType::Numeric, 10, 0},
      {std::string(kDatum), FieldType::Date, 8, 0},
      {std::string(kCod), FieldType::Character, 6, 0},
      {std::string(kCodd), FieldType::Character, 6, 0},
      {std::string(kText), FieldType::Character, 63, 0},
      {std::string(kEinnahme), FieldType::Numeric, 16, 2},
      {std::string(kAusgabe), FieldType::Numeric, 16, 2},
      {std::string(kEa), FieldType::Numeric, 1, 0},
      {std::string(kEroeffnung), FieldType::Numeric, 1, 0},
  };
}

std::vector<std::pair<std::string, std::string>> tags() {
  return {{"cod", "COD"}, {"codd", "CODD"}, {"datum", "DATUM"}, {"nummer", "NUMMER"}};
}

}  // namespace journal

// EA alone picks the column: with EA 1, einnahme is ignored even when it is not 0.
std::optional<int64_t> JournalEntry::amount() const {
  if (ea == journal::kExpense) return ausgabe;
  if (ea == journal::kIncome) return einnahme;
  return std::nullopt;
}

JournalEntry readJournalEntry(const dbase::Record& record) {
  JournalEntry entry;
  entry.nummer = readScaled(record, journal::kNummer, 0);
  if (const int field = record.fieldIndex(journal::kDatum); field >= 0) entry.datum = record.date(field);
  entry.cod = readText(record, journal::kCod);
  entry.codd = readText(record, journal::kCodd);
  entry.text = readText(record, journal::kText);
  entry.einnahme = readScaled(record, journal::kEinnahme, 2);
  entry.ausgabe = readScaled(record, journal::kAusgabe, 2);
  entry.ea = static_cast<int>(readScaled(record, journal::kEa, 0));
  entry.eroeffnung = static_cast<int>(readScaled(record, journal::kEroeffnung, 0));
  // A blank mark and a stored 0 both read as 0, so the difference is kept in a flag for
  // writeJournalEntry.
  if (const int field = record.fieldIndex(journal::kEroeffnung); field >= 0)
    entry.eroeffnungBlank = record.isBlank(field);
  return entry;
}

void writeJournalEntry(dbase::Record& record, const JournalEntry& entry) {
  writeScaled(record, journal::kNummer, entry.nummer, 0);
  if (const int field = record.fieldIndex(journal::kDatum); field >= 0) record.setDate(field, entry.datum);
  writeText(record, journal::kCod, entry.cod);
  writeText(record, journal::kCodd, entry.codd);
  writeText(record, journal::kText, entry.text);
  writeScaled(record, journal::kEinnahme, entry.einnahme, 2);
  writeScaled(record, journal::kAusgabe, entry.ausgabe, 2);
  writeScaled(record, journal::kEa, entry.ea, 0);
  const int opening = record.fieldIndex(journal::kEroeffnung);
  // The flag counts only while the value is still 0. An entry read as blank and then set to 2 is
  // written as 2, without the caller having to clear the flag.
  if (opening >= 0 && entry.eroeffnungBlank && entry.eroeffnung == 0)
    record.setBlank(opening);
  else
    writeScaled(record, journal::kEroeffnung, entry.eroeffnung, 0);
}

std::optional<UnreadableAmount> unreadableAmount(const dbase::Record& record, uint32_t recordNumber) {
  // EINNAHME is tested first, so a row with two unreadable amounts reports that one.
  for (const std::string_view name : {journal::kEinnahme, journal::kAusgabe}) {
    const int field = record.fieldIndex(name);
    if (field < 0 || record.isBlank(field)) continue;
    // Uses the decimals declared in the table itself, which may differ from the 2 that fields()
    // sets.
    const int decimals = record.fields()[static_cast<size_t>(field)].decimals;
    if (record.scaled(field, decimals)) continue;
    std::string text = record.raw(field);
    const size_t first = text.find_first_not_of(' ');
    // For two blanks, "12,50 Euro" and more blanks, first is 2 and the last other character is at
    // 11, so 11 - 2 + 1 = 10 characters stay.
    text = first == std::string::npos ? std::string() : text.substr(first, text.find_last_not_of(' ') - first + 1);
    const int numberField = record.fieldIndex(journal::kNummer);
    const auto number = numberField >= 0 ? record.scaled(numberField, 0) : std::nullopt;
    return UnreadableAmount{number.value_or(0), recordNumber, std::string(name), text};
  }
  return std::nullopt;
}

std::optional<UnreadableAmount> findUnreadableAmount(const dbase::Table& journal) {
  std::optional<UnreadableAmount> found;
  dbase::forEachLive(journal, [&found](const dbase::Record& record, uint32_t recno) {
    found = unreadableAmount(record, recno);
    // False ends the walk at the first hit; going on would let the next readable row overwrite
    // found with nothing.
    return !found;
  });
  return found;
}

std::string unreadableAmountMessage(const UnreadableAmount& amount) {
  // entryNumber 0 means that NUMMER could not be read, so the message names the row's position
  // instead.
  const std::string entry = amount.entryNumber != 0 ? "Die Buchung Nr. " + std::to_string(amount.entryNumber)
                                                    : "Der Satz " + std::to_string(amount.recordNumber) +
                                                          " des Journals";
  // The stored text is Windows-1252 and the literals are UTF-8, so it is converted before they are
  // joined.
  return entry + " hat im Feld " + amount.field + " keinen lesbaren Betrag (\"" + cp1252ToUtf8(amount.text) +
         "\"). Ein solcher Betrag wird nie als 0 gezählt: korrigieren Sie ihn im Journal und versuchen Sie es "
         "dann noch einmal.";
}

}  // namespace data
