// The year files window's year closing and carry-forward: the source and target choice under
// "Neues Jahr" and the update panel behind "Aktualisierung-Vorjahr".
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/data/cp1252.h"
#include "core/data/indexrebuild.h"
#include "core/util/prompter.h"
#include "core/years/yearclosing.h"
#include "gui/utilities/accessible.h"
#include "gui/years/yearfileswindow.h"

namespace years {

namespace {

QPushButton* button(const char* name, const char* caption) {
  const QString text = QString::fromUtf8(caption);
  return util::named(new QPushButton(text), name, text);
}

QLabel* labelFor(const char* text, QWidget* buddy) {
  auto* label = new QLabel(QString::fromUtf8(text));
  label->setWordWrap(true);
  label->setBuddy(buddy);
  return label;
}

}  // namespace

void YearFilesWindow::buildCarryControls(QVBoxLayout* modePanel, QVBoxLayout* edit) {
  sourceYearBox = util::named(new QComboBox, "sourceYearBox", QStringLiteral("Abschlussjahr"));
  sourceYearLabel =
      labelFor("Wählen Sie das Rechnungsjahr, aus dem Sie die Abschlussdaten exportieren", sourceYearBox);
  sourceYearLabel->setObjectName(QStringLiteral("sourceYearLabel"));
  targetYearBox = util::named(new QComboBox, "targetYearBox", QStringLiteral("Zieljahr"));
  targetYearLabel =
      labelFor("Wählen Sie das Rechnungsjahr, in das Sie die Abschlussdaten übertragen", targetYearBox);
  targetYearLabel->setObjectName(QStringLiteral("targetYearLabel"));
  carryOkButton = button("carryOkButton", "OK");
  for (QWidget* w : {static_cast<QWidget*>(sourceYearLabel), static_cast<QWidget*>(sourceYearBox),
                     static_cast<QWidget*>(targetYearLabel), static_cast<QWidget*>(targetYearBox),
                     static_cast<QWidget*>(carryOkButton)}) {
    modePanel->addWidget(w);
    w->hide();
  }
  connect(carryOkButton, &QPushButton::clicked, this, [this] { runCarryForward(); });

  updatePanel = new QWidget;
  updatePanel->setObjectName(QStringLiteral("updatePanel"));
  auto* panel = new QVBoxLayout(updatePanel);
  panel->addWidget(
      new QLabel(QString::fromUtf8("AUTOMATISCHER ÜBERTRAG IN EIN BESTEHENDES JAHR (Aktualisierung)")));
  updateYearBox = util::named(new QComboBox, "updateYearBox", QStringLiteral("Jahr"));
  panel->addWidget(
      labelFor("Wählen Sie das Rechnungsjahr, in dem Sie den Übertrag vom Vorjahr neu berechnen wollen",
               updateYearBox));
  panel->addWidget(updateYearBox);
  auto* buttons = new QHBoxLayout;
  updateOkButton = button("updateOkButton", "OK");
  updateCancelButton = button("updateCancelButton", "Abbruch");
  updateHelpButton = button("updateHelpButton", "Hilfe");
  for (QPushButton* b : {updateOkButton, updateCancelButton, updateHelpButton}) buttons->addWidget(b);
  panel->addLayout(buttons);
  edit->insertWidget(0, updatePanel);  // at the top of the edit panel
  connect(updateOkButton, &QPushButton::clicked, this, [this] { checkUpdate(); });
  connect(updateCancelButton, &QPushButton::clicked, this, [this] { cancelUpdate(); });
}

void YearFilesWindow::fillYearBox(QComboBox* box, int selected) {
  box->clear();
  for (const YearLine& line : lines_) box->addItem(data::fromCp1252(line.text));
  if (selected >= 0 && selected < box->count()) box->setCurrentIndex(selected);
}

std::optional<YearLine> YearFilesWindow::lineIn(const QComboBox* box) const {
  const int index = box->currentIndex();
  if (index < 0 || static_cast<size_t>(index) >= lines_.size()) return std::nullopt;
  return lines_[static_cast<size_t>(index)];
}

void YearFilesWindow::showModeChoice(bool shown) {
  for (QWidget* w : {static_cast<QWidget*>(newYearModeTitle), static_cast<QWidget*>(firstOpeningRadio),
                     static_cast<QWidget*>(closeYearRadio)})
    w->setVisible(shown);
}

// The source choice, and in mode 2 the target choice, on the new-year panel.
void YearFilesWindow::showChooseSource(bool withTarget) {
  editPanel->show();
  newYearModePanel->show();
  for (QWidget* w : {static_cast<QWidget*>(sourceYearBox), static_cast<QWidget*>(sourceYearLabel),
                     static_cast<QWidget*>(carryOkButton), static_cast<QWidget*>(newYearModeCancelButton)})
    w->show();
  targetYearBox->setVisible(withTarget);
  targetYearLabel->setVisible(withTarget);
  sourceYearBox->setFocus();
}

void YearFilesWindow::startUpdate() {
  listPosition_ = std::max(0, yearList->currentRow());
  editPanel->show();
  newYearModePanel->hide();
  for (QWidget* w : {static_cast<QWidget*>(newYearLabel), static_cast<QWidget*>(newYearInput),
                     static_cast<QWidget*>(newYearOkButton), static_cast<QWidget*>(newYearCancelButton)})
    w->hide();
  showCover(true);
  fillYearBox(updateYearBox, listPosition_);
  updatePanel->show();
  updateYearBox->setFocus();
}

void YearFilesWindow::cancelUpdate() {
  updatePanel->hide();
  editPanel->hide();
}

void YearFilesWindow::checkUpdate() {
  const std::optional<YearLine> target = lineIn(updateYearBox);
  if (!target) return;
  const UpdateCheck check = checkCarryForward(values_, *target, util::prompter());
  switch (check.result) {
    case UpdateCheck::Result::UpdateFromSource: {
      carryMode_ = 1;
      if (closeMainJournal_) closeMainJournal_();
      updateCarryForward(values_, *target, check.sourceJournal, util::prompter());
      carryMode_ = 0;
      updatePanel->hide();
      editPanel->hide();
      readYearList();
      return;
    }
    case UpdateCheck::Result::ChooseSource: {
      updatePanel->hide();
      if (lines_.empty()) {
        chooseNewYearMode(0);
        return;
      }
      listPosition_ = std::max(0, yearList->currentRow());
      const int below =
          listPosition_ + 1 < static_cast<int>(lines_.size()) ? listPosition_ + 1 : listPosition_;
      fillYearBox(sourceYearBox, below);
      fillYearBox(targetYearBox, listPosition_);
      showModeChoice(false);
      carryMode_ = 2;
      showChooseSource(true);
      return;
    }
    case UpdateCheck::Result::SourceMissing:
      updatePanel->hide();
      editPanel->hide();
      return;
    case UpdateCheck::Result::Failed:
      return;
  }
}

void YearFilesWindow::runCarryForward() {
  const std::optional<YearLine> source = lineIn(sourceYearBox);
  const std::optional<YearLine> target = lineIn(targetYearBox);
  if (!source || (carryMode_ == 2 && !target)) return;
  if (closeMainJournal_) closeMainJournal_();
  newYearModePanel->hide();
  for (QWidget* w : {static_cast<QWidget*>(targetYearBox), static_cast<QWidget*>(targetYearLabel),
                     static_cast<QWidget*>(carryOkButton)})
    w->hide();
  showModeChoice(true);
  CarryResult result;
  if (carryMode_ == 2) {
    result = carryIntoYear(values_, *source, *target, util::prompter());
  } else {
    result = closeYearAndOpenNext(values_, *source, util::prompter());
    if (result.outcome == CarryResult::Outcome::TemplateMissing) {
      hideEditPanel();
      if (terminate_) terminate_();
      return;
    }
    if (result.outcome == CarryResult::Outcome::Done) listPosition_ = 0;
  }
  carryMode_ = 0;
  setBrowsing(true);
  newYearLabel->show();
  updatePanel->hide();
  editPanel->hide();
  readYearList();
}

}  // namespace years
