#include "core/util/calculator.h"

#include <cmath>

#include "core/data/amount.h"

namespace util {

namespace {

const QString& errorText() {
  static const QString text = QStringLiteral("Error");
  return text;
}

const QString& overflowText() {
  static const QString text = QStringLiteral("Overflow");
  return text;
}

// A display text as a number: "12,5", "-3", "7," (a separator just typed), "0".
std::optional<double> readNumber(QString text, const QLocale& locale) {
  text = text.trimmed();
  if (text.endsWith(locale.decimalPoint())) text.chop(locale.decimalPoint().size());
  if (text.isEmpty() || text == QLatin1String("-")) return 0.0;
  QLocale strict = locale;
  strict.setNumberOptions(QLocale::RejectGroupSeparator);
  bool ok = false;
  const double value = strict.toDouble(text, &ok);
  if (!ok || !std::isfinite(value)) return std::nullopt;
  return value;
}

// Whole cents of a decimal number given by its digits: the decimals round half away from zero
// exactly as a typed amount does, by the amount field's own reading of them.
std::optional<int64_t> roundedCents(bool negative, const QString& whole, const QString& fraction) {
  constexpr int kMostWholeDigits = 16;  // x 100 still fits in 64 bits
  int64_t cents = 0;
  int digits = 0;
  for (const QChar digit : whole) {
    if (digit.unicode() < u'0' || digit.unicode() > u'9') return std::nullopt;
    if (cents == 0 && digit == u'0') continue;
    if (++digits > kMostWholeDigits) return std::nullopt;
    cents = cents * 10 + 100 * (digit.unicode() - u'0');
  }
  const QString decimals = fraction.left(3);
  for (const QChar digit : decimals)
    if (digit.unicode() < u'0' || digit.unicode() > u'9') return std::nullopt;
  if (!decimals.isEmpty()) {
    static const QLocale typed(QLocale::German, QLocale::Germany);
    const std::optional<int64_t> part = data::tryParseAmount(QStringLiteral("0,") + decimals, typed);
    if (!part) return std::nullopt;
    cents += *part;
  }
  return negative ? -cents : cents;
}

// A result in whole cents: its decimal value to the 15 significant digits a double holds
// faithfully (0,15 * 6,7 is 1,005, not 1,00499...), then rounded once.
std::optional<int64_t> roundedCents(double value) {
  if (!std::isfinite(value)) return std::nullopt;
  // "d.dddddddddddddde+XX": the digits and where the decimal point goes.
  const QString scientific = QString::number(std::fabs(value), 'e', 14);
  const qsizetype e = scientific.indexOf(u'e');
  const QString digits = scientific.left(1) + scientific.mid(2, e - 2);
  const int exponent = scientific.mid(e + 1).toInt();
  QString whole, fraction;
  if (exponent < 0) {
    whole = QStringLiteral("0");
    fraction = QString(-exponent - 1, u'0') + digits;
  } else if (exponent + 1 >= digits.size()) {
    whole = digits + QString(exponent + 1 - digits.size(), u'0');
  } else {
    whole = digits.left(exponent + 1);
    fraction = digits.mid(exponent + 1);
  }
  return roundedCents(value < 0, whole, fraction);
}

}  // namespace

Calculator::Calculator(QLocale locale) : locale_(std::move(locale)) {
  locale_.setNumberOptions(QLocale::OmitGroupSeparator);
}

std::optional<QChar> Calculator::keyFor(const QString& typed, const QLocale& locale) {
  if (typed.isEmpty()) return std::nullopt;
  if (typed == locale.decimalPoint()) return QChar(u'.');
  if (typed.size() != 1) return std::nullopt;
  const QChar c = typed.at(0).toUpper();
  if (c.unicode() >= u'0' && c.unicode() <= u'9') return c;
  if (QStringLiteral(".+-*/=#C\b").contains(c)) return c;
  return std::nullopt;
}

void Calculator::clear() {
  status_ = Status::NewNumber;
  display_ = QStringLiteral("0");
  operand_ = 0;
  pending_ = QChar();
}

void Calculator::setDisplay(const QString& text) {
  display_ = text;
  if (status_ == Status::Typing) status_ = Status::NewNumber;
}

void Calculator::fail(Status status) {
  status_ = status;
  if (beep_) beep_();
}

void Calculator::setText(const QString& text) {
  if (text.size() > kMaxDisplay) {
    fail(Status::Overflow);
    return;
  }
  display_ = text;
}

void Calculator::showValue(double value) {
  const std::optional<int64_t> cents = roundedCents(value);
  if (!cents) {
    fail(Status::Overflow);
    return;
  }
  const uint64_t magnitude = *cents < 0 ? 0 - static_cast<uint64_t>(*cents) : static_cast<uint64_t>(*cents);
  const uint64_t fraction = magnitude % 100;
  QString text = *cents < 0 ? locale_.negativeSign() : QString();  // never "-0,00"
  text += QString::number(magnitude / 100) + locale_.decimalPoint();
  text += QChar(u'0' + static_cast<char16_t>(fraction / 10));
  text += QChar(u'0' + static_cast<char16_t>(fraction % 10));
  setText(text);
}

double Calculator::displayValue() const { return readNumber(display_, locale_).value_or(0.0); }

std::optional<double> Calculator::value() const { return readNumber(display_, locale_); }

std::optional<int64_t> Calculator::cents() const {
  if (!value()) return std::nullopt;
  // From the text, not the double: "1,255" is 1,26 as a typed amount is.
  QString text = display_.trimmed();
  const bool negative = text.startsWith(locale_.negativeSign());
  if (negative) text.remove(0, locale_.negativeSign().size());
  const qsizetype point = text.indexOf(locale_.decimalPoint());
  const QString whole = point < 0 ? text : text.left(point);
  const QString fraction = point < 0 ? QString() : text.mid(point + locale_.decimalPoint().size());
  const std::optional<int64_t> cents = roundedCents(negative, whole, fraction);
  if (!cents || *cents > data::kMaxAmountCents || *cents < -data::kMaxAmountCents) return std::nullopt;
  return cents;
}

void Calculator::applyOperator(QChar key) {
  const double shown = displayValue();
  double result = shown;
  switch (pending_.unicode()) {
    case u'*':
      result = operand_ * shown;
      break;
    case u'+':
      result = operand_ + shown;
      break;
    case u'-':
      result = operand_ - shown;
      break;
    case u'/':
      if (shown == 0) {
        fail(Status::Error);
        return;
      }
      result = operand_ / shown;
      break;
    default:
      break;
  }
  showValue(result);
  // A result too long to show ends the chain as an error does, instead of going on with the
  // number that was shown before it.
  if (status_ == Status::Overflow) return;
  status_ = Status::NewNumber;
  operand_ = displayValue();
  pending_ = key == u'=' ? QChar() : key;
}

void Calculator::press(QChar key) {
  const bool stopped = status_ == Status::Error || status_ == Status::Overflow;
  if (!stopped || key == u'C') {
    const char16_t c = key.unicode();
    if (c >= u'0' && c <= u'9') {
      if (status_ == Status::NewNumber || (status_ == Status::Typing && display_ == QLatin1String("0")))
        display_.clear();
      status_ = Status::Typing;
      setText(display_ + key);
    } else if (c == u'.') {
      // A separator after a result starts a new number, as a digit does.
      if (status_ == Status::NewNumber) display_ = QStringLiteral("0");
      status_ = Status::Typing;
      if (!display_.contains(locale_.decimalPoint())) setText(display_ + locale_.decimalPoint());
    } else if (c == u'\b') {
      QString text = display_;
      text.chop(1);
      if (text.isEmpty() || text == QLatin1String("-")) text = QStringLiteral("0");
      status_ = Status::Typing;
      setText(text);
    } else if (c == u'#') {
      showValue(-displayValue());
      // The shown value has its two decimals: a digit now starts a new number instead of
      // being appended to them.
      if (status_ == Status::Typing) status_ = Status::NewNumber;
    } else if (c == u'+' || c == u'-' || c == u'*' || c == u'/' || c == u'=') {
      applyOperator(key);
    } else if (c == u'C') {
      clear();
    }
  }
  if (status_ == Status::Error) display_ = errorText();
  if (status_ == Status::Overflow) display_ = overflowText();
}

}  // namespace util
