/*
 * Turns the bytes of a CSV export into a Statement in two stages that share a CsvLayout.
 * detectCsvLayout guesses encoding, delimiter, header record, columns and number formats from the
 * file itself; readCsv takes a complete layout, whether guessed or set by hand, and reads the
 * records after the header. Both go through decodeCsv and splitCsv, so a record has the same
 * number in detection, preview and import. Reading is strict: the first record without a usable
 * date or amount ends it with an Error.
 */
#include "core/bankimport/csvstatement.h"

#include <QRegularExpression>
#include <QStringDecoder>

#include "core/bankimport/error.h"
#include "core/data/cp1252.h"

namespace bankimport {

namespace {

// Column names folded for comparison: lower case, umlauts spelt out, no quotes or blanks around.
QString folded(const QString& name) {
  // Lower case comes first, so the replacements need only the small umlauts: "Empfänger" and
  // "EMPFÄNGER" both become "empfaenger".
  QString s = name.trimmed().toLower();
  s.replace(u'ä', QLatin1String("ae")).replace(u'ö', QLatin1String("oe")).replace(u'ü', QLatin1String("ue"));
  s.replace(u'ß', QLatin1String("ss"));
  return s;
}

// The prefixes are compared with a name that has been through folded, so they must be written in
// that form: lower case, ae for ä, ss for ß.
bool startsWithAny(const QString& name, std::initializer_list<const char*> prefixes) {
  for (const char* prefix : prefixes)
    if (name.startsWith(QLatin1String(prefix))) return true;
  return false;
}

// The whole name must match. Short words such as "buchung" or "name" need this, because as
// prefixes they would also catch "buchungstext" and the like.
bool isAny(const QString& name, std::initializer_list<const char*> names) {
  for (const char* n : names)
    if (name == QLatin1String(n)) return true;
  return false;
}

// The columns recognised in one record, counted from 1. The 0 of an unmatched role is what
// columnsOf tests before it fills a slot, so it must stay the starting value.
struct Columns {
  int date = 0, amount = 0, debit = 0, credit = 0, counterparty = 0, reference = 0, iban = 0;
  int purpose = 0, postingText = 0;
  int found() const {
    return (date > 0) + (amount > 0) + (debit > 0) + (credit > 0) + (counterparty > 0) + (purpose > 0);
  }
};

// Tries a record as a header and gives each role the first column whose name fits. The tests form
// one else-if chain, so a column serves a single role and the order of the tests decides between
// roles. On a data record normally nothing matches and the slots stay 0, which is how
// detectCsvLayout tells the two apart.
Columns columnsOf(const QStringList& names) {
  Columns c;
  for (int i = 0; i < names.size(); ++i) {
    const QString n = folded(names[i]);
    const int column = i + 1;
    // A later column with a fitting name is ignored: with "Buchungstag" in column 1 and "Datum" in
    // column 2, date stays 1.
    const auto take = [column](int& slot) {
      if (slot == 0) slot = column;
    };
    if (isAny(n, {"buchungstag", "buchungsdatum", "buchung", "datum", "date", "booking date"}))
      take(c.date);
    else if (startsWithAny(n, {"betrag", "umsatz", "amount"}) && !n.contains(QLatin1String("ursprung")))
      take(c.amount);
    else if (isAny(n, {"soll", "soll (eur)", "soll eur", "belastung", "ausgang", "ausgaben", "debit"}))
      take(c.debit);
    else if (isAny(n, {"haben", "haben (eur)", "haben eur", "gutschrift", "eingang", "einnahmen", "credit"}))
      take(c.credit);
    else if (n.contains(QLatin1String("beguenstigter")) || n.contains(QLatin1String("zahlungspflichtiger")) ||
             n.contains(QLatin1String("zahlungsbeteiligter")) || n.contains(QLatin1String("auftraggeber")) ||
             n.contains(QLatin1String("empfaenger")) || isAny(n, {"name", "gegenseite", "payee"}))
      take(c.counterparty);
    else if (startsWithAny(n, {"verwendungszweck", "zweck"}))
      take(c.purpose);
    else if (isAny(n, {"buchungstext", "vorgang", "umsatzart"}))
      take(c.postingText);
    else if (isAny(n, {"auftragskonto", "iban auftragskonto", "konto"}))
      take(c.iban);
    else if (startsWithAny(n, {"kundenreferenz", "bankreferenz", "referenz"}))
      take(c.reference);
  }
  return c;
}

// Counts each candidate in the first 30 lines and takes the most frequent. Only a strictly higher
// count replaces the best so far, so on a tie the semicolon goes before the tab and the tab before
// the comma; a text with none of them gets the semicolon.
QChar guessDelimiter(const QString& text) {
  const QStringList lines = text.left(20000).split(u'\n');
  QChar best = u';';
  qsizetype bestCount = 0;
  for (const QChar candidate : {QChar(u';'), QChar(u'\t'), QChar(u',')}) {
    qsizetype count = 0;
    for (int i = 0; i < lines.size() && i < 30; ++i) count += lines[i].count(candidate);
    if (count > bestCount) {
      best = candidate;
      bestCount = count;
    }
  }
  return best;
}

// Accepts the one form that format names, so detectCsvLayout can find the form by trying each in
// turn. Nullopt stands for another form as well as for a day that does not exist, such as
// 31.02.2024.
std::optional<QDate> parseDate(const QString& raw, CsvDateFormat format) {
  const QString text = raw.trimmed();
  static const QRegularExpression dotted(QStringLiteral("^(\\d{1,2})\\.(\\d{1,2})\\.(\\d{2}|\\d{4})$"));
  static const QRegularExpression iso(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})$"));
  QDate date;
  if (format == CsvDateFormat::Iso) {
    const QRegularExpressionMatch m = iso.match(text);
    if (m.hasMatch()) date = QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
  } else {
    const QRegularExpressionMatch m = dotted.match(text);
    if (m.hasMatch()) {
      int year = m.captured(3).toInt();
      const bool shortYear = m.captured(3).size() == 2;
      // The pattern takes years of two and of four digits, so the length is compared with the
      // format here: "31.12.24" fails as DayMonthYear and passes as DayMonthShortYear, where 24
      // becomes 2024.
      if (shortYear != (format == CsvDateFormat::DayMonthShortYear)) return std::nullopt;
      if (shortYear) year += 2000;  // bank exports of this century
      date = QDate(year, m.captured(2).toInt(), m.captured(1).toInt());
    }
  }
  if (!date.isValid()) return std::nullopt;
  return date;
}

// Gives an empty text for column 0 (not assigned) and for a record that is too short, so callers
// need not check either case.
QString field(const QStringList& record, int column) {
  return column > 0 && column <= record.size() ? record[column - 1].trimmed() : QString();
}

// A blank line reaches this as a record with one empty field; a line of delimiters only gives
// several empty fields and counts as blank too.
bool blank(const QStringList& record) {
  for (const QString& f : record)
    if (!f.trimmed().isEmpty()) return false;
  return true;
}

}  // namespace

