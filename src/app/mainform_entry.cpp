// The entry panel of the main window: overlays, keyboard path, new entry, delete, direction.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTimer>

#include "app/kwn.h"
#include "app/mainform.h"
#include "data/accountcode.h"
#include "data/amount.h"
#include "data/cp1252.h"
#include "data/datetext.h"
#include "data/error.h"
#include "data/journaltable.h"
#include "data/plantable.h"
#include "data/tablefields.h"
#include "util/modal.h"
#include "util/prompter.h"

namespace app {

namespace {

// Drives the entry panel of the journal window. For the date, both accounts and the amount,
// entering the bound edit fills and opens an overlay edit in its QStackedWidget; leaving it runs
// an exit handler that hands the text to logic_ and redraws through refresh(). Enter moves through
// focusControl(), mouse and tab moves through the queued processFocus(). Both watch focusMoves_,
// which a handler raises when it decides the focus itself, so that the move that called it stops.
// views_ holds the record position that logic_ and refresh() work on.
bool isEnter(QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  const int key = static_cast<QKeyEvent*>(event)->key();
  return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// The five typed characters of a code overlay ("A0101" from "A-01-01").
QString typedCode(const QLineEdit* edit) {
  QString text = edit->text();
  text.remove(QLatin1Char('-'));
  return text.trimmed().remove(QLatin1Char(' '));
}

// The plan record a linked view stands on; none when the entry's code names no record.
const dbase::Record* linkedRecord(dbase::View& view) {
  // current() reports a missing record by throwing, so the error is turned into nullptr here and
  // planText() can show an empty text instead of breaking off refresh().
  try {
    return &view.current();
  } catch (const dbase::Error&) {
    return nullptr;
  }
}

QString planText(dbase::View& view, std::string_view field) {
  const dbase::Record* record = linkedRecord(view);
  return record ? data::fromCp1252(data::readText(*record, field)) : QString();
}

}  // namespace

bool TMainform::overlayOpen(QWidget* overlay) const {
  const auto* stack = qobject_cast<QStackedWidget*>(overlay->parentWidget());
  return stack && stack->currentWidget() == overlay;
}

void TMainform::showOverlay(QWidget* overlay, bool open) {
  auto* stack = qobject_cast<QStackedWidget*>(overlay->parentWidget());
  if (stack) stack->setCurrentIndex(open ? 1 : 0);
}

void TMainform::refresh() {
  // Stays set over the whole redraw; a return added further down would have to clear it first.
  refreshing_ = true;
  model_.reload();
  const bool row = views_.journalOpen() && logic_.hasRow();
  if (row) {
    const int gridRow = model_.rowOf(views_.table1().recno());
    if (gridRow >= 0) DBGrid1->setCurrentIndex(model_.index(gridRow, JournalModel::Nummer));
  }
  // Without a row a default entry feeds the edits below, which empties them.
  const data::JournalEntry entry =
      row ? data::readJournalEntry(views_.table1().current()) : data::JournalEntry{};
  DBText1->setText(row ? QString::number(entry.nummer) : QString());
  DBEditdatum->setText(row ? data::formatDate(entry.datum) : QString());
  // Text being typed must survive a redraw, so the edit is left alone while it has the focus.
  if (!DBEdittext->hasFocus()) DBEdittext->setText(data::fromCp1252(entry.text));
  DBEditkonto->setText(entry.cod.empty() ? QString() : data::fromCp1252(data::displayCode(entry.cod)));
  DBEditkassa->setText(entry.codd.empty() ? QString() : data::fromCp1252(data::displayCode(entry.codd)));
  DBEditbetrag->setText(entry.betrag() ? data::formatGridAmount(*entry.betrag()) : QString());
  if (views_.planOpen()) {
    DBText2->setText(planText(views_.table2(), data::plan::kTextA));
    DBText3->setText(planText(views_.table2(), data::plan::kTextH));
    DBText4->setText(planText(views_.table2(), data::plan::kText));
    DBText6->setText(planText(views_.table2(), data::plan::kTextA));
    dbase::View& cash = views_.table3();
    DBText8->setText(linkedRecord(cash) ? planText(cash, data::plan::kTextH).toUpper() +
                                              QStringLiteral(" -> ") + planText(cash, data::plan::kText)
                                        : QString());
  }
  radioaus->setChecked(logic_.direction() == 1);
  radioein->setChecked(logic_.direction() == 2);
  Eroeffnung->setChecked(logic_.panelOpening());
  refreshing_ = false;
}

void TMainform::gridMoved(uint32_t recno) {
  // A move to the record the view already stands on ends here, so selecting the current row from
  // refresh() cannot start another refresh.
  if (!views_.journalOpen() || views_.table1().recno() == recno) return;
  views_.table1().gotoRecord(recno);
  logic_.table1AfterScroll();
  refresh();
}

// --- focus path -------------------------------------------------------------------------

void TMainform::focusControl(QWidget* widget) {
  // Number of this move. Enter in Editbetrag may take 5 here; EditbetragExit() raises the count to
  // 6 and its own focusControl() to 7, so the check in the loop sees 7 instead of 5 and gives up
  // the outer move.
  const int mine = ++focusMoves_;
  // The text edit has no overlay, so the loop below would pass over it; typed text is stored here
  // before the focus goes.
  if (widget != DBEdittext && DBEdittext->isModified()) DBEdittextExit();
  for (QWidget* overlay : {static_cast<QWidget*>(Editdatum), static_cast<QWidget*>(Editkonto),
                           static_cast<QWidget*>(Editkassa), static_cast<QWidget*>(Editbetrag)}) {
    if (overlay != widget && overlayOpen(overlay)) {
      runExit(overlay);
      if (focusMoves_ != mine || terminated_) return;  // the exit handler moved the focus itself
    }
  }
  // The focus comes first, because the enter handler passes it on to the overlay. The queued
  // processFocus() then finds the overlay focused and has nothing left to open.
  widget->setFocus();
  runEnter(widget);
}

void TMainform::runExit(QWidget* overlay) {
  if (overlay == Editdatum) EditdatumExit();
  if (overlay == Editkonto) EditkontoExit();
  if (overlay == Editkassa) EditkassaExit();
  if (overlay == Editbetrag) EditbetragExit();
}

// An overlay that is already open is not entered again, as that would replace the typed text with
// the stored value.
void TMainform::runEnter(QWidget* bound) {
  if (bound == DBEditdatum && !overlayOpen(Editdatum)) DBEditdatumEnter();
  if (bound == DBEditkonto && !overlayOpen(Editkonto)) DBEditkontoEnter();
  if (bound == DBEditkassa && !overlayOpen(Editkassa)) DBEditkassaEnter();
  if (bound == DBEditbetrag && !overlayOpen(Editbetrag)) DBEditbetragEnter();
}

void TMainform::scheduleFocus() {
  if (focusScheduled_) return;
  focusScheduled_ = true;
  // The zero timer fires after the current event is done, so a FocusOut and the FocusIn that
  // follows it are handled as one change, with the final focus widget known.
  QTimer::singleShot(0, this, [this] {
    focusScheduled_ = false;
    processFocus();
  });
}

// A focus change by mouse or tab: overlays left behind run their exit handler, a bound edit
// that received the focus opens its overlay.
void TMainform::processFocus() {
  // Exit handlers can open dialogs, whose event loops let the timer fire again; inFocusWork_ and
  // the modal check keep that from running the handlers a second time.
  if (inFocusWork_ || terminated_ || QApplication::activeModalWidget()) return;
  QWidget* focus = QApplication::focusWidget();
  if (!focus || focus->window() != this) return;
  inFocusWork_ = true;
  const int mine = focusMoves_;
  for (QWidget* overlay : {static_cast<QWidget*>(Editdatum), static_cast<QWidget*>(Editkonto),
                           static_cast<QWidget*>(Editkassa), static_cast<QWidget*>(Editbetrag)}) {
    if (overlay != focus && overlayOpen(overlay)) runExit(overlay);
  }
  // The overlay opens only if no exit handler has moved the focus, by count or in fact.
  if (focusMoves_ == mine && !terminated_ && QApplication::focusWidget() == focus) runEnter(focus);
  inFocusWork_ = false;
}

bool TMainform::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  // The check box never toggles itself: presses, releases and double clicks are swallowed, and its
  // tick changes only when refresh() reads logic_.panelOpening().
  if (watched == Eroeffnung) {
    if (type == QEvent::MouseButtonPress ||
        (type == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space)) {
      EroeffnungMouseDown();
      return true;
    }
    if (type == QEvent::MouseButtonRelease || type == QEvent::MouseButtonDblClick ||
        (type == QEvent::KeyRelease && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space))
      return true;
    return false;
  }
  if (watched == DBGrid1 && type == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Delete && key->modifiers() & Qt::ControlModifier) {
      deleteThroughGrid();
      return true;
    }
    return false;
  }
  if (type == QEvent::FocusIn || type == QEvent::FocusOut) {
    // The text is stored at once, not with the queued focus work, so it is in the record before
    // the exit and enter handlers run.
    if (type == QEvent::FocusOut && watched == DBEdittext) DBEdittextExit();
    scheduleFocus();
    return false;
  }
  if (watched == Editbetrag && type == QEvent::KeyPress) datumStack->setVisible(true);
  // Enter walks date, text, account, cash account, amount and back to the date. Returning true
  // keeps the key from the edit itself.
  if (isEnter(event)) {
    if (watched == Editdatum)
      focusControl(DBEdittext);
    else if (watched == DBEdittext)
      focusControl(DBEditkonto);
    else if (watched == Editkonto)
      focusControl(DBEditkassa);
    else if (watched == Editkassa)
      focusControl(DBEditbetrag);
    else if (watched == Editbetrag)
      focusControl(DBEditdatum);
    else
      return false;
    return true;
  }
  return false;
}

