#include "core/data/journaltable.h"

#include "core/data/tablefields.h"

namespace data {

namespace journal {

dbase::FieldList fields() {
  using dbase::FieldType;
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

std::optional<int64_t> JournalEntry::betrag() const {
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
  if (opening >= 0 && entry.eroeffnungBlank && entry.eroeffnung == 0)
    record.setBlank(opening);
  else
    writeScaled(record, journal::kEroeffnung, entry.eroeffnung, 0);
}

}  // namespace data
