/*
 * Asks for the order, the range and the output of a journal listing. resetFor computes the
 * journal's bounds and fillFields offers them as the widest range in the chosen order. Either
 * output button records its choice and accepts; the caller then reads chosenOutput() and range().
 * The fields are handed on as typed, without any check here.
 */
#include "gui/print/journalrangedialog.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/data/datetext.h"
#include "core/print/pageengine.h"

namespace print {

JournalRangeDialog::JournalRangeDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("journalRangeDialog"));
  setWindowTitle(QStringLiteral("Einstellungen für den Journalausdruck"));
  auto* group = new QGroupBox(QStringLiteral("Bitte wählen Sie aus ..."), this);
  group->setObjectName(QStringLiteral("orderGroup"));
  // Both buttons share the group box as parent, which makes Qt treat them as mutually exclusive.
  byNumberRadio_ = new QRadioButton(QStringLiteral("Reihenfolge nach Nummern"), group);
  byDateRadio_ = new QRadioButton(QStringLiteral("Reihenfolge nach Datum"), group);
  byNumberRadio_->setObjectName(QStringLiteral("byNumberRadio"));
  byDateRadio_->setObjectName(QStringLiteral("byDateRadio"));
  auto* groupLayout = new QVBoxLayout(group);
  groupLayout->addWidget(byNumberRadio_);
  groupLayout->addWidget(byDateRadio_);

  fromLabel_ = new QLabel(this);
  toLabel_ = new QLabel(this);
  fromEdit_ = new QLineEdit(this);
  fromEdit_->setObjectName(QStringLiteral("fromEdit"));
  toEdit_ = new QLineEdit(this);
  toEdit_->setObjectName(QStringLiteral("toEdit"));
  fromLabel_->setBuddy(fromEdit_);
  toLabel_->setBuddy(toEdit_);
  // Only "von" is watched; Enter in "bis" goes on to the default button.
  fromEdit_->installEventFilter(this);

  screenButton_ = new QPushButton(QStringLiteral("Bildschirm"), this);
  screenButton_->setObjectName(QStringLiteral("screenButton"));
  printerButton_ = new QPushButton(QStringLiteral("Drucker"), this);
  printerButton_->setObjectName(QStringLiteral("printerButton"));
  screenButton_->setAutoDefault(false);
  printerButton_->setAutoDefault(false);
  // Enter in "bis" shows the list on the screen; Esc cancels.
  screenButton_->setDefault(true);

  auto* fields = new QGridLayout;
  fields->addWidget(fromLabel_, 0, 0);
  fields->addWidget(fromEdit_, 0, 1);
  fields->addWidget(toLabel_, 1, 0);
  fields->addWidget(toEdit_, 1, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(screenButton_);
  buttons->addWidget(printerButton_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(group);
  layout->addLayout(fields);
  layout->addLayout(buttons);

  // A switch of order makes both buttons report, one going off and one going on; the test on the
  // flag refills the fields once. Anything typed into them is replaced.
  connect(byNumberRadio_, &QRadioButton::toggled, this, [this](bool on) {
    if (on) fillFields();
  });
  connect(byDateRadio_, &QRadioButton::toggled, this, [this](bool on) {
    if (on) fillFields();
  });
  connect(screenButton_, &QPushButton::clicked, this, &JournalRangeDialog::chooseScreen);
  connect(printerButton_, &QPushButton::clicked, this, &JournalRangeDialog::choosePrinter);
  // Comes after the connections so that this first check already runs fillFields and sets the
  // labels.
  byNumberRadio_->setChecked(true);
  // The title bar shows the whole caption beside its buttons.
  setMinimumWidth(QFontMetrics(font()).horizontalAdvance(windowTitle()) + 160);
}

// Has to run before each showing, since the dialog and its bounds are kept between showings.
void JournalRangeDialog::resetFor(const data::Entries& journal) {
  bounds_ = journalBounds(journal);
  // Without this, closing with Esc would report the output chosen the time before.
  output_ = -1;
  // Checking a button that is already checked sends no signal, so the fields are filled directly
  // in that case; otherwise the signal does it.
  if (byNumberRadio_->isChecked())
    fillFields();
  else
    byNumberRadio_->setChecked(true);
  fromEdit_->setFocus();
}

void JournalRangeDialog::fillFields() {
  // Qt unchecks the other button before it reports the new one, so asking one of the two is
  // enough.
  if (byDateRadio_->isChecked()) {
    fromLabel_->setText(QStringLiteral("Anfangsdatum"));
    toLabel_->setText(QStringLiteral("Enddatum"));
    fromEdit_->setText(data::formatDate(bounds_.firstDate));
    toEdit_->setText(data::formatDate(bounds_.lastDate));
  } else {
    fromLabel_->setText(QStringLiteral("von Nummer"));
    toLabel_->setText(QStringLiteral("bis Nummer"));
    // With 250 as the last number the fields read 1 and 250.
    fromEdit_->setText(QStringLiteral("1"));
    toEdit_->setText(QString::number(bounds_.lastNumber));
  }
  // The labels change with the order, so the names for screen readers must follow them.
  fromEdit_->setAccessibleName(fromLabel_->text());
  toEdit_->setAccessibleName(toLabel_->text());
}

// Still valid after the dialog has closed, because the fields keep their text until the next reset
// or change of order.
JournalRange JournalRangeDialog::range() const {
  return {byDateRadio_->isChecked(), fromEdit_->text(), toEdit_->text()};
}

void JournalRangeDialog::chooseScreen() {
  // Recorded before accepting, so the output is known as soon as the dialog reports that it has
  // finished.
  output_ = kScreen;
  accept();
}

void JournalRangeDialog::choosePrinter() {
  output_ = kPrinter;
  accept();
}

// Enter in the first field moves on to the second. The key is swallowed, or it would reach the
// dialog and press the default button "Bildschirm" with the range half entered.
bool JournalRangeDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == fromEdit_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Return is the main key, Enter the one on the number pad.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      toEdit_->setFocus();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace print
