/*
 * Turns dates into dd.MM.yyyy text and back, and to and from QDate. Parsing is strict:
 * tryParseDate splits the text at the points, digitsValue checks each part, and the date's own
 * valid() decides last. parseDate only turns a missing result into an exception.
 */
#include "core/data/datetext.h"

#include <QStringList>

#include "core/data/error.h"

namespace data {

namespace {

// Takes ASCII digits only, so a sign, an inner blank or an empty part gives no value. The callers
// allow at most four digits, which keeps value far from overflow.
std::optional<int> digitsValue(QStringView part, qsizetype minDigits, qsizetype maxDigits) {
  if (part.size() < minDigits || part.size() > maxDigits) return std::nullopt;
  int value = 0;
  for (const QChar c : part) {
    if (c < u'0' || c > u'9') return std::nullopt;
    value = value * 10 + (c.unicode() - u'0');
  }
  return value;
}

}  // namespace

QString formatDate(const dbase::Date& date) {
  return QStringLiteral("%1.%2.%3")
      .arg(date.day, 2, 10, QChar(u'0'))
      .arg(date.month, 2, 10, QChar(u'0'))
      .arg(date.year, 4, 10, QChar(u'0'));
}

QString formatDate(const std::optional<dbase::Date>& date) { return date ? formatDate(*date) : QString(); }

std::optional<dbase::Date> tryParseDate(QStringView typed) {
  const QList<QStringView> parts = typed.trimmed().split(u'.');
  // "5..2024" still has three parts and fails later on its empty month; "5.3.2024." has four and
  // fails here.
  if (parts.size() != 3) return std::nullopt;
  const auto day = digitsValue(parts[0], 1, 2);
  const auto month = digitsValue(parts[1], 1, 2);
  const auto year = digitsValue(parts[2], 4, 4);
  if (!day || !month || !year) return std::nullopt;
  const dbase::Date date{*year, *month, *day};
  if (!date.valid()) return std::nullopt;
  return date;
}

dbase::Date parseDate(QStringView typed) {
  const auto date = tryParseDate(typed);
  if (!date) {
    throw Error(ErrorCode::BadDate,
                QStringLiteral("'%1' ist kein gültiges Datum").arg(typed.toString()).toStdString());
  }
  return *date;
}

QDate toQDate(const dbase::Date& date) { return QDate(date.year, date.month, date.day); }

// An invalid QDate gives year, month and day 0.
dbase::Date fromQDate(const QDate& date) { return {date.year(), date.month(), date.day()}; }

}  // namespace data
