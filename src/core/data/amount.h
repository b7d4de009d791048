#pragma once

// Amounts are whole cents (int64_t) from the moment they are read; every sum and every
// comparison with 0 works on cents. Formats follow the locale's separators:
//   "0,.00"       formatAmount(123450)      -> "1.234,50"    (German)
//   "#0,.00   ."  formatGridAmount(123450)  -> "1.234,50   " (grid columns: three trailing blanks)

#include <QLocale>
#include <QString>
#include <cstdint>
#include <optional>

namespace data {

// The largest amount the tables hold: 999.999.999.999,99.
inline constexpr int64_t kMaxAmountCents = 99'999'999'999'999;

// The locale of numbers: the default locale, German when that is "C"/POSIX.
QLocale numberLocale();

QString formatAmount(int64_t cents, const QLocale& locale = numberLocale());
QString formatGridAmount(int64_t cents, const QLocale& locale = numberLocale());

// A typed amount: every "." is dropped first (points are only thousands separators), the rest
// is a number with the locale's decimal separator: "1.234,50" -> 123450, "12,5" -> 1250,
// "12.50" -> 125000. More than two decimals round half away from zero.
std::optional<int64_t> tryParseAmount(QStringView typed, const QLocale& locale = numberLocale());
// The same; text that is no number (or too large) throws data::Error with a German message.
int64_t parseAmount(QStringView typed, const QLocale& locale = numberLocale());

}  // namespace data
