/*
 * Converts between typed or displayed amounts and whole cents, using integers throughout so that
 * no binary fraction can creep in. tryParseAmount does the reading and reports failure as nullopt;
 * parseAmount wraps it and uses isNumberText to choose between the "too large" and "not a number"
 * messages. Formatting and parsing take their separators from the locale, except that parsing
 * drops points whatever the locale.
 */
#include "core/data/amount.h"

#include "core/data/error.h"

namespace data {

namespace {

QString groupedDigits(uint64_t whole, const QString& separator) {
  const QString digits = QString::number(whole);
  QString out;
  const qsizetype n = digits.size();
  for (qsizetype i = 0; i < n; ++i) {
    // A separator goes in where the digits left are a multiple of three: 1234567 gets one before
    // index 1 and one before index 4. The test for i > 0 keeps 123 from starting with one.
    if (i > 0 && (n - i) % 3 == 0) out += separator;
    out += digits[i];
  }
  return out;
}

// Digits with thousands points and at most one decimal separator: a number, however large.
bool isNumberText(QStringView typed, const QLocale& locale) {
  QString text = typed.trimmed().toString();
  text.remove(u'.');
  if (text.startsWith(u'-') || text.startsWith(u'+')) text.remove(0, 1);
  const QStringList parts = text.split(locale.decimalPoint());
  if (parts.size() > 2 || parts[0].isEmpty()) return false;
  for (const QString& part : parts) {
    for (const QChar c : part) {
      if (c.unicode() < u'0' || c.unicode() > u'9') return false;
    }
  }
  return true;
}

}  // namespace

QLocale numberLocale() {
  const QLocale locale;
  if (locale.language() == QLocale::C) return QLocale(QLocale::German, QLocale::Germany);
  return locale;
}

QString formatAmount(int64_t cents, const QLocale& locale) {
  // unsigned magnitude: -INT64_MIN does not fit in int64_t
  const uint64_t magnitude = cents < 0 ? 0 - static_cast<uint64_t>(cents) : static_cast<uint64_t>(cents);
  const uint64_t fraction = magnitude % 100;
  // The sign comes from cents, since the whole part may be 0: -5 gives "-0,05" in German.
  QString out = cents < 0 ? locale.negativeSign() : QString();
  out += groupedDigits(magnitude / 100, locale.groupSeparator());
  out += locale.decimalPoint();
  out += QChar(u'0' + static_cast<char16_t>(fraction / 10));
  out += QChar(u'0' + static_cast<char16_t>(fraction % 10));
  return out;
}

QString formatGridAmount(int64_t cents, const QLocale& locale) { return formatAmount(cents, locale) + "   "; }

std::optional<int64_t> tryParseAmount(QStringView typed, const QLocale& locale) {
  QString text = typed.trimmed().toString();
  text.remove(u'.');
  const QString decimalPoint = locale.decimalPoint();
  qsizetype i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';

  int64_t cents = 0;
  int digits = 0;
  // isDigit also accepts digits of other scripts, for which subtracting '0' would give a wrong
  // value; hence the limit to ASCII.
  for (; i < text.size() && text[i].isDigit() && text[i].unicode() < 128; ++i, ++digits) {
    // Each digit enters as whole units in cents: "12" gives 100, then 100 * 10 + 200 = 1200.
    // Testing the limit at every digit keeps the next multiplication far from overflow.
    cents = cents * 10 + 100 * (text[i].unicode() - u'0');
    if (cents > kMaxAmountCents) return std::nullopt;
  }
  // Where the locale's decimal separator is itself a point, it has already been removed, so no
  // decimals are read.
  if (!decimalPoint.isEmpty() && !decimalPoint.contains(u'.') &&
      QStringView(text).mid(i).startsWith(decimalPoint)) {
    i += decimalPoint.size();
    int decimals = 0;
    for (; i < text.size() && text[i].isDigit() && text[i].unicode() < 128; ++i, ++digits, ++decimals) {
      const int digit = text[i].unicode() - u'0';
      if (decimals == 0) cents += 10 * digit;
      if (decimals == 1) cents += digit;
      // The third decimal alone decides: "1,005" gives 101 cents, "1,0049" gives 100. Later digits
      // must be digits but change nothing.
      if (decimals == 2 && digit >= 5) cents += 1;  // half away from zero: the sign comes last
    }
  }
  // Rejects input without digits ("-", ",") and leftover characters ("12a"). The limit is tested
  // again because decimals can pass it: "999999999999,995" rounds up to one cent too many.
  if (digits == 0 || i != text.size() || cents > kMaxAmountCents) return std::nullopt;
  return negative ? -cents : cents;
}

int64_t parseAmount(QStringView typed, const QLocale& locale) {
  const auto cents = tryParseAmount(typed, locale);
  // Asked only after parsing has failed, so text that still reads as a number must have been too
  // large.
  if (!cents && isNumberText(typed, locale)) {
    throw Error(ErrorCode::BadAmount,
                QString::fromUtf8("Der Betrag %1 ist zu groß; der größte mögliche Betrag ist %2.")
                    .arg(typed.trimmed().toString(), formatAmount(kMaxAmountCents, locale))
                    .toStdString());
  }
  if (!cents) {
    throw Error(ErrorCode::BadAmount,
                QStringLiteral("'%1' ist kein gültiger Gleitkommawert").arg(typed.toString()).toStdString());
  }
  return *cents;
}

}  // namespace data
