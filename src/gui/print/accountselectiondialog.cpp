/*
 * Lets the user move entries between an available and a chosen list and turns the chosen ones into
 * an account query. A caller stores the menu's selection with setSelection and the tables with
 * resetFor, shows the dialog and then reads query(). Entries exist here as plain texts, so moving
 * one means adding its text to the other list and removing the item. After a reset the result
 * changes in two places: confirm builds it, reject empties it. The year is held as a bare pointer,
 * so resetFor has to come before confirm and the tables must live until the dialog closes.
 */
#include "gui/print/accountselectiondialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/data/datetext.h"
#include "core/util/helpcontext.h"
#include "core/util/prompter.h"
#include "gui/utilities/helpviewer.h"
#include "gui/utilities/waitcursor.h"

namespace print {

namespace {

QPushButton* arrow(const QString& text, const QString& name, QWidget* parent) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(name);
  // Without auto-default a focused arrow does not become the default button, so Enter still goes
  // to "OK" while Space presses the arrow.
  b->setAutoDefault(false);
  return b;
}

}  // namespace

AccountSelectionDialog::AccountSelectionDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("accountSelectionDialog"));
  setWindowTitle(QStringLiteral("Kassa-Auswahl"));
  setWindowState(windowState() | Qt::WindowMaximized);

  auto* srcLabel = new QLabel(QStringLiteral("Vorhandene Konten"), this);
  auto* dstLabel = new QLabel(QStringLiteral("Ausgewählte Konten"), this);
  availableList_ = new QListWidget(this);
  availableList_->setObjectName(QStringLiteral("availableList"));
  // Only this list sorts: an entry moved back drops into its sorted place, while the chosen list
  // keeps the order in which entries were added.
  availableList_->setSortingEnabled(true);
  availableList_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  chosenList_ = new QListWidget(this);
  chosenList_->setObjectName(QStringLiteral("chosenList"));
  chosenList_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  srcLabel->setBuddy(availableList_);
  dstLabel->setBuddy(chosenList_);
  availableList_->setAccessibleName(srcLabel->text());
  chosenList_->setAccessibleName(dstLabel->text());

  includeButton_ = arrow(QStringLiteral(">"), QStringLiteral("includeButton"), this);
  includeAllButton_ = arrow(QStringLiteral(">>"), QStringLiteral("includeAllButton"), this);
  excludeButton_ = arrow(QStringLiteral("<"), QStringLiteral("excludeButton"), this);
  excludeAllButton_ = arrow(QStringLiteral("<<"), QStringLiteral("excludeAllButton"), this);
  prompt_ = new QLabel(this);
  prompt_->setObjectName(QStringLiteral("prompt"));
  prompt_->setFrameShape(QFrame::Panel);
  detailsCheck_ = new QCheckBox(QStringLiteral("mit Detailansicht"), this);
  detailsCheck_->setObjectName(QStringLiteral("detailsCheck"));
  detailsCheck_->setChecked(true);
  okButton_ = new QPushButton(QStringLiteral("OK"), this);
  okButton_->setObjectName(QStringLiteral("okButton"));
  okButton_->setDefault(true);
  cancelButton_ = new QPushButton(QStringLiteral("Abbrechen"), this);
  cancelButton_->setObjectName(QStringLiteral("cancelButton"));
  cancelButton_->setAutoDefault(false);
  helpButton_ = new QPushButton(QStringLiteral("&Hilfe"), this);
  helpButton_->setObjectName(QStringLiteral("helpButton"));
  helpButton_->setToolTip(QStringLiteral("Hilfe für den Eingabebildschirm"));
  helpButton_->setAutoDefault(false);
  // F1 and "Hilfe" open the window's topic.
  util::setHelpContext(this, util::help::kCashSelection);
  connect(helpButton_, &QPushButton::clicked, this,
          [] { util::showProgramHelp({util::help::kCashSelection, {}}); });

  auto* arrows = new QVBoxLayout;
  arrows->addStretch();
  for (QPushButton* b : {includeButton_, includeAllButton_, excludeButton_, excludeAllButton_})
    arrows->addWidget(b);
  arrows->addStretch();
  auto* lists = new QGridLayout;
  lists->addWidget(srcLabel, 0, 0);
  lists->addWidget(dstLabel, 0, 2);
  lists->addWidget(availableList_, 1, 0);
  lists->addLayout(arrows, 1, 1);
  lists->addWidget(chosenList_, 1, 2);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(detailsCheck_);
  buttons->addStretch();
  buttons->addWidget(okButton_);
  buttons->addWidget(cancelButton_);
  buttons->addWidget(helpButton_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(prompt_);
  // The stretch of 1 gives spare height to the lists; prompt and buttons keep their natural
  // height.
  layout->addLayout(lists, 1);
  layout->addLayout(buttons);

  connect(includeButton_, &QPushButton::clicked, this, &AccountSelectionDialog::includeSelected);
  connect(excludeButton_, &QPushButton::clicked, this, &AccountSelectionDialog::excludeSelected);
  connect(includeAllButton_, &QPushButton::clicked, this, &AccountSelectionDialog::includeAll);
  connect(excludeAllButton_, &QPushButton::clicked, this, &AccountSelectionDialog::excludeAll);
  connect(okButton_, &QPushButton::clicked, this, &AccountSelectionDialog::confirm);
  connect(cancelButton_, &QPushButton::clicked, this, &AccountSelectionDialog::cancel);
}

