/*
 * Asks for the range of the day journal, by number or by date, and for the output. `FormActivate`
 * must run before the dialog is shown, as it computes the limits that `fill` offers. Changing the
 * order refills both fields, and `range` hands their text over unchecked, since parsing is left to
 * `prepareJournal`. The two output buttons record their choice before they accept the dialog.
 */
#include "print/journalwahl.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "data/datetext.h"
#include "print/pageengine.h"

namespace print {

TJournalwahl::TJournalwahl(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TJournalwahl"));
  setWindowTitle(QStringLiteral("Einstellungen für den Journalausdruck"));
  auto* group = new QGroupBox(QStringLiteral("Bitte wählen Sie aus ..."), this);
  group->setObjectName(QStringLiteral("RadioGroup1"));
  nummern_ = new QRadioButton(QStringLiteral("Reihenfolge nach Nummern"), group);
  datum_ = new QRadioButton(QStringLiteral("Reihenfolge nach Datum"), group);
  auto* groupLayout = new QVBoxLayout(group);
  groupLayout->addWidget(nummern_);
  groupLayout->addWidget(datum_);

  label1_ = new QLabel(this);
  label2_ = new QLabel(this);
  edit1_ = new QLineEdit(this);
  edit1_->setObjectName(QStringLiteral("Edit1"));
  edit2_ = new QLineEdit(this);
  edit2_->setObjectName(QStringLiteral("Edit2"));
  label1_->setBuddy(edit1_);
  label2_->setBuddy(edit2_);
  edit1_->installEventFilter(this);

  button1_ = new QPushButton(QStringLiteral("Bildschirm"), this);
  button1_->setObjectName(QStringLiteral("Button1"));
  button2_ = new QPushButton(QStringLiteral("Drucker"), this);
  button2_->setObjectName(QStringLiteral("Button2"));
  // In a `QDialog` push buttons are auto-default, so without this Enter in the second field would
  // press one of them.
  button1_->setAutoDefault(false);
  button2_->setAutoDefault(false);

  auto* fields = new QGridLayout;
  fields->addWidget(label1_, 0, 0);
  fields->addWidget(edit1_, 0, 1);
  fields->addWidget(label2_, 1, 0);
  fields->addWidget(edit2_, 1, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(button1_);
  buttons->addWidget(button2_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(group);
  layout->addLayout(fields);
  layout->addLayout(buttons);

  // `toggled` is sent by the button switched off as well as by the one switched on; testing `on`
  // makes the fields fill once per change.
  connect(nummern_, &QRadioButton::toggled, this, [this](bool on) {
    if (on) RadioGroup1Click();
  });
  connect(datum_, &QRadioButton::toggled, this, [this](bool on) {
    if (on) RadioGroup1Click();
  });
  connect(button1_, &QPushButton::clicked, this, &TJournalwahl::Button1Click);
  connect(button2_, &QPushButton::clicked, this, &TJournalwahl::Button2Click);
  // Comes after the connections, so that its signal sets the labels and fields for the first time.
  nummern_->setChecked(true);
}

void TJournalwahl::FormActivate(const Entries& journal) {
  bounds_ = journalBounds(journal);
  // Clears the choice of an earlier use, so that closing the dialog without a button reads as -1.
  output_ = -1;
  // `setChecked` sends no signal when the button is already checked, so the fields are then
  // refilled directly.
  if (nummern_->isChecked())
    RadioGroup1Click();
  else
    nummern_->setChecked(true);
  edit1_->setFocus();
}

void TJournalwahl::RadioGroup1Click() { fill(); }

// Overwrites whatever was typed. By number the proposal starts at 1: a last number of 250 gives 1
// to 250.
void TJournalwahl::fill() {
  if (datum_->isChecked()) {
    label1_->setText(QStringLiteral("Anfangsdatum"));
    label2_->setText(QStringLiteral("Enddatum"));
    edit1_->setText(data::formatDate(bounds_.firstDate));
    edit2_->setText(data::formatDate(bounds_.lastDate));
  } else {
    label1_->setText(QStringLiteral("von Nummer"));
    label2_->setText(QStringLiteral("bis Nummer"));
    edit1_->setText(QStringLiteral("1"));
    edit2_->setText(QString::number(bounds_.lastNumber));
  }
  // The fields change their meaning with the order, so their accessible names follow the labels.
  edit1_->setAccessibleName(label1_->text());
  edit2_->setAccessibleName(label2_->text());
}

JournalRange TJournalwahl::range() const { return {datum_->isChecked(), edit1_->text(), edit2_->text()}; }

void TJournalwahl::Button1Click() {
  output_ = kBildschirm;
  accept();
}

void TJournalwahl::Button2Click() {
  output_ = kDrucker;
  accept();
}

// Enter in the first field moves on to the second. Returning true stops the key there, so neither
// the field nor the dialog acts on it; other events take the normal way.
bool TJournalwahl::eventFilter(QObject* watched, QEvent* event) {
  if (watched == edit1_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      edit2_->setFocus();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace print
