#pragma once

#include <QDialog>
#include <vector>

#include "core/util/programvalues.h"
#include "core/years/yearlist.h"

class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace years {

// "Auswahl für Kontenpläne": the account plan choice; the plan of another year or the standard
// plan replaces the open year's plan, whose parish header stays.
class PlanChoiceWindow : public QDialog {
  Q_OBJECT

 public:
  explicit PlanChoiceWindow(util::ProgramValues& values, QWidget* parent = nullptr);

  // The listing, run each time the window is shown.
  void fillList();
  // "OK": the chosen plan into the open year, then the window closes.
  void copyChosen();
  const std::vector<YearLine>& lines() const { return lines_; }

  QPlainTextEdit* explanation = nullptr;
  QListWidget* planList = nullptr;
  QPushButton* okButton = nullptr;
  QPushButton* cancelButton = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  util::ProgramValues& values_;
  std::vector<YearLine> lines_;
};

}  // namespace years