// Only stores the values; the dates stay as typed until confirm parses them. resetFor does not
// touch them, so they have to be set anew whenever the menu's selection changes.
void AccountSelectionDialog::setSelection(int selectionKind, const QString& text,
                                          std::optional<dbase::Date> journalStart, const QString& startDate,
                                          const QString& endDate) {
  selectionKind_ = selectionKind;
  text_ = text;
  journalStart_ = journalStart;
  startDate_ = startDate;
  endDate_ = endDate;
}

void AccountSelectionDialog::resetFor(data::YearData& year, bool byMainGroup) {
  year_ = &year;
  byMainGroup_ = byMainGroup;
  // The dialog is reused, so the result of the last showing is dropped before a new choice begins.
  query_ = AccountQuery{};
  query_.byMainGroup = byMainGroup;
  // All four start enabled; the first move lets updateButtons match them to the lists.
  for (QPushButton* b : {includeButton_, includeAllButton_, excludeButton_, excludeAllButton_})
    b->setEnabled(true);
  prompt_->setText(byMainGroup ? QStringLiteral("Wählen Sie die Konten mit den Pfeiltasten aus ...")
                               : QStringLiteral("Wählen Sie die Kassa mit den Pfeiltasten aus ..."));
  fillLists();
}

// Also serves confirm when too many entries were chosen, so it empties both lists and the choice
// begins again from the full plan.
void AccountSelectionDialog::fillLists() {
  util::WaitCursor wait;
  availableList_->clear();
  chosenList_->clear();
  if (year_) availableList_->addItems(choiceEntries(year_->plan(), byMainGroup_));
  if (availableList_->count() > 0) availableList_->setCurrentRow(0);
}

// Gives the topmost selected row in list order, not the one clicked first, or -1 when nothing is
// selected.
int AccountSelectionDialog::firstSelected(QListWidget* list) {
  for (int i = 0; i < list->count(); ++i)
    if (list->item(i)->isSelected()) return i;
  return -1;
}

// Puts the selection where the moved entries were, so that repeated clicks walk down the list.
// With rows 1 and 3 of five moved, index 1 now holds the former row 2. With only the last row 4
// moved, index 4 is pulled back to 3, and -1 becomes 0.
void AccountSelectionDialog::selectRow(QListWidget* list, int index) {
  list->setFocus();
  // An empty list gets the focus only; going on would clamp the index to -1, for which there is no
  // item.
  if (list->count() == 0) return;
  if (index < 0) index = 0;
  if (index >= list->count()) index = list->count() - 1;
  list->clearSelection();
  list->setCurrentRow(index);
  list->item(index)->setSelected(true);
}

