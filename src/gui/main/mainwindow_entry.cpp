// The entry panel of the main window: overlays, keyboard path, new entry, delete, direction.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>

#include "core/data/accountcode.h"
#include "core/data/amount.h"
#include "core/data/cp1252.h"
#include "core/data/datetext.h"
#include "core/data/error.h"
#include "core/data/journaltable.h"
#include "core/data/plantable.h"
#include "core/data/tablefields.h"
#include "core/util/prompter.h"
#include "gui/main/accountchoicewindow.h"
#include "gui/main/mainwindow.h"
#include "gui/main/overlayfield.h"
#include "gui/utilities/modal.h"

namespace app {

namespace {

// The event type is tested first because the cast to QKeyEvent holds only for key events. Return
// and the keypad's Enter are two keys in Qt and both count.
bool isEnter(QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  const int key = static_cast<QKeyEvent*>(event)->key();
  return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// The five typed characters of a code overlay ("A0101" from "A-01-01").
QString typedCode(const QLineEdit* edit) {
  // Nothing is padded or checked: "A-1-01" comes out as "A101", four characters, and it is left to
  // the commit to accept or refuse it.
  QString text = edit->text();
  text.remove(QLatin1Char('-'));
  return text.trimmed().remove(QLatin1Char(' '));
}

// The plan record a linked view stands on; none when the entry's code names no record.
const dbase::Record* linkedRecord(dbase::View& view) {
  // A view without a current record throws; here that is an ordinary case and becomes a null
  // pointer, which callers test before reading.
  try {
    return &view.current();
  } catch (const dbase::Error&) {
    return nullptr;
  }
}

// Gives an empty string when the view stands on no record, so a label filled from it is simply
// cleared.
QString planText(dbase::View& view, std::string_view field) {
  const dbase::Record* record = linkedRecord(view);
  return record ? data::fromCp1252(data::readText(*record, field)) : QString();
}

}  // namespace

// False also for a widget that is not the input of an OverlayField, so callers need no check of
// their own.
bool MainWindow::overlayOpen(QWidget* overlay) const {
  const OverlayField* field = OverlayField::of(overlay);
  return field && field->isOpen();
}

void MainWindow::hideOverlay(QWidget* overlay) {
  if (OverlayField* field = OverlayField::of(overlay)) field->close();
}

// Unlike hideOverlay(), this has no null test: the edit must be the input half of an OverlayField.
void MainWindow::openOverlayWith(QLineEdit* overlay, const QString& text) { OverlayField::of(overlay)->open(text); }

// True means the journal now stands on the row with the unreadable amount. False covers no open
// journal, no such amount and a record that could not be reached. With tell false the move happens
// without the message.
bool MainWindow::showUnreadableAmount(bool tell) {
  if (!views_.journalOpen() || !views_.journalTable()) return false;
  const std::optional<data::UnreadableAmount> bad = data::findUnreadableAmount(*views_.journalTable());
  if (!bad || !views_.journal().gotoRecord(bad->recordNumber)) return false;
  logic_.afterMove();
  refresh();
  if (tell) util::prompter().showMessage(QString::fromUtf8(data::unreadableAmountMessage(*bad)));
  journalGrid->setFocus();
  return true;
}

void MainWindow::refresh() {
  // Stays true until the last line, while the selection and the fields are being set by code and
  // not by the user.
  refreshing_ = true;
  model_.reload();
  const bool row = views_.journalOpen() && logic_.hasRow();
  if (row) {
    // A record the model does not hold gives a negative row; the grid's selection is then left
    // alone.
    const int gridRow = model_.rowOf(views_.journal().recno());
    if (gridRow >= 0) journalGrid->setCurrentIndex(model_.index(gridRow, JournalModel::Nummer));
  }
  // Without a row a default entry is used, so the same lines below empty the fields.
  const data::JournalEntry entry =
      row ? data::readJournalEntry(views_.journal().current()) : data::JournalEntry{};
  numberLabel->setText(row ? QString::number(entry.nummer) : QString());
  dateField->setText(row ? data::formatDate(entry.datum) : QString());
  // Text typed but not yet stored survives a refresh caused by another field. leaveTextEdit()
  // clears the flag first, so its own refresh does show the row's text.
  if (!textEdit->isModified()) textEdit->setText(data::fromCp1252(entry.text));
  accountField->setText(entry.cod.empty() ? QString() : data::fromCp1252(data::displayCode(entry.cod)));
  cashField->setText(entry.codd.empty() ? QString() : data::fromCp1252(data::displayCode(entry.codd)));
  // An entry without an amount is shown blank, which keeps it apart from an amount of zero.
  amountField->setText(entry.betrag() ? data::formatGridAmount(*entry.betrag()) : QString());
  if (views_.planOpen()) {
    // A code the plan lacks (written by another program) is shown as such, never as blank texts.
    const bool accountKnown = !row || logic_.accountInPlan();
    // No row counts as known, so an empty panel carries no red warning.
    const bool cashKnown = !row || logic_.cashInPlan();
    accountKindLabel->setText(accountKnown ? planText(views_.planByAccount(), data::plan::kTextA)
                                           : QString::fromUtf8("Unbekanntes Konto – nicht im Kontenplan"));
    mainGroupLabel->setText(accountKnown ? planText(views_.planByAccount(), data::plan::kTextH) : QString());
    subGroupLabel->setText(accountKnown ? planText(views_.planByAccount(), data::plan::kText) : QString());
    amountKindLabel->setText(accountKnown ? planText(views_.planByAccount(), data::plan::kTextA) : QString());
    dbase::View& cash = views_.planByCash();
    // An unknown code gives the warning, no linked record gives a blank. Otherwise the main text
    // is put in capitals before the sub text: "Kassa" and "Bank" become "KASSA -> Bank".
    cashAccountLabel->setText(!cashKnown ? QString::fromUtf8("Unbekannte Kassa – nicht im Kontenplan")
                              : linkedRecord(cash) ? planText(cash, data::plan::kTextH).toUpper() +
                                                         QStringLiteral(" -> ") + planText(cash, data::plan::kText)
                                                   : QString());
    markUnknown(accountKindLabel, !accountKnown);
    markUnknown(cashAccountLabel, !cashKnown);
  }
  // Direction 1 is an expense, 2 an income.
  expenseRadio->setChecked(logic_.direction() == 1);
  incomeRadio->setChecked(logic_.direction() == 2);
  openingBox->setChecked(logic_.panelOpening());
  updateEnabled();
  refreshing_ = false;
}

void MainWindow::updateEnabled() {
  const bool open = views_.journalOpen();
  // The casts give the list one element type, since the controls are of different classes.
  for (QWidget* control : {static_cast<QWidget*>(entryPanel), static_cast<QWidget*>(newEntryButton),
                           static_cast<QWidget*>(deleteEntryButton), static_cast<QWidget*>(printButton),
                           static_cast<QWidget*>(orderBox), static_cast<QWidget*>(searchButton),
                           static_cast<QWidget*>(balanceButton)})
    control->setEnabled(open);
  for (QAction* action : {reorganiseAction, printAction}) action->setEnabled(open);
}

// --- the open field ---------------------------------------------------------------------

QWidget* MainWindow::openOverlay() const {
  // Returns the first open one in the order date, account, cash, amount. The text edit has no
  // overlay; its modified flag plays that part in the callers.
  for (QWidget* overlay : {static_cast<QWidget*>(dateInput), static_cast<QWidget*>(accountInput),
                           static_cast<QWidget*>(cashInput), static_cast<QWidget*>(amountInput)}) {
    if (overlayOpen(overlay)) return overlay;
  }
  return nullptr;
}

bool MainWindow::hasPendingEdit() const { return openOverlay() || textEdit->isModified(); }

bool MainWindow::isPendingEditWidget(const QWidget* widget) const {
  // A press in another window (the message box about the typed value, a menu already
  // committed for) does not leave the field.
  if (widget && widget->window() != this) return true;
  // From here a widget inside the open overlay, or the modified text edit itself, counts as
  // staying in the edit. Anything else in this window, and a null widget, counts as leaving it.
  const QWidget* overlay = openOverlay();
  if (overlay && (widget == overlay || overlay->isAncestorOf(widget))) return true;
  return textEdit->isModified() && widget == textEdit;
}

// The text is stored first and cannot refuse; then the open overlay is committed. False comes back
// for a code missing from the plan or an unreadable amount, so the caller can stop. A wrong date
// does not hold it up.
bool MainWindow::commitPendingEdit() {
  if (terminated_) return true;
  if (textEdit->isModified()) leaveTextEdit();
  QWidget* overlay = openOverlay();
  return overlay ? commitOverlay(overlay) : true;
}

// Throws away what was typed, storing nothing. With the modified flag cleared, the next refresh
// puts the row's own text back.
void MainWindow::closeOverlays() {
  for (QWidget* overlay : {static_cast<QWidget*>(dateInput), static_cast<QWidget*>(accountInput),
                           static_cast<QWidget*>(cashInput), static_cast<QWidget*>(amountInput)})
    hideOverlay(overlay);
  textEdit->setModified(false);
}

void MainWindow::showRejectedDate(const QString& typed) {
  statusBar()->showMessage(
      QString::fromUtf8("„%1“ ist kein gültiges Datum (TT.MM.JJJJ); das bisherige Datum bleibt.")
          .arg(typed.trimmed()),
      10000);
}

void MainWindow::markUnknown(QLabel* label, bool unknown) {
  QPalette palette = label->palette();
  // The normal colour is taken from the panel, because the label's own palette may still hold the
  // red of an earlier call.
  palette.setColor(QPalette::WindowText, unknown ? QColor(170, 0, 0) : entryPanel->palette().color(QPalette::WindowText));
  label->setPalette(palette);
}

// Commits for a press outside the field, where the leave handlers serve the focus path. The
// difference is that the overlay ends up closed even when its value is refused, and no next field
// is opened.
bool MainWindow::commitOverlay(QWidget* overlay) {
  // A press that takes no focus (the menu bar) leaves it in the field; hidden, the field would
  // hand it to its own bound edit, which opens the field again on whatever row is current then.
  if (overlay->hasFocus()) journalGrid->setFocus();
  // With the journal closed there is no row to take the value, so it is dropped.
  if (!views_.journalOpen()) {
    closeOverlays();
    return true;
  }
  if (overlay == dateInput) {
    const QString typed = dateInput->text();
    const EntryLogic::DateResult result = logic_.commitDate(typed, util::prompter());
    // Closed whatever the result: a date that was not confirmed is given up here, while
    // leaveDateInput() keeps it open for correction.
    hideOverlay(dateInput);
    refresh();
    if (result == EntryLogic::DateResult::NotADate) showRejectedDate(typed);
    if (result == EntryLogic::DateResult::Stored) statusBar()->clearMessage();
    return true;
  }
  if (overlay == accountInput || overlay == cashInput) {
    auto* input = static_cast<QLineEdit*>(overlay);
    const QString typed = typedCode(input);
    const bool found = overlay == accountInput ? logic_.commitAccount(typed) : logic_.commitCash(typed);
    hideOverlay(overlay);
    refresh();
    if (found) return true;
    // False for thenAmount: after the choice the focus does not jump to the amount field, as the
    // user was on the way elsewhere.
    chooseRefused(overlay == accountInput, typed, false);
    return false;
  }
  try {
    // The other three overlays have returned above, so this is the amount. Text that cannot be
    // read as one arrives as data::Error.
    logic_.commitAmount(amountInput->text());
  } catch (const data::Error& e) {
    // Closed and refreshed before the message box, so the stored amount is what shows behind it.
    hideOverlay(amountInput);
    refresh();
    showError(QString::fromUtf8(e.what()));
    return false;
  }
  statusBar()->clearMessage();
  hideOverlay(amountInput);
  refresh();
  return true;
}

void MainWindow::gridMoved(uint32_t recno) {
  // Also ends the loop with refresh(): that selects the grid row of the current record, and a
  // report of this same record changes nothing.
  if (!views_.journalOpen() || views_.journal().recno() == recno) return;
  views_.journal().gotoRecord(recno);
  logic_.afterMove();
  refresh();
}

// --- focus path -------------------------------------------------------------------------

void MainWindow::focusControl(QWidget* widget) {
  // The number marks this call. Handlers that move or hold the focus themselves raise the counter,
  // and the comparison below then stops this move. Example: Enter in the amount makes it 5;
  // leaveAmountInput() raises it to 6 and its own focusControl(dateField) to 7, so this call sees
  // 7 instead of 5 and returns.
  const int mine = ++focusMoves_;
  if (widget != textEdit && textEdit->isModified()) leaveTextEdit();
  for (QWidget* overlay : {static_cast<QWidget*>(dateInput), static_cast<QWidget*>(accountInput),
                           static_cast<QWidget*>(cashInput), static_cast<QWidget*>(amountInput)}) {
    if (overlay != widget && overlayOpen(overlay)) {
      runExit(overlay);
      if (focusMoves_ != mine || terminated_) return;  // the exit handler moved the focus itself
    }
  }
  widget->setFocus();
  // A field reached by the keyboard path takes what is typed in place of what it holds.
  if (auto* edit = qobject_cast<QLineEdit*>(widget); edit && !edit->isReadOnly()) edit->selectAll();
  // Opens the overlay at once. The focus events still queue a processFocus(), which then finds it
  // open and leaves it alone.
  runEnter(widget);
}

void MainWindow::runExit(QWidget* overlay) {
  if (overlay == dateInput) leaveDateInput();
  if (overlay == accountInput) leaveAccountInput();
  if (overlay == cashInput) leaveCashInput();
  if (overlay == amountInput) leaveAmountInput();
}

// The test for an open overlay protects typed text, since opening again would fill the input with
// the row's value.
void MainWindow::runEnter(QWidget* bound) {
  if (bound == dateField && !overlayOpen(dateInput)) openDateInput();
  if (bound == accountField && !overlayOpen(accountInput)) openAccountInput();
  if (bound == cashField && !overlayOpen(cashInput)) openCashInput();
  if (bound == amountField && !overlayOpen(amountInput)) openAmountInput();
}

void MainWindow::scheduleFocus() {
  // One focus change brings a FocusOut and a FocusIn; both lead to a single run, after the new
  // focus has settled.
  if (focusScheduled_) return;
  focusScheduled_ = true;
  QTimer::singleShot(0, this, [this] {
    // Cleared before the work, so that focus changes made during it can schedule another run.
    focusScheduled_ = false;
    processFocus();
  });
}

// A focus change by mouse or tab: overlays left behind run their exit handler, a bound edit
// that received the focus opens its overlay.
void MainWindow::processFocus() {
  // Exit handlers may show a message box, which runs its own event loop; neither that nor a modal
  // window may start the handlers a second time.
  if (inFocusWork_ || terminated_ || QApplication::activeModalWidget()) return;
  QWidget* focus = QApplication::focusWidget();
  // When another program or window has the keys, the overlay stays open with its text.
  if (!focus || focus->window() != this) return;
  inFocusWork_ = true;
  const int mine = focusMoves_;
  for (QWidget* overlay : {static_cast<QWidget*>(dateInput), static_cast<QWidget*>(accountInput),
                           static_cast<QWidget*>(cashInput), static_cast<QWidget*>(amountInput)}) {
    if (overlay != focus && overlayOpen(overlay)) runExit(overlay);
  }
  // If an exit handler sent the focus elsewhere, the edit that first received it must not open its
  // overlay any more.
  if (focusMoves_ == mine && !terminated_ && QApplication::focusWidget() == focus) runEnter(focus);
  inFocusWork_ = false;
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (watched == openingBox) {
    // The press is swallowed, so the box does not tick itself; its state comes from the logic
    // through refresh(). The matching release and double click are swallowed below for the same
    // reason.
    if (type == QEvent::MouseButtonPress ||
        (type == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space)) {
      toggleOpening();
      return true;
    }
    if (type == QEvent::MouseButtonRelease || type == QEvent::MouseButtonDblClick ||
        (type == QEvent::KeyRelease && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space))
      return true;
    return false;
  }
  if (watched == journalGrid && type == QEvent::Resize && widthsSet_) {
    applyColumnWidths();
    return false;
  }
  if (watched == journalGrid && type == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Delete && key->modifiers() & Qt::ControlModifier) {
      deleteThroughGrid();
      return true;
    }
    return false;
  }
  if (type == QEvent::FocusIn || type == QEvent::FocusOut) {
    // The text is stored straight away, while overlays wait for the scheduled run.
    if (type == QEvent::FocusOut && watched == textEdit) leaveTextEdit();
    scheduleFocus();
    return false;
  }
  if (watched == amountInput && type == QEvent::KeyPress) dateStack->setVisible(true);
  if (isEnter(event)) {
    // Enter goes round in a ring: date, text, account, cash, amount, date. Leaving the amount may
    // start a new entry instead, in which case that handler has already placed the focus.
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

void MainWindow::openDateInput() {
  if (!logic_.hasRow()) return;
  openOverlayWith(dateInput, data::formatDate(views_.journal().current().date(data::journal::kDatum)));
}

void MainWindow::leaveDateInput() {
  const QString typed = dateInput->text();
  const EntryLogic::DateResult result = logic_.commitDate(typed, util::prompter());
  if (result == EntryLogic::DateResult::Stored) {
    statusBar()->clearMessage();
    hideOverlay(dateInput);
    refresh();
    return;
  }
  // The field is not left after all: the raised counter keeps focusControl() from going on to its
  // target.
  ++focusMoves_;
  if (result == EntryLogic::DateResult::NotADate) {
    showRejectedDate(typed);
    // Fills the field again with the date the row still has.
    openDateInput();
    return;
  }
  // A date of another year that the treasurer did not confirm: the field stays open with it.
  openDateInput();
  // openDateInput() has just put in the stored date; the typed one replaces it.
  dateInput->setText(typed);
  dateInput->selectAll();
}

void MainWindow::leaveTextEdit() {
  // Must come before refresh(), which skips a modified text edit and would not show the row's
  // text.
  textEdit->setModified(false);
  logic_.setText(textEdit->text());
  refresh();
}

void MainWindow::openAccountInput() {
  if (!logic_.hasRow()) return;
  const std::string cod = logic_.cod();
  // A row without an account is offered A0101; leaving the field unchanged commits that code.
  openOverlayWith(accountInput, cod.empty() ? QStringLiteral("A0101") : data::fromCp1252(data::editText(cod)));
}

void MainWindow::leaveAccountInput() { leaveCodeInput(accountInput, true); }

// Shared by account and cash. The code is read before the overlay closes, and a refused one leads
// to the choice window, which continues to the amount after a choice.
void MainWindow::leaveCodeInput(QLineEdit* input, bool account) {
  const QString typed = typedCode(input);
  const bool found = account ? logic_.commitAccount(typed) : logic_.commitCash(typed);
  hideOverlay(input);
  refresh();
  if (found) {
    statusBar()->clearMessage();
    return;
  }
  ++focusMoves_;
  chooseRefused(account, typed, true);
}

void MainWindow::chooseRefused(bool account, const QString& typed, bool thenAmount) {
  const std::string code = EntryLogic::typedCode(typed);
  statusBar()->showMessage(
      QString::fromUtf8("%1 %2 steht nicht im Kontenplan; wählen Sie ein Konto aus.")
          .arg(account ? QStringLiteral("Das Konto") : QStringLiteral("Die Kassa"),
               data::fromCp1252(data::displayCode(code))),
      10000);
  // The choice window starts on the list for the kind of code refused, with that code passed
  // along.
  AccountChoice::Start start;
  start.list = account ? AccountChoice::SubGroupList : AccountChoice::CashSubGroupList;
  (account ? start.account : start.cash) = code;
  chooseAccount(thenAmount, start);
}

void MainWindow::openCashInput() {
  if (!logic_.hasRow()) return;
  openOverlayWith(cashInput, data::fromCp1252(data::editText(logic_.codd())));
}

void MainWindow::leaveCashInput() { leaveCodeInput(cashInput, false); }

void MainWindow::openAmountInput() {
  if (!logic_.hasRow()) return;
  // A missing amount opens as zero, although the bound field shows it blank.
  openOverlayWith(amountInput, data::formatAmount(logic_.betrag().value_or(0)));
}

void MainWindow::leaveAmountInput() {
  try {
    logic_.commitAmount(amountInput->text());
  } catch (const data::Error& e) {
    // An unreadable amount keeps the field open with the typed text selected, and the raised
    // counter stops the focus move that led here.
    ++focusMoves_;
    showError(QString::fromUtf8(e.what()));
    amountInput->setFocus();
    amountInput->selectAll();
    return;
  }
  statusBar()->clearMessage();
  hideOverlay(amountInput);
  refresh();
  ++focusMoves_;
  // In this mode, finishing the amount finishes the row and begins the next one; otherwise the
  // path returns to the date of the same row.
  if (values_.newEntryMode)
    newEntry();
  else
    focusControl(dateField);
}

void MainWindow::newEntry() {
  if (!views_.journalOpen()) return;
  const bool added = logic_.newEntry(util::prompter());
  if (!added) {
    refresh();
    focusControl(dateField);
    return;
  }
  // The order is read back from the logic after the new entry, and the model is set before
  // refresh() looks up the row in it.
  orderBox->setCurrentIndex(static_cast<int>(logic_.order()));
  model_.setTable(views_.journalTable(), logic_.order());
  showCaption();
  refresh();
  focusControl(dateField);
}

void MainWindow::deleteEntry() {
  if (!views_.journalOpen()) return;
  logic_.deleteEntry(util::prompter());
  showCaption();
  refresh();
}

void MainWindow::deleteThroughGrid() {
  if (!logic_.hasRow()) return;
  // The question is asked here, then deleteCurrent() runs; deleteEntry() hands the prompter to the
  // logic instead.
  if (!util::prompter().confirmLoss(logic_.deleteQuestion())) return;
  logic_.deleteCurrent();
  showCaption();
  refresh();
}

void MainWindow::chooseAccount(bool thenAmount, const AccountChoice::Start& start) {
  if (!views_.journalOpen() || !accountChoice_) return;
  const bool cancelled = accountChoice_->showFor(start) == AccountChoiceWindow::Cancelled;
  // A cancelled choice skips this step but is still followed by the refresh.
  if (!cancelled) logic_.afterAccountChoice();
  refresh();
  if (!cancelled && thenAmount) focusControl(amountField);
}

void MainWindow::toggleOpening() {
  logic_.toggleOpening();
  refresh();
  // Cancelling this choice does not take the toggle back.
  chooseAccount();
}

}  // namespace app
