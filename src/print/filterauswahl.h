#pragma once

#include <QDialog>
#include <QString>

#include "print/accountchoice.h"

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace print {

// "Kassa-Auswahl": the cash accounts for the cash status, or the main groups for the
// main-group listing; "OK" builds the listing's query.
class TFilterauswahl : public QDialog {
  Q_OBJECT
 public:
  explicit TFilterauswahl(QWidget* parent = nullptr);

  // Activation: lists refilled from the plan, prompt set, first entry selected.
  void FormActivate(YearData& year, bool hauptgruppenwahl);
  // The menu's selection that "OK" applies: `Auswahlart`, the typed text, the dates as typed.
  void setSelection(int auswahlart, const QString& text, std::optional<dbase::Date> journalbeginn,
                    const QString& startdatum, const QString& enddatum);
  const AccountQuery& query() const { return query_; }

  QListWidget* SrcList() const { return srcList_; }
  QListWidget* DstList() const { return dstList_; }
  QCheckBox* detail() const { return detail_; }
  QPushButton* IncludeBtn() const { return includeBtn_; }
  QPushButton* IncAllBtn() const { return incAllBtn_; }
  QPushButton* ExcludeBtn() const { return excludeBtn_; }
  QPushButton* ExAllBtn() const { return exAllBtn_; }
  QPushButton* OKBtn() const { return okBtn_; }
  QPushButton* Button2() const { return button2_; }
  QLabel* prompt() const { return prompt_; }

  void IncludeBtnClick();
  void ExcludeBtnClick();
  void IncAllBtnClick();
  void exAllBtnClick();
  void OKBtnClick();
  void Button2Click();

 private:
  void fillLists();
  void MoveSelected(QListWidget* from, QListWidget* to);
  static int GetFirstSelection(QListWidget* list);
  static void SetItem(QListWidget* list, int index);
  void SetButtons();

  QListWidget* srcList_;
  QListWidget* dstList_;
  QPushButton* includeBtn_;
  QPushButton* incAllBtn_;
  QPushButton* excludeBtn_;
  QPushButton* exAllBtn_;
  QLabel* prompt_;
  QCheckBox* detail_;
  QPushButton* okBtn_;
  QPushButton* button2_;
  QPushButton* hilfe_;

  YearData* year_ = nullptr;
  bool hauptgruppenwahl_ = false;
  int auswahlart_ = 0;
  QString text_;
  std::optional<dbase::Date> journalbeginn_;
  QString startdatum_, enddatum_;
  AccountQuery query_;
};

}  // namespace print
