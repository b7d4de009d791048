#pragma once

#include <QDialog>
#include <array>

#include "app/accountchoice.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace app {

class TMainform;

// The account choice window: five linked lists of the account plan, direction, opening mark
// and a text search.
class TKWN : public QDialog {
  Q_OBJECT

 public:
  enum Outcome { Closed, Cancelled };

  explicit TKWN(TMainform& main);

  // Shows the window modally for the main window's current entry (button3Click).
  Outcome showFor();
  AccountChoice& choice() { return choice_; }

  // The list of each AccountChoice::List.
  QListWidget* list(AccountChoice::List which) const { return lists_[static_cast<size_t>(which)]; }
  // Shows the lists, the buttons and the boxes as the working state says.
  void showState();

  void Button5Click();
  void Button3Click();
  void Button4Click();
  void Button2Click();
  void Button6Click();

  QListWidget* DBGride1 = nullptr;
  QListWidget* DBgride2 = nullptr;
  QListWidget* DBgride3 = nullptr;
  QListWidget* DBgride4 = nullptr;
  QListWidget* DBGrid1 = nullptr;
  QPushButton* Button1 = nullptr;
  QPushButton* Button5 = nullptr;
  QPushButton* Button6 = nullptr;
  QPushButton* Button7 = nullptr;
  QRadioButton* radiowein = nullptr;
  QRadioButton* radiowaus = nullptr;
  QCheckBox* Eroeffnung = nullptr;
  QWidget* Panel1 = nullptr;
  QLineEdit* Edit1 = nullptr;
  QPushButton* Button3 = nullptr;
  QPushButton* Button4 = nullptr;
  QPushButton* Button2 = nullptr;
  QWidget* cashLists = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void reject() override;

 private:
  void fill();
  AccountChoice::List listOf(QObject* object) const;

  TMainform& main_;
  AccountChoice choice_;
  std::array<QListWidget*, AccountChoice::kLists> lists_{};
  bool filling_ = false;
  bool cancelled_ = false;
};

}  // namespace app
