#pragma once

#include <QDialog>

#include "core/print/journallist.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace print {

// "Einstellungen für den Journalausdruck": the number or date range of the day journal and
// the output.
class JournalRangeDialog : public QDialog {
  Q_OBJECT
 public:
  explicit JournalRangeDialog(QWidget* parent = nullptr);

  // Before each showing: order by numbers, fields filled from the journal.
  void resetFor(const data::Entries& journal);
  JournalRange range() const;
  // The output chosen by the buttons, or -1 when the dialog was closed otherwise.
  int chosenOutput() const { return output_; }

  QRadioButton* byNumberRadio() const { return byNumberRadio_; }
  QRadioButton* byDateRadio() const { return byDateRadio_; }
  QLineEdit* fromEdit() const { return fromEdit_; }
  QLineEdit* toEdit() const { return toEdit_; }
  QPushButton* screenButton() const { return screenButton_; }
  QPushButton* printerButton() const { return printerButton_; }

  // The labels and fields for the chosen order: numbers 1 to the last, or first and last date.
  void fillFields();
  // "Bildschirm" and "Drucker": the output, then the dialog closes.
  void chooseScreen();
  void choosePrinter();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QRadioButton* byNumberRadio_;
  QRadioButton* byDateRadio_;
  QLabel* fromLabel_;
  QLabel* toLabel_;
  QLineEdit* fromEdit_;
  QLineEdit* toEdit_;
  QPushButton* screenButton_;
  QPushButton* printerButton_;
  JournalBounds bounds_;
  int output_ = -1;
};

}  // namespace print
