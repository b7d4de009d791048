/*
 * Translates between the import's values and the text entries of an INI file. Bank accounts share
 * one section with the IBAN as key, while each cash account has a section of its own for its CSV
 * layout. The setters change only the copy in memory; nothing reaches the disk until save().
 * Reading is lenient: missing or unknown entries fall back to defaults.
 */
#include "core/bankimport/banksettings.h"

#include "core/data/accountcode.h"
#include "dbase/paths.h"

namespace bankimport {

namespace {

const std::string kAccounts = "Konten";

// Writer and reader both build the name here, so a layout is found again under the same cash code.
std::string layoutSection(const std::string& cashCode) { return "CSV " + data::editText(cashCode); }

// Spelling must not matter for the key: "de12 3456" and "DE123456" both give "DE123456".
std::string normalIban(const QString& iban) { return iban.simplified().remove(u' ').toUpper().toStdString(); }

// Tab, comma and semicolon are the delimiters that survive writing and reading; these names must
// match those in delimiterOf().
QString delimiterName(QChar delimiter) {
  if (delimiter == u'\t') return QStringLiteral("Tabulator");
  if (delimiter == u',') return QStringLiteral("Komma");
  return QStringLiteral("Semikolon");
}

QChar delimiterOf(const std::string& name) {
  if (name == "Tabulator") return u'\t';
  if (name == "Komma") return u',';
  return u';';
}

// Joins the column numbers with commas, {3, 5} to "3,5"; layoutFor() splits them again.
std::string columns(const QList<int>& list) {
  QStringList parts;
  for (int c : list) parts << QString::number(c);
  return parts.join(u',').toStdString();
}

}  // namespace

BankSettings BankSettings::load(const std::string& dataFolder) {
  BankSettings settings;
  settings.file_ = util::IniFile::load(dbase::resolveCaseInsensitive(dataFolder, kSettingsFile));
  return settings;
}

std::optional<std::string> BankSettings::cashFor(const QString& iban) const {
  const std::string key = normalIban(iban);
  if (key.empty()) return std::nullopt;
  const std::optional<std::string> value = file_.value(kAccounts, key);
  // An entry with an empty value counts as not assigned, the same as a missing one.
  if (!value || value->empty()) return std::nullopt;
  return data::codeFromEditText(*value);
}

void BankSettings::setCash(const QString& iban, const std::string& cashCode) {
  const std::string key = normalIban(iban);
  // An empty IBAN is ignored, as it would give an entry without a key.
  if (!key.empty()) file_.setValue(kAccounts, key, data::editText(cashCode));
}

std::optional<CsvLayout> BankSettings::layoutFor(const std::string& cashCode) const {
  const std::string section = layoutSection(cashCode);
  const auto text = [&](const char* key) { return file_.value(section, key); };
  const auto number = [&](const char* key) {
    const std::optional<std::string> v = text(key);
    // Gives 0 for a missing entry and for text that is not a number.
    return v ? QString::fromStdString(*v).toInt() : 0;
  };
  // setLayout() writes this key every time, even for column 0, so its absence means that no layout
  // was stored.
  if (!text("Datum")) return std::nullopt;
  CsvLayout layout;
  layout.delimiter = delimiterOf(text("Trennzeichen").value_or("Semikolon"));
  layout.utf8 = text("Kodierung").value_or("") == "UTF-8";
  // Only "0" switches the decimal comma off; a missing entry or any other value leaves it on.
  layout.decimalComma = text("Dezimalkomma").value_or("1") != "0";
  layout.headerLine = number("Kopfzeile");
  layout.dateColumn = number("Datum");
  const std::string format = text("Datumsformat").value_or("TT.MM.JJJJ");
  // Any text other than these two, including a missing entry, is read as day, month and four-digit
  // year.
  layout.dateFormat = format == "TT.MM.JJ"     ? CsvDateFormat::DayMonthShortYear
                      : format == "JJJJ-MM-TT" ? CsvDateFormat::Iso
                                               : CsvDateFormat::DayMonthYear;
  layout.amountColumn = number("Betrag");
  layout.debitColumn = number("Soll");
  layout.creditColumn = number("Haben");
  // Entries that are not positive numbers are dropped: "3,x,0,5" gives columns 3 and 5.
  for (const QString& part : QString::fromStdString(text("Text").value_or("")).split(u',', Qt::SkipEmptyParts))
    if (part.trimmed().toInt() > 0) layout.textColumns << part.trimmed().toInt();
  layout.counterpartyColumn = number("Gegenseite");
  layout.referenceColumn = number("Referenz");
  layout.ibanColumn = number("IBAN");
  return layout;
}

// Writes the full set of keys, so no value of an earlier layout for this account remains. Key
// names and value texts must stay in step with layoutFor().
void BankSettings::setLayout(const std::string& cashCode, const CsvLayout& layout) {
  const std::string section = layoutSection(cashCode);
  const auto set = [&](const char* key, const std::string& value) { file_.setValue(section, key, value); };
  const auto setNumber = [&](const char* key, int value) { set(key, std::to_string(value)); };
  set("Trennzeichen", delimiterName(layout.delimiter).toStdString());
  set("Kodierung", layout.utf8 ? "UTF-8" : "Windows-1252");
  set("Dezimalkomma", layout.decimalComma ? "1" : "0");
  setNumber("Kopfzeile", layout.headerLine);
  setNumber("Datum", layout.dateColumn);
  set("Datumsformat", dateFormatText(layout.dateFormat).toStdString());
  setNumber("Betrag", layout.amountColumn);
  setNumber("Soll", layout.debitColumn);
  setNumber("Haben", layout.creditColumn);
  set("Text", columns(layout.textColumns));
  setNumber("Gegenseite", layout.counterpartyColumn);
  setNumber("Referenz", layout.referenceColumn);
  setNumber("IBAN", layout.ibanColumn);
}

void BankSettings::save(const std::string& dataFolder) const {
  // Resolved the same way as in load(), so a settings file whose name differs only in case is
  // replaced, not doubled.
  file_.save(dbase::resolveCaseInsensitive(dataFolder, kSettingsFile));
}

}  // namespace bankimport
