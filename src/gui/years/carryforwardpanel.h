#pragma once

#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "core/util/programvalues.h"
#include "core/years/yearclosing.h"
#include "core/years/yearlist.h"

class QComboBox;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace years {

// Year closing and carry-forward in the year files window. The panel itself is the update of an
// existing year's carry-forward ("Aktualisierung-Vorjahr"); the choice of source and target year
// it adds to the new-year panel, under the ways of opening a year. It runs the closing and the
// carry-forward; the window shows and hides what is around it.
class CarryForwardPanel : public QWidget {
  Q_OBJECT

 public:
  // lines: the window's year list, in the order its boxes show it.
  CarryForwardPanel(util::ProgramValues& values, const std::vector<YearLine>& lines, QWidget* parent = nullptr);

  // The source and target choice, hidden, into the new-year panel's layout.
  void addSourceChoiceTo(QVBoxLayout* layout);
  void setHelp(const std::function<void()>& showClosingHelp);

  // 0: closing a year into the next, 1: updating a carry-forward, 2: carrying into a chosen year.
  int mode() const { return mode_; }

  // The update panel, on the year at position.
  void showUpdate(int position);
  // Hides the update panel; the window hides what is around it.
  void cancelUpdate();
  // The source choice (at source), and with a target the target choice too (mode 2).
  void showSourceChoice(int source, std::optional<int> target);
  void hideSourceChoice();
  void hideTargetChoice();

 signals:
  // A journal is about to be written: the main window lets go of its own.
  void aboutToWrite();
  // The update is done or has nothing to do: the update panel is hidden.
  void updateClosed(bool yearsChanged);
  // The update found no opening entries to follow: the source and the target are asked for.
  void sourceWanted();
  // The carry-forward starts (the window leaves the new-year panel) and has ended.
  void carryStarting();
  void carried(bool closedYear, CarryResult::Outcome outcome);

 private:
  void checkUpdate();
  void runCarryForward();
  void fillYearBox(QComboBox* box, int selected);
  std::optional<YearLine> lineIn(const QComboBox* box) const;

  util::ProgramValues& values_;
  const std::vector<YearLine>& lines_;
  int mode_ = 0;

  QLabel* sourceYearLabel = nullptr;
  QComboBox* sourceYearBox = nullptr;
  QLabel* targetYearLabel = nullptr;
  QComboBox* targetYearBox = nullptr;
  QPushButton* carryOkButton = nullptr;
  QComboBox* updateYearBox = nullptr;
  QPushButton* updateOkButton = nullptr;
  QPushButton* updateCancelButton = nullptr;
  QPushButton* updateHelpButton = nullptr;
};

}  // namespace years
