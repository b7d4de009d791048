#pragma once

#include <QDialog>

#include "core/util/programvalues.h"
#include "core/years/planeditor.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;

namespace years {

class PlanRowsModel;

// "Kontenplan ändern": the account plan editor on the open year's plan (Datenpfad + Kontodatei).
class PlanEditorWindow : public QDialog {
  Q_OBJECT

 public:
  explicit PlanEditorWindow(util::ProgramValues& values, QWidget* parent = nullptr);
  ~PlanEditorWindow() override;

  PlanEditor& editor() { return editor_; }

  // The activation: kind A, main groups.
  void activate();
  void chooseKind(char kind);
  void chooseMainGroups();
  void chooseSubGroups();
  void changeText();
  void addRecord();
  void deleteRecord();
  void goBack();
  // The exit of the text input: its text goes into the record it was typed for.
  void leaveTextInput();

  QRadioButton* expensesRadio = nullptr;
  QRadioButton* incomeRadio = nullptr;
  QRadioButton* assetsRadio = nullptr;
  QRadioButton* liabilitiesRadio = nullptr;
  QRadioButton* mainGroupsRadio = nullptr;
  QRadioButton* subGroupsRadio = nullptr;
  QTableView* planGrid = nullptr;
  QLabel* textLabel = nullptr;
  QLineEdit* textEdit = nullptr;
  QPushButton* changeButton = nullptr;
  QPushButton* addButton = nullptr;
  QPushButton* deleteButton = nullptr;
  QPushButton* backButton = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void reject() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void reload();
  void showRadios();
  void openInput(const std::string& text);
  void closeInput();
  void commitInput();
  void showFailure(const std::exception& e);

  util::ProgramValues& values_;
  PlanEditor editor_;
  PlanRowsModel* model_ = nullptr;
  bool reloading_ = false;
  bool enterPressed_ = false;
};

}  // namespace years
