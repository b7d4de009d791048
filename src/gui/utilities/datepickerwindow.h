#pragma once

#include <QDate>
#include <QDialog>

class QCalendarWidget;
class QLabel;
class QPushButton;
class QToolButton;

namespace util {

// "Wählen Sie ein Datum aus": a month calendar to choose an entry's date.
class DatePickerWindow : public QDialog {
  Q_OBJECT

 public:
  explicit DatePickerWindow(QWidget* parent = nullptr);

  void setDate(const QDate& date);
  QDate date() const;
  // One month back or forward, keeping the day where the month has it.
  void previousMonth();
  void nextMonth();
  // The width the title bar needs to show the whole caption.
  int captionWidth() const;

  QLabel* titleLabel = nullptr;
  QToolButton* previousMonthButton = nullptr;
  QToolButton* nextMonthButton = nullptr;
  QCalendarWidget* calendar = nullptr;
  QPushButton* okButton = nullptr;
  QPushButton* cancelButton = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void showTitle();
};

}  // namespace util