bool CsvLayout::complete() const {
  return dateColumn > 0 && (amountColumn > 0 || (debitColumn > 0 && creditColumn > 0));
}

QString dateFormatText(CsvDateFormat format) {
  switch (format) {
    case CsvDateFormat::DayMonthShortYear:
      return QStringLiteral("TT.MM.JJ");
    case CsvDateFormat::Iso:
      return QStringLiteral("JJJJ-MM-TT");
    default:
      return QStringLiteral("TT.MM.JJJJ");
  }
}

// Plain ASCII is valid UTF-8 and gives true. A single byte that breaks the encoding, such as a
// Windows-1252 ä before an ordinary letter, is enough for false.
bool looksLikeUtf8(const QByteArray& bytes) {
  if (bytes.startsWith("\xEF\xBB\xBF")) return true;
  // Stateless makes a sequence cut off at the end of the bytes an error instead of keeping it for
  // a further call. hasError may be asked only after the result has been turned into a QString,
  // because the decoding happens in that conversion.
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString text = decoder.decode(bytes);
  return !decoder.hasError() && !text.contains(QChar::ReplacementCharacter);
}

QString decodeCsv(const QByteArray& bytes, bool utf8) {
  if (!utf8) return data::fromCp1252(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
  return QString::fromUtf8(bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes);
}

// A single pass with one state, inside or outside quotes. Inside them delimiters and line breaks
// are ordinary characters, so a;"b;""c""" gives the two fields a and b;"c". A quote that is not
// closed takes in the rest of the text. A blank line yields a record with one empty field, which
// keeps record numbers equal to line numbers as long as no quoted field holds a line break.
std::vector<QStringList> splitCsv(const QString& text, QChar delimiter) {
  std::vector<QStringList> records;
  QStringList record;
  QString current;
  bool quoted = false;
  // Whether the current record has begun. It lets a text that ends in "" without a line break
  // still yield its last, empty field, while a text that ends in a line break yields no extra
  // record.
  bool any = false;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (quoted) {
      if (c == u'"') {
        // Looks one character ahead: a doubled quote stands for one quote and the field goes on, a
        // single one ends the quoted part.
        if (i + 1 < text.size() && text[i + 1] == u'"') {
          current += u'"';
          ++i;
        } else {
          quoted = false;
        }
      } else {
        current += c;
      }
      continue;
    }
    if (c == u'"') {
      quoted = true;
      any = true;
    } else if (c == delimiter) {
      record << current;
      current.clear();
      any = true;
    } else if (c == u'\n' || c == u'\r') {
      // A carriage return with its line feed counts as one line end; without the skip each such
      // line would be followed by an empty record.
      if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
      record << current;
      records.push_back(record);
      record.clear();
      current.clear();
      any = false;
    } else {
      current += c;
      any = true;
    }
  }
  if (any || !current.isEmpty()) {
    record << current;
    records.push_back(record);
  }
  return records;
}

