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
  // Two decimals of the value taken to 15 significant digits.
  double shown = QString::number(value, 'g', 15).toDouble();
  shown = std::round(shown * 100.0) / 100.0;
  if (!std::isfinite(shown)) {
    fail(Status::Overflow);
    return;
  }
  if (shown == 0) shown = 0.0;  // never "-0,00"
  setText(locale_.toString(shown, 'f', 2));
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
  int64_t cents = 0;
  for (const QChar digit : whole) {
    if (digit.digitValue() < 0) return std::nullopt;
    cents = cents * 10 + 100 * digit.digitValue();
    if (cents > data::kMaxAmountCents) return std::nullopt;
  }
  const QString decimals = (fraction + QStringLiteral("000")).left(3);
  for (const QChar digit : decimals) {
    if (digit.digitValue() < 0) return std::nullopt;
  }
  cents += 10 * decimals[0].digitValue() + decimals[1].digitValue() + (decimals[2].digitValue() >= 5 ? 1 : 0);
  if (cents > data::kMaxAmountCents) return std::nullopt;
  return negative ? -cents : cents;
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
