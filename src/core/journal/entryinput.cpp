/*
 * Turns typed dates and amounts into values for the journal row, and builds the German messages
 * for input that is refused or questioned. The open year, taken from the journal's file name,
 * completes two-digit years in dates. Amounts pass an ambiguity check before the plain reader sees
 * them, and text the reader rejects is sorted into too large or not a number.
 */
#include "core/journal/entryinput.h"

#include <QList>
#include <QStringList>

#include "core/data/datetext.h"
#include "core/data/error.h"
#include "core/data/yearfiles.h"

namespace app {

namespace {

// Accepts ASCII digits alone; empty text is false, so a missing year or amount part never passes
// as a number.
bool allDigits(QStringView text) {
  if (text.isEmpty()) return false;
  for (const QChar c : text) {
    if (c < u'0' || c > u'9') return false;
  }
  return true;
}

QString quoted(QStringView typed) { return QString::fromUtf8("„%1“").arg(typed.trimmed().toString()); }

}  // namespace

std::optional<int> openJournalYear(const std::string& journalFile) {
  const std::string_view year = data::yearOf(journalFile);
  if (year.size() != 4) return std::nullopt;
  const QString text = QString::fromLatin1(year.data(), static_cast<qsizetype>(year.size()));
  if (!allDigits(text)) return std::nullopt;
  return text.toInt();
}

std::optional<dbase::Date> parseEntryDate(QStringView typed, std::optional<int> openYear) {
  const QStringView trimmed = typed.trimmed();
  const QList<QStringView> parts = trimmed.split(u'.');
  if (parts.size() == 3 && parts[2].size() == 2 && allDigits(parts[2]) && openYear) {
    // The century comes from the open year without rolling over: in 2026 "26" gives 2000 + 26, but
    // in 1999 "00" gives 1900.
    const int year = *openYear / 100 * 100 + parts[2].toInt();
    const QString full = parts[0].toString() + QLatin1Char('.') + parts[1].toString() + QLatin1Char('.') +
                         QString::number(year).rightJustified(4, QLatin1Char('0'));
    return data::tryParseDate(full);
  }
  return data::tryParseDate(trimmed);
}

QString outsideYearQuestion(const dbase::Date& date, int openYear) {
  return QString::fromUtf8(
             "Das Datum %1 liegt nicht im Rechnungsjahr %2.\n\nWollen Sie es trotzdem übernehmen?")
      .arg(data::formatDate(date))
      .arg(openYear);
}

int64_t parseEntryAmount(QStringView typed, const QLocale& locale) {
  const QString text = typed.trimmed().toString();
  const QString decimalPoint = locale.decimalPoint();
  // The last point decides, so "1.234.50" is refused too and the message suggests "1.234,50".
  const qsizetype point = text.lastIndexOf(u'.');
  // "12.50": the point would be read as a thousands separator, giving 1.250,00.
  if (decimalPoint != QStringLiteral(".") && !text.contains(decimalPoint) && point >= 0 &&
      text.size() - point - 1 == 2 && allDigits(QStringView(text).mid(point + 1))) {
    QString meant = text;
    meant.remove(point, 1);
    meant.insert(point, decimalPoint);
    throw data::Error(data::ErrorCode::BadAmount,
                      QString::fromUtf8("Der Betrag %1 ist nicht eindeutig: Der Punkt trennt nur die "
                                        "Tausender. Meinen Sie %2? Dann geben Sie die Cent nach einem "
                                        "Komma ein.")
                          .arg(quoted(text), meant)
                          .toStdString());
  }
  if (const std::optional<int64_t> cents = data::tryParseAmount(text, locale)) return *cents;
  // Digits that only are too large for the tables: the reader's own message names the largest amount.
  QString digits = text;
  // Points and one leading sign are dropped so that "-1.234,5" splits into "1234" and "5"; "12,"
  // is let through with an empty second part. Whatever passes this test is a well-formed number
  // that the reader refused.
  digits.remove(u'.');
  if (digits.startsWith(u'-') || digits.startsWith(u'+')) digits.remove(0, 1);
  const QStringList parts = digits.split(decimalPoint);
  if (parts.size() <= 2 && allDigits(parts[0]) && (parts.size() == 1 || parts[1].isEmpty() || allDigits(parts[1])))
    return data::parseAmount(text, locale);
  throw data::Error(data::ErrorCode::BadAmount,
                    QString::fromUtf8("%1 ist kein Betrag. Geben Sie den Betrag in Ziffern ein, die "
                                      "Cent nach einem Komma, zum Beispiel 1.234,50.")
                        .arg(quoted(text))
                        .toStdString());
}

}  // namespace app
