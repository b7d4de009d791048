#pragma once

#include <QDialog>
#include <QString>

#include "core/print/accountchoice.h"

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace print {

// "Kassa-Auswahl": the cash accounts for the cash status, or the main groups for the
// main-group listing; "OK" builds the listing's query.
class AccountSelectionDialog : public QDialog {
  Q_OBJECT
 public:
  explicit AccountSelectionDialog(QWidget* parent = nullptr);

  // Before each showing: lists refilled from the plan, prompt set, first entry selected.
  void resetFor(data::YearData& year, bool byMainGroup);
  // The menu's selection that "OK" applies: its kind (0 none, 1 text, 2 date), the typed text,
  // the dates as typed.
  void setSelection(int selectionKind, const QString& text, std::optional<dbase::Date> journalStart,
                    const QString& startDate, const QString& endDate);
  const AccountQuery& query() const { return query_; }

  QListWidget* availableList() const { return availableList_; }
  QListWidget* chosenList() const { return chosenList_; }
  QCheckBox* detailsCheck() const { return detailsCheck_; }
  QPushButton* includeButton() const { return includeButton_; }
  QPushButton* includeAllButton() const { return includeAllButton_; }
  QPushButton* excludeButton() const { return excludeButton_; }
  QPushButton* excludeAllButton() const { return excludeAllButton_; }
  QPushButton* okButton() const { return okButton_; }
  QPushButton* cancelButton() const { return cancelButton_; }
  QLabel* prompt() const { return prompt_; }

  // The arrow buttons ">", "<", ">>" and "<<".
  void includeSelected();
  void excludeSelected();
  void includeAll();
  void excludeAll();
  // "OK": builds the listing's query from the chosen entries and closes, unless too many are chosen.
  void confirm();
  // "Abbrechen", also Esc and the close box: an empty query, the dialog closes.
  void cancel();
  void reject() override;

 private:
  void fillLists();
  void moveSelected(QListWidget* from, QListWidget* to);
  static int firstSelected(QListWidget* list);
  static void selectRow(QListWidget* list, int index);
  void updateButtons();

  QListWidget* availableList_;
  QListWidget* chosenList_;
  QPushButton* includeButton_;
  QPushButton* includeAllButton_;
  QPushButton* excludeButton_;
  QPushButton* excludeAllButton_;
  QLabel* prompt_;
  QCheckBox* detailsCheck_;
  QPushButton* okButton_;
  QPushButton* cancelButton_;
  QPushButton* helpButton_;

  data::YearData* year_ = nullptr;
  bool byMainGroup_ = false;
  int selectionKind_ = 0;
  QString text_;
  std::optional<dbase::Date> journalStart_;
  QString startDate_, endDate_;
  AccountQuery query_;
};

}  // namespace print
