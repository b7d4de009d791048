#pragma once

#include <QDialog>

#include "print/journallist.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace print {

// "Einstellungen für den Journalausdruck": the number or date range of the day journal and
// the output.
class TJournalwahl : public QDialog {
  Q_OBJECT
 public:
  explicit TJournalwahl(QWidget* parent = nullptr);

  // Activation: order by numbers, fields filled from the journal.
  void FormActivate(const Entries& journal);
  JournalRange range() const;
  // The output chosen by the buttons, or -1 when the dialog was closed otherwise.
  int chosenOutput() const { return output_; }

  QRadioButton* nummern() const { return nummern_; }
  QRadioButton* datum() const { return datum_; }
  QLineEdit* Edit1() const { return edit1_; }
  QLineEdit* Edit2() const { return edit2_; }
  QPushButton* Button1() const { return button1_; }
  QPushButton* Button2() const { return button2_; }

  void RadioGroup1Click();
  void Button1Click();
  void Button2Click();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void fill();
  QRadioButton* nummern_;
  QRadioButton* datum_;
  QLabel* label1_;
  QLabel* label2_;
  QLineEdit* edit1_;
  QLineEdit* edit2_;
  QPushButton* button1_;
  QPushButton* button2_;
  JournalBounds bounds_;
  int output_ = -1;
};

}  // namespace print
