#pragma once

// Bank CSV exports: which column holds what, set once per account and remembered, or recognised
// from the column names of the common German exports.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "core/bankimport/statement.h"

namespace bankimport {

enum class CsvDateFormat { DayMonthYear, DayMonthShortYear, Iso };  // 31.12.2024, 31.12.24, 2024-12-31

// Columns count from 1 as a spreadsheet shows them; 0 = the file has no such column.
struct CsvLayout {
  QChar delimiter = u';';
  bool utf8 = false;  // otherwise Windows-1252
  bool decimalComma = true;
  int headerLine = 1;  // the line with the column names; data follow it (0: data from line 1)
  int dateColumn = 0;
  CsvDateFormat dateFormat = CsvDateFormat::DayMonthYear;
  int amountColumn = 0;  // a signed amount, negative = debit
  int debitColumn = 0;   // or one column for debits (expenses) ...
  int creditColumn = 0;  // ... and one for credits (income)
  QList<int> textColumns;
  int counterpartyColumn = 0;
  int referenceColumn = 0;
  int ibanColumn = 0;  // the account the export is of

  // A date and an amount (one column or the pair) are assigned.
  bool complete() const;
  bool operator==(const CsvLayout&) const = default;
};

QString dateFormatText(CsvDateFormat format);  // "TT.MM.JJJJ", "TT.MM.JJ", "JJJJ-MM-TT"

// The file's text: UTF-8 when it starts with a byte order mark or is valid UTF-8, else Windows-1252.
bool looksLikeUtf8(const QByteArray& bytes);
// The records of a CSV text (quotes, doubled quotes, line breaks inside quotes), each a line's fields.
std::vector<QStringList> splitCsv(const QString& text, QChar delimiter);
QString decodeCsv(const QByteArray& bytes, bool utf8);

// The layout recognised from the column names (Buchungstag, Betrag, Soll/Haben, Verwendungszweck,
// Beguenstigter/Zahlungspflichtiger, ...); nullopt when date or amount columns are not found.
std::optional<CsvLayout> detectCsvLayout(const QByteArray& bytes);
// The first lines of the file as records, for choosing the columns by hand.
std::vector<QStringList> previewCsv(const QByteArray& bytes, const CsvLayout& layout, int lines = 12);

// The bookings of the export. Throws Error: ColumnsUnknown for an incomplete layout, Broken for a
// line whose date or amount cannot be read (naming the line).
Statement readCsv(const QByteArray& bytes, const CsvLayout& layout, const QString& source);

}  // namespace bankimport
