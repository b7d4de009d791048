/*
 * Turns typed margins, scales and font numbers into the values the program holds, and margins back
 * into text. marginFromText and marginText are inverses around the offset 100, and
 * marginsAcceptable compares margins in that held form, where further down the page means a
 * smaller number. Only applyScale changes a caller's value.
 */
#include "core/util/settingsrules.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "core/data/cp1252.h"

namespace util {

namespace {

// Margins beyond this many centimetres are no page setting but a typing slip; they would not fit
// the held integer.
constexpr double kMaxMarginCm = 1e6;

}  // namespace

std::optional<int> marginFromText(const QString& text, const QLocale& locale) {
  QLocale strict = locale;
  strict.setNumberOptions(QLocale::RejectGroupSeparator);
  bool ok = false;
  const double cm = strict.toDouble(text.trimmed(), &ok);
  // NaN would pass the size comparison, hence isfinite. The limit keeps cm × 100 within 1e8, which
  // the cast to int can hold.
  if (!ok || !std::isfinite(cm) || std::fabs(cm) > kMaxMarginCm) return std::nullopt;
  // nearbyint rounds halves to even in the default rounding mode.
  return 100 - static_cast<int>(std::nearbyint(cm * 100.0));
}

QString marginText(int margin, const QLocale& locale) {
  const int64_t hundredths = 100 - static_cast<int64_t>(margin);
  // The sign is set apart because the whole part may be 0: a margin of 150 gives −50, shown as
  // "0,5" behind the minus sign.
  const uint64_t size = static_cast<uint64_t>(std::llabs(hundredths));
  QLocale grouped = locale;
  grouped.setNumberOptions(QLocale::DefaultNumberOptions);
  QString text = grouped.toString(static_cast<qulonglong>(size / 100));
  const uint64_t fraction = size % 100;
  if (fraction != 0) {
    // Padding keeps 205 hundredths as "2,05"; the chopped zero makes 250 "2,5".
    QString digits = QStringLiteral("%1").arg(fraction, 2, 10, QLatin1Char('0'));
    if (digits.endsWith(QLatin1Char('0'))) digits.chop(1);
    text += locale.decimalPoint() + digits;
  }
  return hundredths < 0 ? locale.negativeSign() + text : text;
}

bool marginsAcceptable(int pageTop, int pageBottom) {
  const int64_t top = pageTop;
  const int64_t bottom = pageBottom;
  // The offset cancels in the difference, so exactly 10 cm (1000) is refused, while a bottom of
  // −2800 is 29 cm and passes.
  return top - bottom > 1000 && -bottom <= 2800;
}

ScaleInput applyScale(int& scale, const QString& text) {
  bool ok = false;
  const int typed = text.trimmed().toInt(&ok);
  if (!ok) return ScaleInput::NotANumber;
  if (typed != scale && typed >= kMinScale && typed <= kMaxScale) {
    scale = typed;
    return ScaleInput::Changed;
  }
  // An out-of-range scale already in force lands here too when typed again, not in Unchanged.
  if (typed < kMinScale || typed > kMaxScale) return ScaleInput::OutOfRange;
  return ScaleInput::Unchanged;
}

std::string fontNumberFromText(const QString& text) {
  QString kept = text;
  kept.remove(QLatin1Char('.'));
  kept.remove(QLatin1Char(','));
  return data::toCp1252(kept);
}

}  // namespace util
