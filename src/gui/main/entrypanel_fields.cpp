// The entry panel's handlers: opening and leaving the fields, the keyboard path and the commit
// of a field left open when something else happens.
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include "core/data/accountcode.h"
#include "core/data/amount.h"
#include "core/data/cp1252.h"
#include "core/data/datetext.h"
#include "core/data/error.h"
#include "core/data/journaltable.h"
#include "core/util/prompter.h"
#include "gui/main/accountchoicewindow.h"
#include "gui/main/entrypanel.h"
#include "gui/main/overlayfield.h"

namespace app {

namespace {

// Runs the life of the fields: a bound edit that gets the focus opens its input, and leaving the
// input commits the value through the entry logic, closes it and emits rowChanged. Enter moves on
// at once through focusControl, while mouse and Tab changes go through a delayed processFocus;
// both use runExit and runEnter. The counter focusMoves_ ties them together: a handler that
// refuses a value or directs the focus itself raises it, and the caller then gives up its own
// move. commitPendingEdit is the third way out, for commits from outside, and opens no further
// field.
bool isEnter(QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  const int key = static_cast<QKeyEvent*>(event)->key();
  return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// The five typed characters of a code input ("A0101" from "A-01-01").
QString typedCode(const QLineEdit* edit) {
  QString text = edit->text();
  // The mask's dashes stay in the text even where nothing was typed: A-01- becomes A01. Blanks
  // left inside the code go as well.
  text.remove(QLatin1Char('-'));
  return text.trimmed().remove(QLatin1Char(' '));
}

}  // namespace

// --- the open field ---------------------------------------------------------------------

OverlayField* EntryPanel::openField() const {
  for (OverlayField* field : {dateStack, accountStack, cashStack, amountStack})
    if (field->isOpen()) return field;
  return nullptr;
}

// An open input counts as pending even when nothing was changed in it; the text edit counts only
// once something was typed.
bool EntryPanel::hasPendingEdit() const { return openField() || textEdit->isModified(); }

bool EntryPanel::isPendingEditWidget(const QWidget* widget) const {
  // A press in another window (the message box about the typed value, a menu already
  // committed for) does not leave the field.
  if (widget && widget->window() != window()) return true;
  const OverlayField* field = openField();
  if (field && (widget == field->input() || field->input()->isAncestorOf(widget))) return true;
  return textEdit->isModified() && widget == textEdit;
}

// The text goes first and cannot be refused; the result is that of the open overlay field. After
// stop() it reports success without writing, so that the caller is not held up.
bool EntryPanel::commitPendingEdit() {
  if (stopped_) return true;
  if (textEdit->isModified()) leaveTextEdit();
  OverlayField* field = openField();
  return field ? commitField(field) : true;
}

// Drops what was typed. Clearing the modified flag lets the next showRow replace the text as well.
void EntryPanel::closeFields() {
  for (OverlayField* field : {dateStack, accountStack, cashStack, amountStack}) field->close();
  textEdit->setModified(false);
}

// Unlike the leave handlers, this closes the input even when the value is refused. False means an
// unknown code or an amount that could not be taken; a refused date still gives true, as the old
// one stays.
bool EntryPanel::commitField(OverlayField* field) {
  // A press that takes no focus (the menu bar) leaves it in the field; hidden, the field would
  // hand it to its own bound edit, which opens the field again on whatever row is current then.
  if (field->input()->hasFocus()) grid_->setFocus();
  // With the journal closed there is no row to write to, so the typed value is dropped.
  if (!views_.journalOpen()) {
    closeFields();
    return true;
  }
  if (field == dateStack) {
    // Read before the field is closed, because the message about a refused date quotes it.
    const QString typed = dateInput->text();
    const EntryLogic::DateResult result = logic_.commitDate(typed, util::prompter());
    dateStack->close();
    emit rowChanged();
    if (result == EntryLogic::DateResult::NotADate) showRejectedDate(typed);
    if (result == EntryLogic::DateResult::Stored) emit statusCleared();
    return true;
  }
  if (field == accountStack || field == cashStack) {
    const bool account = field == accountStack;
    const QString typed = typedCode(field->input());
    const bool found = account ? logic_.commitAccount(typed) : logic_.commitCash(typed);
    field->close();
    emit rowChanged();
    if (found) return true;
    // No field is to open after the choice, since the commit was caused by something else the user
    // is doing.
    chooseRefused(account, typed, false);
    return false;
  }
  try {
    logic_.commitAmount(amountInput->text());
  } catch (const data::Error& e) {
    // Closed and shown again before the message box appears, so the box does not stand over an
    // open field.
    amountStack->close();
    emit rowChanged();
    util::prompter().showError(QString::fromUtf8(e.what()));
    return false;
  }
  emit statusCleared();
  amountStack->close();
  emit rowChanged();
  return true;
}

void EntryPanel::showRejectedDate(const QString& typed) {
  emit statusMessage(
      QString::fromUtf8("„%1“ ist kein gültiges Datum (TT.MM.JJJJ); das bisherige Datum bleibt.").arg(typed.trimmed()));
}

// --- focus path -------------------------------------------------------------------------

QLineEdit* EntryPanel::boundOf(Field field) const {
  switch (field) {
    case Field::Date:
      return dateField;
    case Field::Text:
      return textEdit;
    case Field::Account:
      return accountField;
    case Field::Cash:
      return cashField;
    case Field::Amount:
      return amountField;
  }
  // Reached only by a value outside the enum.
  return dateField;
}

void EntryPanel::focusField(Field field) { focusControl(boundOf(field)); }

// The order matters: first the text edit and any open input are left, then the focus moves, then
// the target's input opens. Giving the target's own input leaves that field open.
void EntryPanel::focusControl(QWidget* widget) {
  // Remembers this move's number. If account 5 is refused, say, leaveCodeInput raises the counter
  // from 5 to 6, the comparison below fails and the requested control does not get the focus.
  const int mine = ++focusMoves_;
  if (widget != textEdit && textEdit->isModified()) leaveTextEdit();
  for (OverlayField* field : {dateStack, accountStack, cashStack, amountStack}) {
    if (field->input() != widget && field->isOpen()) {
      runExit(field);
      if (focusMoves_ != mine || stopped_) return;  // the exit handler moved the focus itself
    }
  }
  widget->setFocus();
  // A field reached by the keyboard path takes what is typed in place of what it holds.
  if (auto* edit = qobject_cast<QLineEdit*>(widget); edit && !edit->isReadOnly()) edit->selectAll();
  // Opens the input at once instead of waiting for the pass that setFocus schedules. That later
  // pass finds the field open and leaves it alone.
  runEnter(widget);
}

void EntryPanel::runExit(OverlayField* field) {
  if (field == dateStack) leaveDateInput();
  if (field == accountStack) leaveCodeInput(accountStack, true);
  if (field == cashStack) leaveCodeInput(cashStack, false);
  if (field == amountStack) leaveAmountInput();
}

// A widget that is none of the four bound edits matches nothing, so buttons, the grid and the text
// edit can be passed too.
void EntryPanel::runEnter(QWidget* bound) {
  if (bound == dateField && !dateStack->isOpen()) openDateInput();
  if (bound == accountField && !accountStack->isOpen()) openAccountInput();
  if (bound == cashField && !cashStack->isOpen()) openCashInput();
  if (bound == amountField && !amountStack->isOpen()) openAmountInput();
}

// One change of focus brings a FocusOut and a FocusIn; the flag joins them into one pass. The zero
// timer runs it from the event loop, when the new focus widget is settled.
void EntryPanel::scheduleFocus() {
  if (focusScheduled_) return;
  focusScheduled_ = true;
  QTimer::singleShot(0, this, [this] {
    focusScheduled_ = false;
    processFocus();
  });
}

// A focus change by mouse or tab: fields left behind run their exit handler, a bound edit that
// received the focus opens its input.
void EntryPanel::processFocus() {
  // A handler may open a modal window, whose event loop would start this pass again; the flag and
  // the modal test prevent that. Focus in another window does not count as leaving a field.
  if (inFocusWork_ || stopped_ || QApplication::activeModalWidget()) return;
  QWidget* focus = QApplication::focusWidget();
  if (!focus || focus->window() != window()) return;
  inFocusWork_ = true;
  const int mine = focusMoves_;
  for (OverlayField* field : {dateStack, accountStack, cashStack, amountStack}) {
    if (field->input() != focus && field->isOpen()) runExit(field);
  }
  // The enter handler runs only if no exit handler raised the counter and the focus is still where
  // it was at the start.
  if (focusMoves_ == mine && !stopped_ && QApplication::focusWidget() == focus) runEnter(focus);
  inFocusWork_ = false;
}

bool EntryPanel::eventFilter(QObject* watched, QEvent* event) {
  // After release() the entry logic may be gone, so no event may reach a handler.
  if (released_) return false;
  const QEvent::Type type = event->type();
  if (watched == openingBox) {
    if (type == QEvent::MouseButtonPress ||
        (type == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space)) {
      toggleOpening();
      return true;
    }
    // The releases are swallowed along with the presses, so the box does not toggle itself. A
    // double click arrives as press, release, double click, release and toggles once.
    if (type == QEvent::MouseButtonRelease || type == QEvent::MouseButtonDblClick ||
        (type == QEvent::KeyRelease && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space))
      return true;
    return false;
  }
  if (type == QEvent::FocusIn || type == QEvent::FocusOut) {
    // The text edit has no overlay for processFocus to close, so its value is stored here
    // directly.
    if (type == QEvent::FocusOut && watched == textEdit) leaveTextEdit();
    scheduleFocus();
    return false;
  }
  if (watched == grid_) return false;
  if (watched == amountInput && type == QEvent::KeyPress) dateStack->setVisible(true);
  // Enter leads from date to text, account, cash, amount and back to the date. From the amount,
  // leaveAmountInput has the last word and may start a new entry instead.
  if (isEnter(event)) {
    if (watched == dateInput)
      focusControl(textEdit);
    else if (watched == textEdit)
      focusControl(accountField);
    else if (watched == accountInput)
      focusControl(cashField);
    else if (watched == cashInput)
      focusControl(amountField);
    else if (watched == amountInput)
      focusControl(dateField);
    else
      return false;
    return true;
  }
  return false;
}

// --- handlers ---------------------------------------------------------------------------

void EntryPanel::openDateInput() {
  if (!logic_.hasRow()) return;
  dateStack->open(data::formatDate(views_.journal().current().date(data::journal::kDatum)));
}

void EntryPanel::leaveDateInput() {
  const QString typed = dateInput->text();
  const EntryLogic::DateResult result = logic_.commitDate(typed, util::prompter());
  if (result == EntryLogic::DateResult::Stored) {
    emit statusCleared();
    dateStack->close();
    emit rowChanged();
    return;
  }
  // Stops the caller's move, so the focus path does not go on past a date that was not stored.
  ++focusMoves_;
  if (result == EntryLogic::DateResult::NotADate) {
    showRejectedDate(typed);
    openDateInput();
    return;
  }
  // A date of another year that the treasurer did not confirm: the field stays open with it.
  openDateInput();
  dateInput->setText(typed);
  dateInput->selectAll();
}

void EntryPanel::takePickedDate(dbase::Date picked) {
  logic_.setPickedDate(picked);
  dateInput->setText(data::formatDate(picked));
  // Closed before the focus moves: focusControl would otherwise find the field open and commit the
  // date a second time as typed text.
  dateStack->close();
  emit rowChanged();
  focusControl(textEdit);
}

void EntryPanel::leaveTextEdit() {
  // Must come before rowChanged, because showRow leaves a modified text alone.
  textEdit->setModified(false);
  logic_.setText(textEdit->text());
  emit rowChanged();
}

void EntryPanel::openAccountInput() {
  if (!logic_.hasRow()) return;
  const std::string cod = logic_.cod();
  // An entry without an account starts from A0101, so the input is not opened empty.
  accountStack->open(cod.empty() ? QStringLiteral("A0101") : data::fromCp1252(data::editText(cod)));
}

void EntryPanel::openCashInput() {
  if (!logic_.hasRow()) return;
  cashStack->open(data::fromCp1252(data::editText(logic_.codd())));
}

void EntryPanel::leaveCodeInput(OverlayField* field, bool account) {
  const QString typed = typedCode(field->input());
  const bool found = account ? logic_.commitAccount(typed) : logic_.commitCash(typed);
  // Closed whether or not the plan has the code; a refused one is handed on to the choice window.
  field->close();
  emit rowChanged();
  if (found) {
    emit statusCleared();
    return;
  }
  // The choice window now decides where the focus goes, so the interrupted move must not continue.
  ++focusMoves_;
  chooseRefused(account, typed, true);
}

void EntryPanel::chooseRefused(bool account, const QString& typed, bool thenAmount) {
  // This is the entry logic's conversion, not the helper above; its result serves both the message
  // and the window's starting point.
  const std::string code = EntryLogic::typedCode(typed);
  emit statusMessage(QString::fromUtf8("%1 %2 steht nicht im Kontenplan; wählen Sie ein Konto aus.")
                         .arg(account ? QStringLiteral("Das Konto") : QStringLiteral("Die Kassa"),
                              data::fromCp1252(data::displayCode(code))));
  AccountChoice::Start start;
  start.list = account ? AccountChoice::SubGroupList : AccountChoice::CashSubGroupList;
  (account ? start.account : start.cash) = code;
  chooseAccount(thenAmount, start);
}

void EntryPanel::chooseAccount(bool thenAmount, const AccountChoice::Start& start) {
  if (!views_.journalOpen() || !accountChoice_) return;
  // Blocks until the window is gone. After a cancel the logic is not told of a choice, but the row
  // is shown again in either case.
  const bool cancelled = accountChoice_->showFor(start) == AccountChoiceWindow::Cancelled;
  if (!cancelled) logic_.afterAccountChoice();
  emit rowChanged();
  if (!cancelled && thenAmount) focusControl(amountField);
}

void EntryPanel::openAmountInput() {
  if (!logic_.hasRow()) return;
  // A missing amount opens as a formatted zero, although the bound edit shows it blank.
  amountStack->open(data::formatAmount(logic_.amount().value_or(0)));
}

void EntryPanel::leaveAmountInput() {
  try {
    logic_.commitAmount(amountInput->text());
  } catch (const data::Error& e) {
    // The field stays open with the refused text selected, ready to be corrected, and the caller's
    // move is dropped.
    ++focusMoves_;
    util::prompter().showError(QString::fromUtf8(e.what()));
    amountInput->setFocus();
    amountInput->selectAll();
    return;
  }
  emit statusCleared();
  amountStack->close();
  emit rowChanged();
  // Raised after success too: the next step is chosen here, so a caller that was heading for
  // another control must not go on to it.
  ++focusMoves_;
  if (values_.newEntryMode)
    emit newEntryWanted();
  else
    focusControl(dateField);
}

void EntryPanel::putAmount(int64_t cents) {
  // A closed field takes nothing; the computed amount reaches the row only through
  // leaveAmountInput or commitField.
  if (!amountStack->isOpen()) return;
  amountInput->setText(data::formatAmount(cents));
  amountInput->selectAll();
}

void EntryPanel::toggleOpening() {
  logic_.toggleOpening();
  emit rowChanged();
  // Changing the mark asks for the account again, with the window's default start, and then goes
  // on to the amount.
  chooseAccount(true, {});
}

}  // namespace app
