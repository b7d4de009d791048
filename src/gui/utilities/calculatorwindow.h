#pragma once

#include <QDialog>
#include <array>

#include "core/util/calculator.h"

class QFrame;
class QLabel;
class QPushButton;

namespace util {

// "Rechner": a four-function calculator; "OK" hands the value shown to the entry's amount.
// Every key press reaches the calculator before the control that has the focus.
class CalculatorWindow : public QDialog {
  Q_OBJECT

 public:
  explicit CalculatorWindow(QWidget* parent = nullptr);

  Calculator& calculator() { return calculator_; }
  // The caller's value before each showing ("0,00").
  void setDisplay(const QString& text);
  // A click on a key: the focus goes to "=", then the key's character is processed.
  void clickKey(QChar key);
  // A typed key's character.
  void pressKey(QChar key);
  // "OK": completes a pending operation and closes with OK.
  void confirm();

  QFrame* displayPanel = nullptr;
  QLabel* resultLabel = nullptr;
  std::array<QPushButton*, 10> digitButtons{};
  QPushButton* commaButton = nullptr;
  QPushButton* addButton = nullptr;
  QPushButton* subtractButton = nullptr;
  QPushButton* multiplyButton = nullptr;
  QPushButton* divideButton = nullptr;
  QPushButton* signButton = nullptr;
  QPushButton* clearButton = nullptr;
  QPushButton* equalsButton = nullptr;
  QPushButton* okButton = nullptr;
  QPushButton* cancelButton = nullptr;
  QLabel* noteLabel = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPushButton* key(QChar character, const QString& caption, const QString& spoken);

  Calculator calculator_;
};

}  // namespace util