// --- handlers ---------------------------------------------------------------------------

void TMainform::DBEditdatumEnter() {
  if (!logic_.hasRow()) return;
  Editdatum->setText(data::formatDate(views_.table1().current().date(data::journal::kDatum)));
  showOverlay(Editdatum, true);
  Editdatum->setFocus();
}

void TMainform::EditdatumExit() {
  if (logic_.editdatumExit(Editdatum->text())) {
    showOverlay(Editdatum, false);
    refresh();
    return;
  }
  // A refused date leaves the overlay open and refilled with the stored date; the raised count
  // stops the move that was leaving it.
  ++focusMoves_;
  DBEditdatumEnter();
}

void TMainform::DBEdittextExit() {
  // Cleared by hand because refresh() skips setText() while the edit has the focus; otherwise
  // focusControl() would store the same text again.
  DBEdittext->setModified(false);
  logic_.setText(DBEdittext->text());
  refresh();
}

void TMainform::DBEditkontoEnter() {
  if (!logic_.hasRow()) return;
  const std::string cod = logic_.cod();
  // An entry without an account starts from A0101, while the cash overlay has no such default.
  Editkonto->setText(cod.empty() ? QStringLiteral("A0101") : data::fromCp1252(data::editText(cod)));
  showOverlay(Editkonto, true);
  Editkonto->setFocus();
}

