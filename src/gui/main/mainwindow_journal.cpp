// The main window's journal row: shown in the grid and the entry panel, moved by the grid, new
// and deleted.
#include <QAction>
#include <QComboBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>

#include "core/data/amount.h"
#include "core/data/journaltable.h"
#include "core/util/prompter.h"
#include "gui/main/entrypanel.h"
#include "gui/main/mainwindow.h"

namespace app {

// The panel reports by signals and the window acts on them. A changed row comes back to the panel
// through refresh(), which calls its showRow().
void MainWindow::wireEntryPanel() {
  connect(entry_, &EntryPanel::rowChanged, this, [this] { refresh(); });
  // The status bar is made on its first message only.
  connect(entry_, &EntryPanel::statusMessage, this, [this](const QString& text) { statusBar()->showMessage(text, 10000); });
  connect(entry_, &EntryPanel::statusCleared, this, [this] { statusBar()->clearMessage(); });
  connect(entry_, &EntryPanel::newEntryWanted, this, [this] { newEntry(); });
  connect(entry_, &EntryPanel::datePickerWanted, this, [this] { pickDate(); });
}

// Returns true once the journal stands on the faulty row. The logic is told of the move before the
// refresh, because the refresh asks it for the row.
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
  refreshing_ = true;
  model_.reload();
  const bool row = views_.journalOpen() && logic_.hasRow();
  if (row) {
    // A negative row means the model does not hold the record; the selection then stays where it
    // is.
    const int gridRow = model_.rowOf(views_.journal().recno());
    if (gridRow >= 0) journalGrid->setCurrentIndex(model_.index(gridRow, JournalModel::Nummer));
  }
  // Called without a row as well, so the panel can show that there is none.
  entry_->showRow(row);
  updateEnabled();
  refreshing_ = false;
}

void MainWindow::updateEnabled() {
  const bool open = views_.journalOpen();
  // The casts are needed for a list of one type.
  for (QWidget* control : {static_cast<QWidget*>(entry_), static_cast<QWidget*>(newEntryButton),
                           static_cast<QWidget*>(deleteEntryButton), static_cast<QWidget*>(printButton),
                           static_cast<QWidget*>(orderBox), static_cast<QWidget*>(searchButton),
                           static_cast<QWidget*>(balanceButton)})
    control->setEnabled(open);
  for (QAction* action : {reorganiseAction, printAction}) action->setEnabled(open);
}

void MainWindow::gridMoved(uint32_t recno) {
  // Selecting the row in refresh() can report the record the journal is already on; stopping here
  // keeps the two from calling each other.
  if (!views_.journalOpen() || views_.journal().recno() == recno) return;
  views_.journal().gotoRecord(recno);
  logic_.afterMove();
  refresh();
}

void MainWindow::focusControl(QWidget* widget) { entry_->focusControl(widget); }

void MainWindow::chooseAccount(bool thenAmount, const AccountChoice::Start& start) {
  entry_->chooseAccount(thenAmount, start);
}

// Handles the grid's events alone. A resize is passed on after the columns are fitted, while
// Ctrl+Delete is consumed so the grid does not see it.
bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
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
  }
  return false;
}

void MainWindow::newEntry() {
  if (!views_.journalOpen()) return;
  const bool added = logic_.newEntry(util::prompter());
  // Without a new row the date of the present one gets the focus, and the order and caption stay
  // as they were.
  if (!added) {
    refresh();
    entry_->focusField(EntryPanel::Field::Date);
    return;
  }
  // Order box and model follow the order the logic has now; the model needs its table before
  // refresh() searches it for the new record.
  orderBox->setCurrentIndex(static_cast<int>(logic_.order()));
  model_.setTable(views_.journalTable(), logic_.order());
  showCaption();
  refresh();
  entry_->focusField(EntryPanel::Field::Date);
}

void MainWindow::deleteEntry() {
  if (!views_.journalOpen()) return;
  // The logic asks through the prompter; the refresh follows whatever the answer.
  logic_.deleteEntry(util::prompter());
  showCaption();
  refresh();
}

void MainWindow::deleteThroughGrid() {
  if (!logic_.hasRow()) return;
  // A refusal ends it before anything is changed.
  if (!util::prompter().confirmLoss(logic_.deleteQuestion())) return;
  logic_.deleteCurrent();
  showCaption();
  refresh();
}

}  // namespace app
