/*
 * Moves account entries as plain text between two lists and turns the right-hand list into an
 * AccountQuery. FormActivate must run before OK, because it supplies the year that fillLists reads
 * and OKBtnClick dereferences; setSelection hands over the menu's filter, which is only stored
 * until then. The arrow handlers shift entries, then repair the current row and the button states.
 * OKBtnClick packs everything into a ChoiceRequest, and the outcome of buildAccountQuery decides
 * whether the dialog closes or stays open. The lists themselves are the only record of what has
 * been chosen.
 */
#include "print/filterauswahl.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "data/datetext.h"
#include "util/prompter.h"

namespace print {

namespace {

// Restores the normal cursor when the work is done.
struct WaitCursor {
  // Qt keeps override cursors on a stack, so this push needs exactly one pop; the destructor
  // supplies it even when the scope is left early.
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

QPushButton* arrow(const QString& text, const QString& name, QWidget* parent) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(name);
  // Push buttons in a QDialog are auto-default otherwise, and Enter on a focused arrow would then
  // move entries instead of reaching the default button OK.
  b->setAutoDefault(false);
  return b;
}

}  // namespace

TFilterauswahl::TFilterauswahl(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TFilterauswahl"));
  setWindowTitle(QStringLiteral("Kassa-Auswahl"));
  setWindowState(windowState() | Qt::WindowMaximized);

  auto* srcLabel = new QLabel(QStringLiteral("Vorhandene Konten"), this);
  auto* dstLabel = new QLabel(QStringLiteral("Ausgewählte Konten"), this);
  srcList_ = new QListWidget(this);
  srcList_->setObjectName(QStringLiteral("SrcList"));
  // Only the source list sorts, so an entry that is moved back returns to its old place. The
  // target list keeps the order in which entries arrive, and that is the order OKBtnClick passes
  // on.
  srcList_->setSortingEnabled(true);
  srcList_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  dstList_ = new QListWidget(this);
  dstList_->setObjectName(QStringLiteral("DstList"));
  dstList_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  srcLabel->setBuddy(srcList_);
  dstLabel->setBuddy(dstList_);
  srcList_->setAccessibleName(srcLabel->text());
  dstList_->setAccessibleName(dstLabel->text());

  includeBtn_ = arrow(QStringLiteral(">"), QStringLiteral("IncludeBtn"), this);
  incAllBtn_ = arrow(QStringLiteral(">>"), QStringLiteral("IncAllBtn"), this);
  excludeBtn_ = arrow(QStringLiteral("<"), QStringLiteral("ExcludeBtn"), this);
  exAllBtn_ = arrow(QStringLiteral("<<"), QStringLiteral("ExAllBtn"), this);
  prompt_ = new QLabel(this);
  prompt_->setObjectName(QStringLiteral("Panel1"));
  prompt_->setFrameShape(QFrame::Panel);
  detail_ = new QCheckBox(QStringLiteral("mit Detailansicht"), this);
  detail_->setObjectName(QStringLiteral("CheckBox1"));
  // Ticked once here and not touched by FormActivate, so the user's setting lasts from one opening
  // to the next while the dialog object lives.
  detail_->setChecked(true);
  okBtn_ = new QPushButton(QStringLiteral("OK"), this);
  okBtn_->setObjectName(QStringLiteral("OKBtn"));
  okBtn_->setDefault(true);
  button2_ = new QPushButton(QStringLiteral("Abbrechen"), this);
  button2_->setObjectName(QStringLiteral("Button2"));
  button2_->setAutoDefault(false);
  hilfe_ = new QPushButton(QStringLiteral("&Hilfe"), this);
  hilfe_->setObjectName(QStringLiteral("Hilfe"));
  hilfe_->setToolTip(QStringLiteral("Hilfe für den Eingabebildschirm"));
  hilfe_->setEnabled(false);  // the help system comes with a later part
  hilfe_->setAutoDefault(false);

  auto* arrows = new QVBoxLayout;
  arrows->addStretch();
  for (QPushButton* b : {includeBtn_, incAllBtn_, excludeBtn_, exAllBtn_}) arrows->addWidget(b);
  arrows->addStretch();
  auto* lists = new QGridLayout;
  lists->addWidget(srcLabel, 0, 0);
  lists->addWidget(dstLabel, 0, 2);
  lists->addWidget(srcList_, 1, 0);
  lists->addLayout(arrows, 1, 1);
  lists->addWidget(dstList_, 1, 2);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(detail_);
  buttons->addStretch();
  buttons->addWidget(okBtn_);
  buttons->addWidget(button2_);
  buttons->addWidget(hilfe_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(prompt_);
  layout->addLayout(lists, 1);
  layout->addLayout(buttons);

  connect(includeBtn_, &QPushButton::clicked, this, &TFilterauswahl::IncludeBtnClick);
  connect(excludeBtn_, &QPushButton::clicked, this, &TFilterauswahl::ExcludeBtnClick);
  connect(incAllBtn_, &QPushButton::clicked, this, &TFilterauswahl::IncAllBtnClick);
  connect(exAllBtn_, &QPushButton::clicked, this, &TFilterauswahl::exAllBtnClick);
  connect(okBtn_, &QPushButton::clicked, this, &TFilterauswahl::OKBtnClick);
  connect(button2_, &QPushButton::clicked, this, &TFilterauswahl::Button2Click);
}

// The dates stay as typed text and are parsed in OKBtnClick, so a wrong date is reported only when
// the user confirms.
void TFilterauswahl::setSelection(int auswahlart, const QString& text,
                                  std::optional<dbase::Date> journalbeginn, const QString& startdatum,
                                  const QString& enddatum) {
  auswahlart_ = auswahlart;
  text_ = text;
  journalbeginn_ = journalbeginn;
  startdatum_ = startdatum;
  enddatum_ = enddatum;
}

// Keeps a pointer to the year, which must therefore outlive the use of the dialog. The query is
// reset first, so that a result from an earlier opening cannot be read as the new one.
void TFilterauswahl::FormActivate(YearData& year, bool hauptgruppenwahl) {
  year_ = &year;
  hauptgruppenwahl_ = hauptgruppenwahl;
  query_ = AccountQuery{};
  query_.hauptgruppenwahl = hauptgruppenwahl;
  // All four arrows start enabled whatever the lists hold; SetButtons takes over after the first
  // click. An arrow used on an empty list moves nothing.
  for (QPushButton* b : {includeBtn_, incAllBtn_, excludeBtn_, exAllBtn_}) b->setEnabled(true);
  prompt_->setText(hauptgruppenwahl ? QStringLiteral("Wählen Sie die Konten mit den Pfeiltasten aus ...")
                                    : QStringLiteral("Wählen Sie die Kassa mit den Pfeiltasten aus ..."));
  fillLists();
}

// Empties both sides, so calling it again, as after too many accounts, also discards what was
// chosen.
void TFilterauswahl::fillLists() {
  WaitCursor wait;
  srcList_->clear();
  dstList_->clear();
  if (year_) srcList_->addItems(choiceEntries(year_->plan(), hauptgruppenwahl_));
  // Making the row current also selects it, so ">" works at once without a click in the list.
  if (srcList_->count() > 0) srcList_->setCurrentRow(0);
}

int TFilterauswahl::GetFirstSelection(QListWidget* list) {
  for (int i = 0; i < list->count(); ++i)
    if (list->item(i)->isSelected()) return i;
  return -1;
}

// Gives the list a single selected row after a move, near where the moved entries were. The index
// is clamped: with rows 3 and 4 of five moved away, index 3 meets a count of 3 and becomes 2; the
// -1 for no selection becomes 0. An empty list only receives the focus.
void TFilterauswahl::SetItem(QListWidget* list, int index) {
  list->setFocus();
  if (list->count() == 0) return;
  if (index < 0) index = 0;
  if (index >= list->count()) index = list->count() - 1;
  list->clearSelection();
  list->setCurrentRow(index);
  list->item(index)->setSelected(true);
}

void TFilterauswahl::SetButtons() {
  const bool src = srcList_->count() > 0;
  const bool dst = dstList_->count() > 0;
  includeBtn_->setEnabled(src);
  incAllBtn_->setEnabled(src);
  excludeBtn_->setEnabled(dst);
  exAllBtn_->setEnabled(dst);
}

// Runs from the bottom up because taking a row shifts the later ones; going forward would skip the
// neighbour of each removed row. An unsorted target therefore receives rows 1 and 3 as 3, then 1.
void TFilterauswahl::MoveSelected(QListWidget* from, QListWidget* to) {
  for (int i = from->count() - 1; i >= 0; --i) {
    if (!from->item(i)->isSelected()) continue;
    to->addItem(from->item(i)->text());
    // takeItem hands the item over to the caller, so it has to be deleted here.
    delete from->takeItem(i);
  }
}

void TFilterauswahl::IncludeBtnClick() {
  // Read before the move, since afterwards the selected rows are gone and their position is lost.
  const int index = GetFirstSelection(srcList_);
  MoveSelected(srcList_, dstList_);
  SetItem(srcList_, index);
  SetButtons();
}

void TFilterauswahl::ExcludeBtnClick() {
  const int index = GetFirstSelection(dstList_);
  MoveSelected(dstList_, srcList_);
  SetItem(dstList_, index);
  SetButtons();
}

void TFilterauswahl::IncAllBtnClick() {
  // Copies from top to bottom, so the target keeps the source order, unlike MoveSelected. The
  // originals are freed by clear().
  for (int i = 0; i < srcList_->count(); ++i) dstList_->addItem(srcList_->item(i)->text());
  srcList_->clear();
  SetItem(srcList_, 0);
  SetButtons();
}

void TFilterauswahl::exAllBtnClick() {
  for (int i = 0; i < dstList_->count(); ++i) srcList_->addItem(dstList_->item(i)->text());
  dstList_->clear();
  SetItem(dstList_, 0);
  SetButtons();
}

void TFilterauswahl::OKBtnClick() {
  ChoiceRequest request;
  for (int i = 0; i < dstList_->count(); ++i) request.chosen << dstList_->item(i)->text();
  request.hauptgruppenwahl = hauptgruppenwahl_;
  request.detailansicht = detail_->isChecked();
  request.auswahlart = auswahlart_;
  request.text = text_;
  request.journalbeginn = journalbeginn_;
  // Dates matter only for kind 2. With nothing chosen they are skipped, so the user gets the
  // message about the empty choice and not one about the date.
  if (auswahlart_ == 2 && !request.chosen.isEmpty()) {
    request.enddatum = data::tryParseDate(enddatum_);
    if (!request.enddatum) {
      util::prompter().showMessage(QStringLiteral("Falsches Datumformat! Wählen Sie anschließend neu"));
      // Leaves the dialog open with both lists intact, so the choice need not be made again.
      return;
    }
    request.startdatum = data::tryParseDate(startdatum_);
  }
  // An empty choice also ends in accept(), so an accepted dialog does not prove that accounts were
  // chosen; the caller has to look at the query. Too many accounts keep the dialog open with the
  // lists refilled.
  switch (buildAccountQuery(*year_, request, query_)) {
    case ChoiceOutcome::NoneChosen:
      util::prompter().showMessage(noneChosenMessage(hauptgruppenwahl_));
      srcList_->clear();
      dstList_->clear();
      accept();
      return;
    case ChoiceOutcome::TooMany:
      util::prompter().showMessage(tooManyMessage());
      fillLists();
      return;
    case ChoiceOutcome::Ok:
      srcList_->clear();
      dstList_->clear();
      accept();
      return;
  }
}

void TFilterauswahl::Button2Click() {
  // Drops what an earlier OK attempt may have left in the query, keeping only the mode.
  query_ = AccountQuery{};
  query_.hauptgruppenwahl = hauptgruppenwahl_;
  reject();
}

}  // namespace print