void TMainform::EditkontoExit() {
  const bool found = logic_.editkontoExit(typedCode(Editkonto));
  showOverlay(Editkonto, false);
  refresh();
  if (!found) {
    // An unknown code leads to the account choice. The count is raised even if that is cancelled,
    // so the interrupted move does not go on to its old target.
    ++focusMoves_;
    button3Click();
  }
}

void TMainform::DBEditkassaEnter() {
  if (!logic_.hasRow()) return;
  Editkassa->setText(data::fromCp1252(data::editText(logic_.codd())));
  showOverlay(Editkassa, true);
  Editkassa->setFocus();
}

void TMainform::EditkassaExit() {
  const bool found = logic_.editkassaExit(typedCode(Editkassa));
  showOverlay(Editkassa, false);
  refresh();
  if (!found) {
    ++focusMoves_;
    button3Click();
  }
}

void TMainform::DBEditbetragEnter() {
  if (!logic_.hasRow()) return;
  Editbetrag->setText(data::formatAmount(logic_.betrag().value_or(0)));
  showOverlay(Editbetrag, true);
  Editbetrag->setFocus();
  Editbetrag->selectAll();
}

void TMainform::EditbetragExit() {
  try {
    logic_.editbetragExit(Editbetrag->text());
  } catch (const data::Error& e) {
    // Unlike the date, a refused amount stays as typed so that it can be corrected in the open
    // overlay.
    ++focusMoves_;
    showError(QString::fromUtf8(e.what()));
    Editbetrag->setFocus();
    return;
  }
  showOverlay(Editbetrag, false);
  refresh();
  ++focusMoves_;
  if (values_.neueingabe)
    ButtonHinClick();
  else
    focusControl(DBEditdatum);
}

void TMainform::ButtonHinClick() {
  const bool added = logic_.buttonHinClick(util::prompter());
  if (!added) {
    refresh();
    focusControl(DBEditdatum);
    return;
  }
  ComboBox1->setCurrentIndex(static_cast<int>(logic_.order()));
  // A new entry may come with another sort order, so the combo box and the model take it over
  // before refresh() looks up the row.
  model_.setTable(views_.journalTable(), logic_.order());
  showCaption();
  refresh();
  focusControl(DBEditdatum);
}

void TMainform::ButtonEntClick() {
  if (!views_.journalOpen()) return;
  logic_.buttonEntClick(util::prompter());
  showCaption();
  refresh();
}

void TMainform::deleteThroughGrid() {
  if (!logic_.hasRow()) return;
  if (util::prompter().messageDialog(util::DialogType::Confirmation, QString::fromUtf8("Datensatz löschen?"),
                                     {util::DialogButton::Ok, util::DialogButton::Cancel}) !=
      util::DialogButton::Ok)
    return;
  logic_.deleteCurrent();
  showCaption();
  refresh();
}

void TMainform::button3Click() {
  if (!views_.journalOpen() || !kwn_) return;
  const bool cancelled = kwn_->showFor() == TKWN::Cancelled;
  if (!cancelled) logic_.afterAccountChoice();
  refresh();
  // After a choice the entry goes on at the amount; a cancelled choice leaves the focus where it
  // is.
  if (!cancelled) focusControl(DBEditbetrag);
}

void TMainform::EroeffnungMouseDown() {
  logic_.eroeffnungMouseDown();
  // Shows the new state before the dialog opens, and also when button3Click() returns at once for
  // want of a journal or choice window.
  refresh();
  button3Click();
}

}  // namespace app
