#include "gui/years/planchoicewindow.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/data/cp1252.h"
#include "core/util/prompter.h"
#include "core/years/planchoice.h"
#include "gui/utilities/accessible.h"
#include "gui/utilities/scalewindow.h"
#include "gui/utilities/waitcursor.h"

namespace years {

PlanChoiceWindow::PlanChoiceWindow(util::ProgramValues& values, QWidget* parent)
    : QDialog(parent), values_(values) {
  setObjectName(QStringLiteral("PlanChoiceWindow"));
  setWindowTitle(QString::fromUtf8("Auswahl für Kontenpläne"));
  auto* outer = new QVBoxLayout(this);
  explanation = util::named(new QPlainTextEdit, "explanation", QString::fromUtf8("Erklärung"));
  explanation->setReadOnly(true);
  explanation->setPlainText(QStringLiteral(
      "IMPORTIEREN EINES NEUEN KONTENPLANES\n\nImportieren Sie einen neuen Kontenplan entweder "
      "aus den \nvergangenen Jahren oder den Standard-Kontenplan"));
  explanation->setFocusPolicy(Qt::NoFocus);
  explanation->setFixedHeight(explanation->fontMetrics().lineSpacing() * 5 + 12);
  outer->addWidget(explanation);
  planList = util::named(new QListWidget, "planList", QString::fromUtf8("Kontenpläne"));
  outer->addWidget(planList, 1);
  planList->hide();
  auto* buttons = new QHBoxLayout;
  okButton = util::named(new QPushButton(QStringLiteral("OK")), "okButton", QStringLiteral("OK"));
  cancelButton =
      util::named(new QPushButton(QStringLiteral("Abbrechen")), "cancelButton", QStringLiteral("Abbrechen"));
  buttons->addStretch(1);
  buttons->addWidget(okButton);
  buttons->addWidget(cancelButton);
  outer->addLayout(buttons);
  connect(okButton, &QPushButton::clicked, this, [this] { copyChosen(); });
  connect(cancelButton, &QPushButton::clicked, this, [this] { reject(); });
  connect(planList, &QListWidget::itemDoubleClicked, this, [this] { copyChosen(); });
  resize(760, 460);
  util::scaleWindow(*this, values_.skala);
}

void PlanChoiceWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  fillList();
}

void PlanChoiceWindow::fillList() {
  planList->clear();
  {
    const WaitCursor wait;
    try {
      lines_ = planChoiceLines(values_);
    } catch (const std::exception& e) {
      lines_.clear();
      util::prompter().showError(QString::fromUtf8(e.what()));
    }
  }
  for (const YearLine& line : lines_) planList->addItem(data::fromCp1252(line.text));
  planList->show();
  if (planList->count() > 0) planList->setCurrentRow(0);
  planList->setFocus();
}

void PlanChoiceWindow::copyChosen() {
  const int row = planList->currentRow();
  if (row < 0 || static_cast<size_t>(row) >= lines_.size() || !planList->currentItem()->isSelected()) return;
  const YearLine line = lines_[static_cast<size_t>(row)];
  planList->clear();
  lines_.clear();
  try {
    const WaitCursor wait;
    copyChosenPlan(values_, line);
  } catch (const std::exception& e) {
    util::prompter().showError(QString::fromUtf8(e.what()));
  }
  accept();
}

}  // namespace years
