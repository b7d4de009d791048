#pragma once

#include <QLocale>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

namespace util {

// The state of the four-function calculator behind the window "Rechner". Keys are characters:
// '0'..'9', '.' (the decimal separator), '+', '-', '*', '/', '=', '#' (change sign), 'C' (clear)
// and '\b' (backspace). The state survives from one showing of the window to the next.
class Calculator {
 public:
  enum class Status { NewNumber, Typing, Error, Overflow };
  // Longer display texts are not shown: the status becomes Overflow.
  static constexpr int kMaxDisplay = 17;

  explicit Calculator(QLocale locale);

  // The key a typed text stands for (upper-cased; the locale's decimal separator is '.');
  // none for text the calculator does not take.
  static std::optional<QChar> keyFor(const QString& typed, const QLocale& locale);

  void press(QChar key);
  // The caller's value before a showing ("0,00"): the next digit starts a new number.
  void setDisplay(const QString& text);
  // Sounds when the status becomes Error or Overflow.
  void setBeep(std::function<void()> beep) { beep_ = std::move(beep); }

  const QString& display() const { return display_; }
  Status status() const { return status_; }
  // The display read as a number with the locale's decimal separator; none for "Error" and
  // "Overflow".
  std::optional<double> value() const;
  // The value as an amount in whole cents, halves away from zero; none when the display is no
  // number or an amount too large for the tables.
  std::optional<int64_t> cents() const;

 private:
  void clear();
  void setText(const QString& text);
  void showValue(double value);
  void fail(Status status);
  void applyOperator(QChar key);
  double displayValue() const;

  QLocale locale_;
  QString display_ = QStringLiteral("0");
  Status status_ = Status::NewNumber;
  double operand_ = 0;
  QChar pending_;  // null: nothing pending
  std::function<void()> beep_;
};

}  // namespace util