void AccountSelectionDialog::updateButtons() {
  const bool src = availableList_->count() > 0;
  const bool dst = chosenList_->count() > 0;
  includeButton_->setEnabled(src);
  includeAllButton_->setEnabled(src);
  excludeButton_->setEnabled(dst);
  excludeAllButton_->setEnabled(dst);
}

// Walks from the bottom up because taking a row shifts the rows below it, and those are already
// done. Entries therefore reach an unsorted target in reverse: rows 1 and 3 are appended as 3,
// then 1.
void AccountSelectionDialog::moveSelected(QListWidget* from, QListWidget* to) {
  for (int i = from->count() - 1; i >= 0; --i) {
    if (!from->item(i)->isSelected()) continue;
    to->addItem(from->item(i)->text());
    // takeItem hands the item over to the caller, so it has to be deleted here, after its text was
    // copied.
    delete from->takeItem(i);
  }
}

void AccountSelectionDialog::includeSelected() {
  // The row is noted before the move, as the selected items are gone afterwards.
  const int index = firstSelected(availableList_);
  moveSelected(availableList_, chosenList_);
  selectRow(availableList_, index);
  updateButtons();
}

void AccountSelectionDialog::excludeSelected() {
  const int index = firstSelected(chosenList_);
  moveSelected(chosenList_, availableList_);
  selectRow(chosenList_, index);
  updateButtons();
}

// Appends in list order below what was already chosen, unlike moveSelected, which works from the
// bottom.
void AccountSelectionDialog::includeAll() {
  for (int i = 0; i < availableList_->count(); ++i) chosenList_->addItem(availableList_->item(i)->text());
  availableList_->clear();
  // The list is empty now, so this only moves the focus.
  selectRow(availableList_, 0);
  updateButtons();
}

void AccountSelectionDialog::excludeAll() {
  for (int i = 0; i < chosenList_->count(); ++i) availableList_->addItem(chosenList_->item(i)->text());
  chosenList_->clear();
  selectRow(chosenList_, 0);
  updateButtons();
}

void AccountSelectionDialog::confirm() {
  ChoiceRequest request;
  for (int i = 0; i < chosenList_->count(); ++i) request.chosen << chosenList_->item(i)->text();
  request.byMainGroup = byMainGroup_;
  request.withDetails = detailsCheck_->isChecked();
  request.selectionKind = selectionKind_;
  request.text = text_;
  request.journalStart = journalStart_;
  // The dates matter only for a date selection with something chosen. An unreadable end date
  // leaves the dialog open with both lists untouched.
  if (selectionKind_ == 2 && !request.chosen.isEmpty()) {
    request.endDate = data::tryParseDate(endDate_);
    if (!request.endDate) {
      util::prompter().showMessage(QStringLiteral("Falsches Datumformat! Wählen Sie anschließend neu"));
      return;
    }
    // The start date may stay empty here without a message; the print window tests it after the
    // dialog has closed.
    request.startDate = data::tryParseDate(startDate_);
  }
  switch (buildAccountQuery(*year_, request, query_)) {
    case ChoiceOutcome::NoneChosen:
      // Choosing nothing still closes the dialog as accepted, after a message.
      util::prompter().showMessage(noneChosenMessage(byMainGroup_));
      availableList_->clear();
      chosenList_->clear();
      accept();
      return;
    case ChoiceOutcome::TooMany:
      util::prompter().showMessage(tooManyMessage());
      // The dialog stays open, but the choice is discarded and has to be made again.
      fillLists();
      return;
    case ChoiceOutcome::Ok:
      availableList_->clear();
      chosenList_->clear();
      accept();
      return;
  }
}

void AccountSelectionDialog::cancel() { reject(); }

// Qt routes Esc and the close box through this virtual method as well, so each way of cancelling
// empties the query. It is emptied before the base call, so whoever reacts to the closing already
// sees the empty result.
void AccountSelectionDialog::reject() {
  query_ = AccountQuery{};
  query_.byMainGroup = byMainGroup_;
  QDialog::reject();
}

}  // namespace print
