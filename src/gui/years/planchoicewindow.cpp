/*
 * Shows a dialog that lists the account plans to choose from and copies the picked one into the
 * open year. Each show event fetches the list anew into lines_ and fills planList in the same
 * order, so a row number serves as index into both. OK and a double click take the same path: the
 * chosen line is copied out, the list emptied, the plan copied and the dialog accepted. Errors
 * from listing or copying are shown as messages and go no further.
 */
#include "gui/years/planchoicewindow.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextOption>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "core/data/cp1252.h"
#include "core/util/prompter.h"
#include "core/years/planchoice.h"
#include "gui/utilities/accessible.h"
#include "gui/utilities/scalewindow.h"
#include "gui/utilities/waitcursor.h"

namespace years {

namespace {

// A read-only text as tall as its lines wrapped at the width it is given: all of it is shown,
// never a scroll bar, whatever the width and the font of the scaled window.
class WrappedText : public QPlainTextEdit {
 public:
  WrappedText() {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  }
  bool hasHeightForWidth() const override { return true; }
  // Lays each paragraph out as the edit would and adds up the line heights. With a frame of 1 and
  // a document margin of 4, a width of 300 leaves 300 - 2 - 8 = 290 for the text.
  int heightForWidth(int width) const override {
    // The lines as the edit wraps them, within its frame and its document's margins.
    const qreal margin = document()->documentMargin();
    // At least 1, so that a width smaller than frame and margins still gives the layout a positive
    // line width.
    const qreal lineWidth = std::max<qreal>(1, width - 2 * frameWidth() - 2 * margin);
    QTextOption option;
    option.setWrapMode(wordWrapMode());
    qreal height = 0;
    // Empty parts are kept by split, and an empty paragraph still yields one line, so blank lines
    // count towards the height.
    for (const QString& paragraph : toPlainText().split(u'\n')) {
      QTextLayout layout(paragraph, font());
      layout.setTextOption(option);
      layout.beginLayout();
      for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(lineWidth);
        height += line.height();
      }
      layout.endLayout();
    }
    // Rounded up with one pixel to spare: the scroll bar is off, so a height too small would cut
    // off the last line.
    return static_cast<int>(std::ceil(height + 2 * margin)) + 2 * frameWidth() + 1;
  }
  QSize sizeHint() const override {
    const QSize hint = QPlainTextEdit::sizeHint();
    return {hint.width(), heightForWidth(hint.width())};
  }
  // The width may shrink to the edit's own minimum, but the height is the one needed at the
  // preferred width.
  QSize minimumSizeHint() const override {
    return {QPlainTextEdit::minimumSizeHint().width(), heightForWidth(QPlainTextEdit::sizeHint().width())};
  }
};

}  // namespace

PlanChoiceWindow::PlanChoiceWindow(util::ProgramValues& values, QWidget* parent)
    : QDialog(parent), values_(values) {
  setObjectName(QStringLiteral("PlanChoiceWindow"));
  setWindowTitle(QString::fromUtf8("Auswahl für Kontenpläne"));
  auto* outer = new QVBoxLayout(this);
  explanation = util::named(new WrappedText, "explanation", QString::fromUtf8("Erklärung"));
  explanation->setReadOnly(true);
  explanation->setPlainText(QStringLiteral(
      "IMPORTIEREN EINES NEUEN KONTENPLANES\n\nImportieren Sie einen neuen Kontenplan entweder "
      "aus den \nvergangenen Jahren oder den Standard-Kontenplan"));
  explanation->setFocusPolicy(Qt::NoFocus);
  outer->addWidget(explanation);
  planList = util::named(new QListWidget, "planList", QString::fromUtf8("Kontenpläne"));
  outer->addWidget(planList, 1);
  // Hidden until filled, its place kept: showing it while the window is being shown needs no
  // new layout.
  QSizePolicy listPolicy = planList->sizePolicy();
  listPolicy.setRetainSizeWhenHidden(true);
  planList->setSizePolicy(listPolicy);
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
  util::scaleWindow(*this, values_.scale);
}

void PlanChoiceWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  fillList();
}

void PlanChoiceWindow::fillList() {
  planList->clear();
  {
    const util::WaitCursor wait;
    try {
      lines_ = planChoiceLines(values_);
    } catch (const std::exception& e) {
      lines_.clear();
      util::prompter().showError(QString::fromUtf8(e.what()));
    }
  }
  // Same order as lines_: copyChosen() uses the row as its index.
  for (const YearLine& line : lines_) planList->addItem(data::fromCp1252(line.text));
  planList->show();
  if (planList->count() > 0) planList->setCurrentRow(0);
  planList->setFocus();
}

void PlanChoiceWindow::copyChosen() {
  const int row = planList->currentRow();
  // Without a selected row, as with an empty list, nothing happens and the dialog stays open.
  if (row < 0 || static_cast<size_t>(row) >= lines_.size() || !planList->currentItem()->isSelected()) return;
  // A copy, because lines_ is cleared before the plan is copied.
  const YearLine line = lines_[static_cast<size_t>(row)];
  planList->clear();
  lines_.clear();
  try {
    // Inside the try, so the wait cursor object is gone before the handler shows its message.
    const util::WaitCursor wait;
    copyChosenPlan(values_, line);
  } catch (const std::exception& e) {
    util::prompter().showError(QString::fromUtf8(e.what()));
  }
  // Reached after a failed copy too: the list is already empty by then.
  accept();
}

}  // namespace years