// Takes the first of the leading 40 records that names a date column and either an amount column
// or both a debit and a credit column. Lines above it, such as an account heading, are passed
// over. The formats are then read off up to 29 records after the header.
std::optional<CsvLayout> detectCsvLayout(const QByteArray& bytes) {
  CsvLayout layout;
  layout.utf8 = looksLikeUtf8(bytes);
  const QString text = decodeCsv(bytes, layout.utf8);
  layout.delimiter = guessDelimiter(text);
  const std::vector<QStringList> records = splitCsv(text.left(200000), layout.delimiter);
  for (size_t line = 0; line < records.size() && line < 40; ++line) {
    const Columns c = columnsOf(records[line]);
    if (c.date == 0 || (c.amount == 0 && (c.debit == 0 || c.credit == 0))) continue;
    layout.headerLine = static_cast<int>(line) + 1;
    layout.dateColumn = c.date;
    layout.amountColumn = c.amount;
    // The pair is used only without a signed amount column; readCsv likewise looks at the amount
    // column first.
    if (c.amount == 0) {
      layout.debitColumn = c.debit;
      layout.creditColumn = c.credit;
    }
    layout.counterpartyColumn = c.counterparty;
    // The posting text stands in only when there is no purpose column, so textColumns gets at most
    // one column here.
    if (c.purpose > 0) layout.textColumns << c.purpose;
    else if (c.postingText > 0) layout.textColumns << c.postingText;
    layout.referenceColumn = c.reference;
    layout.ibanColumn = c.iban;
    // Formats from the first data lines.
    bool comma = false, point = false;
    bool formatSet = false;
    // A separator counts as decimal only with one or two digits after it at the end, where a
    // trailing minus may follow. So "1.234,56" votes for the comma and "1.234" for neither.
    static const QRegularExpression commaDecimals(QStringLiteral(",\\d{1,2}\\s*-?$"));
    static const QRegularExpression pointDecimals(QStringLiteral("\\.\\d{1,2}\\s*-?$"));
    for (size_t r = line + 1; r < records.size() && r < line + 30; ++r) {
      for (int column : {layout.amountColumn, layout.debitColumn, layout.creditColumn}) {
        const QString value = field(records[r], column);
        if (commaDecimals.match(value).hasMatch()) comma = true;
        else if (pointDecimals.match(value).hasMatch()) point = true;
      }
      const QString date = field(records[r], layout.dateColumn);
      // The first date that fits one of the forms settles the format; a text that fits none leaves
      // the question to the next record.
      if (!formatSet && !date.isEmpty()) {
        for (CsvDateFormat format : {CsvDateFormat::DayMonthYear, CsvDateFormat::DayMonthShortYear, CsvDateFormat::Iso}) {
          if (parseDate(date, format)) {
            layout.dateFormat = format;
            formatSet = true;
            break;
          }
        }
      }
    }
    // The comma wins when both were seen and also when neither was, so a point is assumed only if
    // every amount that showed decimals used it.
    layout.decimalComma = comma || !point;
    return layout;
  }
  return std::nullopt;
}

// Only the first 100000 bytes are decoded. The cut may fall inside a record, which shows only if
// fewer than the wanted number of records come before it.
std::vector<QStringList> previewCsv(const QByteArray& bytes, const CsvLayout& layout, int lines) {
  std::vector<QStringList> records = splitCsv(decodeCsv(bytes.left(100000), layout.utf8), layout.delimiter);
  if (records.size() > static_cast<size_t>(lines)) records.resize(static_cast<size_t>(lines));
  return records;
}

