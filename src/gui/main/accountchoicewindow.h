#pragma once

#include <QDialog>
#include <array>

#include "core/journal/accountchoice.h"

class QCheckBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace app {

class MainWindow;

// "Kontenwahlfenster": the account choice window; five linked lists of the account plan, direction, opening
// mark and a text search.
class AccountChoiceWindow : public QDialog {
  Q_OBJECT

 public:
  enum Outcome { Closed, Cancelled };

  explicit AccountChoiceWindow(MainWindow& main);

  // Shows the window modally for the main window's current entry (chooseAccount), with the keys
  // in start's list.
  Outcome showFor(const AccountChoice::Start& start = {});
  AccountChoice& choice() { return choice_; }

  // The list of each AccountChoice::List.
  QListWidget* list(AccountChoice::List which) const { return lists_[static_cast<size_t>(which)]; }
  // Shows the lists, the buttons and the boxes as the working state says.
  void showState();

  void startSearch();
  void findNext();
  void cancelSearch();
  void endSearch();
  void cancelChoice();

  QListWidget* kindList = nullptr;
  QListWidget* mainGroupList = nullptr;
  QListWidget* subGroupList = nullptr;
  QListWidget* cashGroupList = nullptr;
  QListWidget* cashSubGroupList = nullptr;
  QPushButton* okButton = nullptr;
  QPushButton* searchButton = nullptr;
  QPushButton* cancelButton = nullptr;
  QPushButton* editPlanButton = nullptr;
  QRadioButton* incomeRadio = nullptr;
  QRadioButton* expenseRadio = nullptr;
  QCheckBox* openingBox = nullptr;
  QWidget* searchPanel = nullptr;
  QLineEdit* searchTextEdit = nullptr;
  QPushButton* findNextButton = nullptr;
  QPushButton* cancelSearchButton = nullptr;
  QPushButton* endSearchButton = nullptr;
  QWidget* cashLists = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void accept() override;
  void reject() override;

 private:
  void fill();
  // The caption of the list that has the keys is bold.
  void showFocus();
  // Shares the width among the lists by their longest lines.
  void shareWidth();
  AccountChoice::List listOf(QObject* object) const;

  MainWindow& main_;
  AccountChoice choice_;
  std::array<QListWidget*, AccountChoice::kLists> lists_{};
  std::array<QLabel*, AccountChoice::kLists> captions_{};
  QHBoxLayout* listsRow_ = nullptr;
  QHBoxLayout* cashRow_ = nullptr;
  AccountChoice::List startList_ = AccountChoice::SubGroupList;
  bool filling_ = false;
  bool cancelled_ = false;
};

}  // namespace app
