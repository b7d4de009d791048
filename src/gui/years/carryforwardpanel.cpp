/*
 * Offers the years in combo boxes and carries closing figures from one year to another. The panel
 * itself recalculates an existing year: checkUpdate() either writes at once, asks for a source
 * through sourceWanted, or gives up. The source and target controls belong to this class but sit
 * in a layout supplied from outside, and their OK button runs the carry-forward. mode_ links the
 * two steps: showSourceChoice() sets it to 2 when a target year is to be chosen, and
 * runCarryForward() reads it. Signals tell the owner before data is written and after the work
 * ends.
 */
#include "gui/years/carryforwardpanel.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/data/cp1252.h"
#include "core/util/prompter.h"
#include "gui/utilities/accessible.h"

namespace years {

namespace {

// The buddy must exist already, which is why each box is created before its label.
QLabel* labelFor(const char* text, QWidget* buddy) {
  auto* label = new QLabel(QString::fromUtf8(text));
  label->setWordWrap(true);
  label->setBuddy(buddy);
  return label;
}

}  // namespace

CarryForwardPanel::CarryForwardPanel(util::ProgramValues& values, const std::vector<YearLine>& lines,
                                     QWidget* parent)
    : QWidget(parent), values_(values), lines_(lines) {
  // The source and target choice, made without a parent: each joins the window's focus chain
  // where addSourceChoiceTo() puts it.
  sourceYearBox = util::named(new QComboBox, "sourceYearBox", QStringLiteral("Abschlussjahr"));
  sourceYearLabel =
      labelFor("Wählen Sie das Rechnungsjahr, aus dem Sie die Abschlussdaten exportieren", sourceYearBox);
  sourceYearLabel->setObjectName(QStringLiteral("sourceYearLabel"));
  targetYearBox = util::named(new QComboBox, "targetYearBox", QStringLiteral("Zieljahr"));
  targetYearLabel =
      labelFor("Wählen Sie das Rechnungsjahr, in das Sie die Abschlussdaten übertragen", targetYearBox);
  targetYearLabel->setObjectName(QStringLiteral("targetYearLabel"));
  carryOkButton = util::captioned<QPushButton>("carryOkButton", "OK");
  connect(carryOkButton, &QPushButton::clicked, this, [this] { runCarryForward(); });

  setObjectName(QStringLiteral("updatePanel"));
  auto* panel = new QVBoxLayout(this);
  panel->addWidget(
      new QLabel(QString::fromUtf8("AUTOMATISCHER ÜBERTRAG IN EIN BESTEHENDES JAHR (Aktualisierung)")));
  updateYearBox = util::named(new QComboBox, "updateYearBox", QStringLiteral("Jahr"));
  panel->addWidget(
      labelFor("Wählen Sie das Rechnungsjahr, in dem Sie den Übertrag vom Vorjahr neu berechnen wollen",
               updateYearBox));
  panel->addWidget(updateYearBox);
  auto* buttons = new QHBoxLayout;
  updateOkButton = util::captioned<QPushButton>("updateOkButton", "OK");
  updateCancelButton = util::captioned<QPushButton>("updateCancelButton", "Abbruch");
  updateHelpButton = util::captioned<QPushButton>("updateHelpButton", "Hilfe");
  for (QPushButton* b : {updateOkButton, updateCancelButton, updateHelpButton}) buttons->addWidget(b);
  panel->addLayout(buttons);
  connect(updateOkButton, &QPushButton::clicked, this, [this] { checkUpdate(); });
  connect(updateCancelButton, &QPushButton::clicked, this, [this] { cancelUpdate(); });
}

// Must be called before the choice is shown, as the five controls have no parent until a widget's
// layout takes them. The order here is their order on screen. They are hidden explicitly, or they
// would appear together with the window.
void CarryForwardPanel::addSourceChoiceTo(QVBoxLayout* layout) {
  for (QWidget* w : {static_cast<QWidget*>(sourceYearLabel), static_cast<QWidget*>(sourceYearBox),
                     static_cast<QWidget*>(targetYearLabel), static_cast<QWidget*>(targetYearBox),
                     static_cast<QWidget*>(carryOkButton)}) {
    layout->addWidget(w);
    w->hide();
  }
}

// Each call adds a further connection, so one call per panel is enough; a second would run both
// handlers on a click.
void CarryForwardPanel::setHelp(const std::function<void()>& showClosingHelp) {
  connect(updateHelpButton, &QPushButton::clicked, this, showClosingHelp);
}

// Row i of the box stands for lines_[i], which lineIn() relies on. A selected index outside the
// list, such as -1, leaves the combo box on its first entry, or on none when there are no lines.
void CarryForwardPanel::fillYearBox(QComboBox* box, int selected) {
  box->clear();
  for (const YearLine& line : lines_) box->addItem(data::fromCp1252(line.text));
  if (selected >= 0 && selected < box->count()) box->setCurrentIndex(selected);
}

// Gives nothing for an empty box (index -1) or an index beyond the lines: with three lines, 2 is
// the last one accepted.
std::optional<YearLine> CarryForwardPanel::lineIn(const QComboBox* box) const {
  const int index = box->currentIndex();
  if (index < 0 || static_cast<size_t>(index) >= lines_.size()) return std::nullopt;
  return lines_[static_cast<size_t>(index)];
}

void CarryForwardPanel::showUpdate(int position) {
  fillYearBox(updateYearBox, position);
  show();
  updateYearBox->setFocus();
}

void CarryForwardPanel::cancelUpdate() {
  hide();
  emit updateClosed(false);
}

// A given target means carrying into that chosen year, so its box is filled and shown and mode_
// becomes 2. Without one, only the source is asked for and the next year is opened from it.
void CarryForwardPanel::showSourceChoice(int source, std::optional<int> target) {
  fillYearBox(sourceYearBox, source);
  if (target) fillYearBox(targetYearBox, *target);
  mode_ = target ? 2 : 0;
  for (QWidget* w : {static_cast<QWidget*>(sourceYearBox), static_cast<QWidget*>(sourceYearLabel),
                     static_cast<QWidget*>(carryOkButton)})
    w->show();
  targetYearBox->setVisible(target.has_value());
  targetYearLabel->setVisible(target.has_value());
  sourceYearBox->setFocus();
}

void CarryForwardPanel::hideSourceChoice() {
  mode_ = 0;
  sourceYearBox->hide();
  sourceYearLabel->hide();
  // Takes the OK button away too, so no carry-forward can be started once the choice is hidden.
  hideTargetChoice();
}

void CarryForwardPanel::hideTargetChoice() {
  mode_ = 0;
  for (QWidget* w : {static_cast<QWidget*>(targetYearBox), static_cast<QWidget*>(targetYearLabel),
                     static_cast<QWidget*>(carryOkButton)})
    w->hide();
}

// An update that is written reports updateClosed(true), a missing source updateClosed(false). When
// a source must be chosen, the panel hides and emits sourceWanted instead, since the work goes on
// elsewhere.
void CarryForwardPanel::checkUpdate() {
  const std::optional<YearLine> target = lineIn(updateYearBox);
  if (!target) return;
  const UpdateCheck check = checkCarryForward(values_, *target, util::prompter());
  switch (check.result) {
    case UpdateCheck::Result::UpdateFromSource:
      mode_ = 1;
      // Emitted before the first change to the data, so that directly connected receivers finish
      // their part beforehand.
      emit aboutToWrite();
      updateCarryForward(values_, *target, check.sourceJournal, util::prompter());
      mode_ = 0;
      hide();
      emit updateClosed(true);
      return;
    case UpdateCheck::Result::ChooseSource:
      hide();
      emit sourceWanted();
      return;
    case UpdateCheck::Result::SourceMissing:
      hide();
      emit updateClosed(false);
      return;
    // The panel stays open without a signal, so another year can be picked.
    case UpdateCheck::Result::Failed:
      return;
  }
}

void CarryForwardPanel::runCarryForward() {
  const std::optional<YearLine> source = lineIn(sourceYearBox);
  const std::optional<YearLine> target = lineIn(targetYearBox);
  // The target counts only in mode 2; otherwise its box may be empty and is ignored.
  if (!source || (mode_ == 2 && !target)) return;
  // Read before the signals go out: a receiver that calls hideSourceChoice() or hideTargetChoice()
  // sets mode_ to 0, and the work would then open the next year instead of using the chosen one.
  const bool intoChosenYear = mode_ == 2;
  emit aboutToWrite();
  emit carryStarting();
  // Hidden before the work starts, because its prompts run an event loop in which OK could be
  // pressed a second time.
  for (QWidget* w : {static_cast<QWidget*>(targetYearBox), static_cast<QWidget*>(targetYearLabel),
                     static_cast<QWidget*>(carryOkButton)})
    w->hide();
  const CarryResult result = intoChosenYear ? carryIntoYear(values_, *source, *target, util::prompter())
                                            : closeYearAndOpenNext(values_, *source, util::prompter());
  mode_ = 0;
  // The first argument is true when the next year was to be opened and false for a chosen year. It
  // is sent for every outcome, so receivers must look at the second one for success.
  emit carried(!intoChosenYear, result.outcome);
}

}  // namespace years
