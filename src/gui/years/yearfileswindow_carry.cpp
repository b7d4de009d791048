// The year files window around its carry-forward panel: the new-year panel and the year list
// as the closing and the update of a carry-forward go on.
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include "gui/years/carryforwardpanel.h"
#include "gui/years/yearfileswindow.h"

namespace years {

void YearFilesWindow::wireCarryForward() {
  connect(carry_, &CarryForwardPanel::aboutToWrite, this, [this] {
    if (closeMainJournal_) closeMainJournal_();
  });
  connect(carry_, &CarryForwardPanel::updateClosed, this, [this](bool yearsChanged) {
    editPanel->hide();
    if (yearsChanged) readYearList();
  });
  // Without opening entries to follow, the source proposed is the line below the target.
  connect(carry_, &CarryForwardPanel::sourceWanted, this, [this] {
    if (lines_.empty()) {
      chooseNewYearMode(0);
      return;
    }
    listPosition_ = std::max(0, yearList->currentRow());
    const int below = listPosition_ + 1 < static_cast<int>(lines_.size()) ? listPosition_ + 1 : listPosition_;
    showModeChoice(false);
    showSourceChoice(below, listPosition_);
  });
  connect(carry_, &CarryForwardPanel::carryStarting, this, [this] {
    newYearModePanel->hide();
    showModeChoice(true);
  });
  connect(carry_, &CarryForwardPanel::carried, this, [this](bool closedYear, CarryResult::Outcome outcome) {
    if (closedYear && outcome == CarryResult::Outcome::TemplateMissing) {
      hideEditPanel();
      if (terminate_) terminate_();
      return;
    }
    if (closedYear && outcome == CarryResult::Outcome::Done) listPosition_ = 0;
    setBrowsing(true);
    newYearLabel->show();
    carry_->hide();
    editPanel->hide();
    readYearList();
  });
}

int YearFilesWindow::carryMode() const { return carry_->mode(); }

QWidget* YearFilesWindow::closingPanel() const { return carry_; }

void YearFilesWindow::showModeChoice(bool shown) {
  for (QWidget* w : {static_cast<QWidget*>(newYearModeTitle), static_cast<QWidget*>(firstOpeningRadio),
                     static_cast<QWidget*>(closeYearRadio)})
    w->setVisible(shown);
}

// The source choice, and with a target the target choice, on the new-year panel.
void YearFilesWindow::showSourceChoice(int source, std::optional<int> target) {
  editPanel->show();
  newYearModePanel->show();
  newYearModeCancelButton->show();
  carry_->showSourceChoice(source, target);
}

void YearFilesWindow::startUpdate() {
  listPosition_ = std::max(0, yearList->currentRow());
  editPanel->show();
  newYearModePanel->hide();
  for (QWidget* w : {static_cast<QWidget*>(newYearLabel), static_cast<QWidget*>(newYearInput),
                     static_cast<QWidget*>(newYearOkButton), static_cast<QWidget*>(newYearCancelButton)})
    w->hide();
  showCover(true);
  carry_->showUpdate(listPosition_);
}

void YearFilesWindow::cancelUpdate() { carry_->cancelUpdate(); }

}  // namespace years