// Reads every record after the header that is not blank and gives up at the first one it cannot
// read, so a Statement is returned whole or not at all.
Statement readCsv(const QByteArray& bytes, const CsvLayout& layout, const QString& source) {
  if (!layout.complete())
    throw Error(ErrorCode::ColumnsUnknown,
                QStringLiteral("Für die CSV-Datei %1 ist nicht festgelegt, welche Spalte Datum und Betrag enthält.")
                    .arg(source));
  const std::vector<QStringList> records = splitCsv(decodeCsv(bytes, layout.utf8), layout.delimiter);
  Statement statement;
  statement.source = source;
  for (size_t i = static_cast<size_t>(std::max(layout.headerLine, 0)); i < records.size(); ++i) {
    const QStringList& record = records[i];
    if (blank(record)) continue;
    const int line = static_cast<int>(i) + 1;
    // Throws in every case, which is why the code after a failed check may dereference the
    // optional values.
    const auto fail = [&](const QString& what) {
      throw Error(ErrorCode::Broken, QStringLiteral("Zeile %1 der Datei %2 hat %3.").arg(line).arg(source, what));
    };
    const std::optional<QDate> date = parseDate(field(record, layout.dateColumn), layout.dateFormat);
    if (!date)
      fail(QStringLiteral("kein Datum der Form %1 in Spalte %2")
               .arg(dateFormatText(layout.dateFormat))
               .arg(layout.dateColumn));
    Booking booking;
    booking.bookingDate = *date;
    if (layout.amountColumn > 0) {
      const std::optional<int64_t> amount = parseStatementAmount(field(record, layout.amountColumn), layout.decimalComma);
      if (!amount) fail(QStringLiteral("keinen Betrag in Spalte %1").arg(layout.amountColumn));
      // The sign moves into credit and the amount is kept without it: "-12,50" becomes 1250 with
      // credit false. Zero counts as a credit.
      booking.credit = *amount >= 0;
      booking.amount = *amount < 0 ? -*amount : *amount;
    } else {
      const QString debitText = field(record, layout.debitColumn);
      const QString creditText = field(record, layout.creditColumn);
      const std::optional<int64_t> debit =
          debitText.isEmpty() ? std::optional<int64_t>(0) : parseStatementAmount(debitText, layout.decimalComma);
      const std::optional<int64_t> credit =
          creditText.isEmpty() ? std::optional<int64_t>(0) : parseStatementAmount(creditText, layout.decimalComma);
      // An empty field counts as 0, so that banks may leave the unused column empty or write 0,00
      // in it. Refused are two empty fields, two amounts other than zero and a text that is no
      // amount.
      if (!debit || !credit || (*debit != 0 && *credit != 0) || (debitText.isEmpty() && creditText.isEmpty()))
        fail(QStringLiteral("keinen Betrag in Spalte %1 oder %2").arg(layout.debitColumn).arg(layout.creditColumn));
      booking.credit = *credit != 0;
      // The column gives the direction, so a sign is dropped: "-12,50" in the debit column becomes
      // 1250 with credit false.
      const int64_t value = booking.credit ? *credit : *debit;
      booking.amount = value < 0 ? -value : value;
    }
    booking.counterparty = field(record, layout.counterpartyColumn).simplified();
    QStringList texts;
    for (int column : layout.textColumns)
      if (!field(record, column).isEmpty()) texts << field(record, column).simplified();
    booking.remittance = texts.join(u' ');
    booking.reference = field(record, layout.referenceColumn);
    // NOTPROVIDED is the usual filler for a missing reference. Left in place it would be shared by
    // unrelated bookings; cleared, it is replaced by fillMissingReferences.
    if (booking.reference.compare(QLatin1String("NOTPROVIDED"), Qt::CaseInsensitive) == 0) booking.reference.clear();
    // The first record that names the account decides. Blanks are removed and letters raised so
    // that the same IBAN looks the same however the export groups it.
    if (statement.iban.isEmpty()) statement.iban = field(record, layout.ibanColumn).remove(u' ').toUpper();
    statement.bookings.push_back(std::move(booking));
  }
  // Runs once all bookings are in, because equal bookings are told apart by their count within the
  // statement.
  fillMissingReferences(statement);
  return statement;
}

}  // namespace bankimport
