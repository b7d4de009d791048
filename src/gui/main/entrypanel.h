#pragma once

#include <QWidget>
#include <cstdint>

#include "core/journal/accountchoice.h"
#include "core/journal/entrylogic.h"
#include "core/journal/journalviews.h"
#include "core/util/programvalues.h"
#include "dbase/date.h"
#include "gui/utilities/pendingedit.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace app {

class AccountChoiceWindow;
class OverlayField;

// The entry panel of the main window: the current row's number, date, text, account, cash,
// amount and direction, typed in on the keyboard path date → text → account → cash → amount.
// Each field checks its value as it is left (the exit handler) and opens its input as it is
// reached (the enter handler), whether by Enter, Tab, a click or the window moving the focus.
class EntryPanel : public QWidget, public util::PendingEdit {
  Q_OBJECT

 public:
  enum class Field { Date, Text, Account, Cash, Amount };

  // window: the main window, which carries the panel's function keys (F5–F7). The panel itself
  // is made without a parent; the window's layout takes it.
  EntryPanel(util::ProgramValues& values, JournalViews& views, EntryLogic& logic, QWidget* window);

  void setAccountChoice(AccountChoiceWindow* accountChoice) { accountChoice_ = accountChoice; }
  // The journal grid: where the keys go when a field is committed from outside; its focus
  // changes run the fields' handlers as the panel's own do.
  void setGrid(QWidget* grid);
  // The program ends: no handler runs any more.
  void stop() { stopped_ = true; }
  // The window goes, and the entry logic before the panel: nothing the fields do reaches it.
  void release() {
    stopped_ = true;
    released_ = true;
  }

  // Shows the journal view's current row; row false: no row (the fields empty).
  void showRow(bool row);
  // Every field closed without its value (the view behind it goes).
  void closeFields();
  // Opens the account choice window on start's list; afterwards the amount field opens unless
  // thenAmount is false.
  void chooseAccount(bool thenAmount, const AccountChoice::Start& start);
  // Moves the focus as the handlers do: the exit handler of an open field runs first, then the
  // enter handler of the control that receives the focus (any control of the window).
  void focusControl(QWidget* widget);
  void focusField(Field field);
  // The date picked beside the date field, into the row; the keys go on to the text.
  void takePickedDate(dbase::Date picked);
  // A computed amount into the open amount field, to reach the row when the field is left.
  void putAmount(int64_t cents);

  // The open field (an input, or the text edit with typed text) and its commit to its own row.
  bool hasPendingEdit() const override;
  bool isPendingEditWidget(const QWidget* widget) const override;
  bool commitPendingEdit() override;

 signals:
  // The row changed: the window shows it again, in the grid and here.
  void rowChanged();
  void statusMessage(const QString& text);
  void statusCleared();
  // The amount was left in new-entry mode: the window starts the next entry.
  void newEntryWanted();
  // "...": the date picker beside the date.
  void datePickerWanted();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildFields();
  void buildDirection(QWidget* window);
  void buildChoosers();
  void setHelpContexts();

  QLineEdit* boundOf(Field field) const;
  OverlayField* openField() const;
  // Writes a field's value into the current row without moving on to the next field.
  bool commitField(OverlayField* field);
  void openDateInput();
  void leaveDateInput();
  void openAccountInput();
  void openCashInput();
  // The account (or cash) input left: the typed code kept when the plan has it, else the choice.
  void leaveCodeInput(OverlayField* field, bool account);
  void openAmountInput();
  void leaveAmountInput();
  void leaveTextEdit();
  void toggleOpening();
  void showRejectedDate(const QString& typed);
  // A typed code the plan lacks: said in the status line, then the choice window opens near it.
  void chooseRefused(bool account, const QString& typed, bool thenAmount);
  void markUnknown(QLabel* label, bool unknown);
  void runExit(OverlayField* field);
  void runEnter(QWidget* bound);
  void scheduleFocus();
  void processFocus();

  util::ProgramValues& values_;
  JournalViews& views_;
  EntryLogic& logic_;
  AccountChoiceWindow* accountChoice_ = nullptr;
  QWidget* grid_ = nullptr;
  bool stopped_ = false;
  bool released_ = false;
  bool focusScheduled_ = false;
  bool inFocusWork_ = false;
  int focusMoves_ = 0;

  // Controls; tests and the screenshots find them by these object names.
  QLabel* numberLabel = nullptr;
  OverlayField* dateStack = nullptr;
  QLineEdit* dateField = nullptr;
  QLineEdit* dateInput = nullptr;
  QToolButton* datePickerButton = nullptr;
  QLineEdit* textEdit = nullptr;
  OverlayField* accountStack = nullptr;
  QLineEdit* accountField = nullptr;
  QLineEdit* accountInput = nullptr;
  QLabel* accountKindLabel = nullptr;
  QLabel* mainGroupLabel = nullptr;
  QLabel* subGroupLabel = nullptr;
  OverlayField* cashStack = nullptr;
  QLineEdit* cashField = nullptr;
  QLineEdit* cashInput = nullptr;
  QLabel* cashAccountLabel = nullptr;
  OverlayField* amountStack = nullptr;
  QLineEdit* amountField = nullptr;
  QLineEdit* amountInput = nullptr;
  QLabel* amountKindLabel = nullptr;
  QRadioButton* incomeRadio = nullptr;
  QRadioButton* expenseRadio = nullptr;
  QCheckBox* openingBox = nullptr;
  QPushButton* chooseKindButton = nullptr;
  QPushButton* chooseMainGroupButton = nullptr;
  QPushButton* chooseSubGroupButton = nullptr;
  QPushButton* chooseCashButton = nullptr;
};

}  // namespace app
