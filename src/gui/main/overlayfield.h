#pragma once

#include <QLineEdit>
#include <QStackedWidget>

namespace app {

// A field of the entry panel (date, account, cash, amount): the entry's value shown in a bound
// edit, and over it, while the treasurer types, an input edit whose value the entry's rules check
// when it is left. Named after the bound edit: "dateField" gives "dateStack".
class OverlayField : public QStackedWidget {
 public:
  OverlayField(QLineEdit* bound, QLineEdit* input);

  // The field whose input edit this is; null for any other widget.
  static OverlayField* of(const QWidget* input);

  QLineEdit* bound() const { return bound_; }
  QLineEdit* input() const { return input_; }
  bool isOpen() const { return currentWidget() == input_; }
  // Shows the input on a value, focused, all of it selected: typing replaces it.
  void open(const QString& text);
  // Shows the bound value again.
  void close() { setCurrentWidget(bound_); }

 private:
  QLineEdit* bound_;
  QLineEdit* input_;
};

}  // namespace app
