/*
 * Lists the accounting years and lets the user open one, rename its parish header, start a new
 * year or carry figures forward. The left column holds the year list above an edit panel whose
 * parts are shown and hidden by the task in hand; the right column holds the buttons. The list
 * rows and lines_ share one order, and the carry-forward panel reads the same lines_. Keys are
 * handled in an event filter, which checks the matching button's enabled state before opening,
 * confirming or cancelling.
 */
#include "gui/years/yearfileswindow.h"

#include <QButtonGroup>
#include <algorithm>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/data/cp1252.h"
#include "core/data/indexrebuild.h"
#include "core/journal/yearopening.h"
#include "core/online/serversettings.h"
#include "core/util/prompter.h"
#include "dbase/paths.h"
#include "gui/online/updatecheck.h"
#include "gui/utilities/accessible.h"
#include "gui/utilities/scalewindow.h"
#include "gui/years/carryforwardpanel.h"

namespace years {

namespace {

QLineEdit* headerEdit(const char* name, const char* caption) {
  auto* edit = util::named(new QLineEdit, name, QString::fromUtf8(caption));
  edit->setMaxLength(60);
  return edit;
}

}  // namespace

// The three build methods create the widgets, then the window is scaled, the captions are aligned
// and the optional panels are hidden.
YearFilesWindow::YearFilesWindow(util::ProgramValues& values, QWidget* parent)
    : QDialog(parent), values_(values) {
  setObjectName(QStringLiteral("YearFilesWindow"));
  setWindowTitle(QStringLiteral("Rechnungsprogramm: Dateioperationen"));
  // A title bar without the usual buttons: leaving goes through the window's own buttons and
  // reject().
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  auto* outer = new QHBoxLayout(this);
  QVBoxLayout* left = buildYearListColumn();
  // Creates editPanel, so it has to run before the panel is added to the column.
  const std::vector<QLabel*> captions = buildEditPanel();
  left->addWidget(editPanel);
  outer->addLayout(left, 1);
  outer->addLayout(buildButtonColumn());

  resize(900, 520);
  util::scaleWindow(*this, values_.scale);
  // The year row and the parish fields start their inputs at one line (in the scaled font).
  int captionWidth = 0;
  for (QLabel* l : captions) captionWidth = std::max(captionWidth, l->sizeHint().width());
  for (QLabel* l : captions) l->setFixedWidth(captionWidth);
  editPanel->hide();
  newYearModePanel->hide();
  carry_->hide();
  showCover(true);
}

QVBoxLayout* YearFilesWindow::buildYearListColumn() {
  auto* left = new QVBoxLayout;
  auto* title = new QLabel(QStringLiteral("Auswahl der Rechnungsjahre"));
  title->setObjectName(QStringLiteral("titleLabel"));
  title->setFrameShape(QFrame::Panel);
  title->setAlignment(Qt::AlignCenter);
  yearList = util::named(new QListWidget, "yearList", QStringLiteral("Auswahl der Rechnungsjahre"));
  yearList->setMinimumWidth(520);
  yearList->installEventFilter(this);
  title->setBuddy(yearList);
  left->addWidget(title);
  left->addWidget(yearList, 1);
  // A double click does what the open button does, and nothing while that is disabled.
  connect(yearList, &QListWidget::itemDoubleClicked, this, [this] {
    if (openYearButton->isEnabled()) openSelectedYear();
  });
  return left;
}

// Returns the captions in front of the inputs, the year label first, so that the constructor can
// give them one width.
std::vector<QLabel*> YearFilesWindow::buildEditPanel() {
  // Edit panel: the choice of what a new year is, the year input, then the header fields under
  // their cover.
  editPanel = new QWidget;
  editPanel->setObjectName(QStringLiteral("editPanel"));
  auto* panel = new QVBoxLayout(editPanel);
  newYearModePanel = new QWidget;
  newYearModePanel->setObjectName(QStringLiteral("newYearModePanel"));
  auto* nj = new QVBoxLayout(newYearModePanel);
  newYearModeTitle = new QLabel(QString::fromUtf8("NEUERÖFFNUNG / AKTUALISIERUNG EINES RECHNUNGSJAHRES"));
  newYearModeTitle->setObjectName(QStringLiteral("newYearModeTitle"));
  nj->addWidget(newYearModeTitle);
  newYearMode_ = new QButtonGroup(this);
  firstOpeningRadio =
      util::named(new QRadioButton(QString::fromUtf8("&Erstmalige Eröffnung eines neuen Rechnungsjahres")),
                  "firstOpeningRadio", QString::fromUtf8("Erstmalige Eröffnung eines neuen Rechnungsjahres"));
  // The name handed to util::named repeats the caption without the & that marks the shortcut
  // letter.
  const QString closing =
      QString::fromUtf8("Rechnungsjahr abschließen und automatisch ein neues Jahr eröffnen");
  closeYearRadio = util::named(
      new QRadioButton(QString::fromUtf8("Rechnungsjahr a&bschließen und automatisch ein neues Jahr eröffnen")),
      "closeYearRadio", closing);
  for (QRadioButton* radio : {firstOpeningRadio, closeYearRadio}) radio->installEventFilter(this);
  // The ids are the same numbers that the toggled handlers pass to chooseNewYearMode().
  newYearMode_->addButton(firstOpeningRadio, 0);
  newYearMode_->addButton(closeYearRadio, 1);
  newYearMode_->setExclusive(true);
  nj->addWidget(firstOpeningRadio);
  nj->addWidget(closeYearRadio);
  newYearModeCancelButton = util::captioned<QPushButton>("newYearModeCancelButton", "Abbru&ch");
  // Gets lines_ by reference: it must stay the same vector, which readYearList() assigns to or
  // clears in place. The parent comes with the insertion into the layout below.
  carry_ = new CarryForwardPanel(values_, lines_);
  // Called between adding the radios and the cancel button, which places the source choice between
  // them.
  carry_->addSourceChoiceTo(nj);
  panel->insertWidget(0, carry_);  // at the top of the edit panel
  wireCarryForward();
  nj->addWidget(newYearModeCancelButton);
  connect(firstOpeningRadio, &QRadioButton::toggled, this, [this](bool on) {
    if (on) chooseNewYearMode(0);
  });
  connect(closeYearRadio, &QRadioButton::toggled, this, [this](bool on) {
    if (on) chooseNewYearMode(1);
  });
  connect(newYearModeCancelButton, &QPushButton::clicked, this, [this] { cancelNewYearMode(); });
  panel->addWidget(newYearModePanel);

  auto* yearRow = new QHBoxLayout;
  newYearLabel = new QLabel(QStringLiteral("Neues Jahr"));
  newYearLabel->setObjectName(QStringLiteral("newYearLabel"));
  newYearInput = util::named(new QLineEdit, "newYearInput", QStringLiteral("Neues Jahr"));
  // Accepts digits in four places; an underscore marks a place still empty.
  newYearInput->setInputMask(QStringLiteral("9999;_"));
  newYearLabel->setBuddy(newYearInput);
  newYearInput->installEventFilter(this);
  newYearOkButton = util::captioned<QPushButton>("newYearOkButton", "OK");
  newYearCancelButton = util::captioned<QPushButton>("newYearCancelButton", "Abbrechen");
  yearRow->addWidget(newYearLabel);
  yearRow->addWidget(newYearInput);
  yearRow->addWidget(newYearOkButton);
  yearRow->addWidget(newYearCancelButton);
  panel->addLayout(yearRow);
  connect(newYearOkButton, &QPushButton::clicked, this, [this] { confirmNewYear(); });
  connect(newYearCancelButton, &QPushButton::clicked, this, [this] { cancelNewYear(); });

  headerFields = new QWidget;
  headerFields->setObjectName(QStringLiteral("headerFields"));
  auto* fields = new QGridLayout(headerFields);
  parishEdit = headerEdit("parishEdit", "Name Pfarrei");
  placeEdit = headerEdit("placeEdit", "Ort");
  deaneryEdit = headerEdit("deaneryEdit", "Dekanat");
  int row = 0;
  std::vector<QLabel*> captions = {newYearLabel};
  for (auto [edit, caption] :
       {std::pair{parishEdit, "Name Pfarrei"}, {placeEdit, "Ort"}, {deaneryEdit, "Dekanat"}}) {
    auto* l = new QLabel(QString::fromUtf8(caption));
    l->setBuddy(edit);
    fields->addWidget(l, row, 0);
    fields->addWidget(edit, row, 1);
    edit->installEventFilter(this);
    captions.push_back(l);
    ++row;
  }
  // No margins of its own, so the fields line up with the year row, a plain layout without
  // margins.
  fields->setContentsMargins(0, 0, 0, 0);
  saveHeaderButton = util::captioned<QPushButton>("saveHeaderButton", "Speichern");
  fields->addWidget(saveHeaderButton, row, 1);
  connect(saveHeaderButton, &QPushButton::clicked, this, [this] { saveHeader(); });
  panel->addWidget(headerFields);
  panel->addStretch(1);
  return captions;
}

QVBoxLayout* YearFilesWindow::buildButtonColumn() {
  auto* right = new QVBoxLayout;
  openYearButton = util::captioned<QPushButton>("openYearButton", "Ö&ffnen der ausgewählten Rechnungsjahres");
  editHeaderButton = util::captioned<QPushButton>("editHeaderButton", "&Name ändern");
  newYearButton = util::captioned<QPushButton>("newYearButton", "Neues &Jahr");
  updateFromPreviousButton =
      util::captioned<QPushButton>("updateFromPreviousButton", "Aktualisierung-&Vorjahr");
  restoreYearButton = util::captioned<QPushButton>("restoreYearButton", "Jahr &zurückholen");
  deleteYearButton = util::captioned<QPushButton>("deleteYearButton", "Jahr &löschen");
  helpButton = util::captioned<QPushButton>("helpButton", "&Hilfe");
  helpButton->setToolTip(QString::fromUtf8("Hilfe für die Dateioperationen"));
  quitProgramButton = util::captioned<QPushButton>("quitProgramButton", "Ende &Programm");
  helpButton->setEnabled(false);  // until wireHelp() gives it a page
  for (QPushButton* b : {openYearButton, editHeaderButton, newYearButton, updateFromPreviousButton,
                         restoreYearButton, deleteYearButton, helpButton, quitProgramButton}) {
    right->addWidget(b);
    // For the arrow keys, which eventFilter() turns into moves within this column.
    b->installEventFilter(this);
  }
  right->addStretch(1);
  connect(openYearButton, &QPushButton::clicked, this, [this] { openSelectedYear(); });
  connect(editHeaderButton, &QPushButton::clicked, this, [this] { editHeader(); });
  connect(newYearButton, &QPushButton::clicked, this, [this] { startNewYear(); });
  connect(quitProgramButton, &QPushButton::clicked, this, [this] { quitProgram(); });
  connect(updateFromPreviousButton, &QPushButton::clicked, this, [this] { startUpdate(); });
  connect(restoreYearButton, &QPushButton::clicked, this, [this] { restoreYear(); });
  connect(deleteYearButton, &QPushButton::clicked, this, [this] { deleteSelectedYear(); });
  return right;
}

// To be called once: a second call would add a second connection, and one click would then run the
// help twice.
void YearFilesWindow::wireHelp(const std::function<void()>& showYearFilesHelp,
                               const std::function<void()>& showClosingHelp) {
  helpButton->setEnabled(true);
  connect(helpButton, &QPushButton::clicked, this, showYearFilesHelp);
  carry_->setHelp(showClosingHelp);
}

YearFilesWindow::~YearFilesWindow() = default;

void YearFilesWindow::setMainHooks(std::function<void()> closeMainJournal, std::function<void()> terminate) {
  closeMainJournal_ = std::move(closeMainJournal);
  terminate_ = std::move(terminate);
}

void YearFilesWindow::hideEditPanel() { editPanel->hide(); }

void YearFilesWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The open year stands selected, so that Enter keeps it.
  if (!values_.journalFile.empty()) {
    try {
      const std::vector<YearLine> lines = buildYearList(values_);
      for (size_t i = 0; i < lines.size(); ++i) {
        const std::string name = "kr" + lines[i].year() + lines[i].sequence() + ".dbf";
        if (QString::fromStdString(name).compare(QString::fromStdString(values_.journalFile),
                                                 Qt::CaseInsensitive) == 0)
          listPosition_ = static_cast<int>(i);
      }
    } catch (const std::exception&) {
      // readYearList reports it.
    }
  }
  readYearList();
}

// Esc leaves what is being done: the panel open on the left, else the window, but only back to
// the open year (without one the program would end).
void YearFilesWindow::reject() {
  // Asked first because this panel and the new-year panel lie inside editPanel, which is visible
  // along with them; the later, more general tests would otherwise catch their case.
  if (carry_->isVisible()) {
    cancelUpdate();
    yearList->setFocus();
  } else if (newYearModePanel->isVisible()) {
    cancelNewYearMode();
    yearList->setFocus();
  } else if (editPanel->isVisible() && newYearCancelButton->isVisible() && newYearCancelButton->isEnabled()) {
    cancelNewYear();
  } else if (editPanel->isVisible() && !newYearInput->isVisible() && saveHeaderButton->isEnabled()) {
    cancelNewYear();  // "Name ändern": nothing is stored
  } else if (!editPanel->isVisible() && app::journalExists(values_)) {
    QDialog::reject();
  }
}

// Walks the column as a ring and stops at the next button that is visible and enabled. After one
// full round without such a button the focus stays where it is.
void YearFilesWindow::moveAmongButtons(QPushButton* from, bool forward) {
  // "Ende Programm" is left out: an arrow never lands on it.
  const std::vector<QPushButton*> column = {openYearButton,    editHeaderButton, newYearButton,
                                            updateFromPreviousButton, restoreYearButton, deleteYearButton,
                                            helpButton};
  const auto at = std::find(column.begin(), column.end(), from);
  // A button outside the list, such as quitProgramButton, starts at the end that makes the first
  // step land on an edge: forward from 6 to 0, backward from 0 to 6.
  size_t i = at == column.end() ? (forward ? column.size() - 1 : 0) : static_cast<size_t>(at - column.begin());
  for (size_t step = 0; step < column.size(); ++step) {
    // With 7 buttons, forward from 6 gives 7 % 7 = 0 and backward from 0 gives 6 % 7 = 6. The size
    // is added before subtracting because the index is unsigned and would wrap below zero.
    i = forward ? (i + 1) % column.size() : (i + column.size() - 1) % column.size();
    if (column[i]->isEnabled() && column[i]->isVisible()) {
      column[i]->setFocus(Qt::TabFocusReason);
      return;
    }
  }
}

// Returning true ends the key press here. Enter would otherwise go on to the dialog and could
// click its default button, and Esc would call reject().
bool YearFilesWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    // Enter leads from parish to place to deanery, and from there saves.
    if (enter && (watched == parishEdit || watched == placeEdit)) {
      QLineEdit* next = watched == parishEdit ? placeEdit : deaneryEdit;
      next->setFocus();
      next->selectAll();
      return true;
    }
    if (enter && watched == deaneryEdit) {
      saveHeader();
      return true;
    }
    // Enter confirms the year typed, Esc leaves the input; Enter on the list opens the year.
    if (watched == newYearInput && (enter || key == Qt::Key_Escape)) {
      if (enter && newYearOkButton->isEnabled()) confirmNewYear();
      if (!enter && newYearCancelButton->isEnabled()) cancelNewYear();
      // Consumed even when the button concerned is disabled, so neither key reaches the dialog
      // from this input.
      return true;
    }
    if (watched == yearList && enter) {
      if (openYearButton->isEnabled()) openSelectedYear();
      return true;
    }
    // Enter on a way of opening the new year chooses it, as Space does.
    if (enter && (watched == firstOpeningRadio || watched == closeYearRadio)) {
      // On a radio already checked this emits no toggled signal, so the mode is not chosen a
      // second time.
      static_cast<QRadioButton*>(watched)->setChecked(true);
      return true;
    }
    auto* pushed = qobject_cast<QPushButton*>(watched);
    const bool arrow = key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Left || key == Qt::Key_Right;
    // Arrows with a modifier are left alone. The parent test limits the moves to buttons that
    // share the column's parent, in contrast to those inside the edit panel.
    if (pushed && arrow && static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier &&
        pushed->parentWidget() == openYearButton->parentWidget()) {
      moveAmongButtons(pushed, key == Qt::Key_Down || key == Qt::Key_Right);
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void YearFilesWindow::showFailure(const std::exception& e) {
  util::prompter().showError(QString::fromUtf8(e.what()));
}

// True hides the header fields, false shows them.
void YearFilesWindow::showCover(bool cover) { headerFields->setVisible(!cover); }

// Switches the buttons that must rest while something is being edited. The list itself stays
// enabled, but Enter and double click on it ask openYearButton first, so no year can be opened
// from it meanwhile. The update and help buttons are not touched.
void YearFilesWindow::setBrowsing(bool browsing) {
  for (QPushButton* b : {openYearButton, editHeaderButton, deleteYearButton, newYearButton, restoreYearButton,
                         quitProgramButton})
    b->setEnabled(browsing);
  yearList->setEnabled(true);
}

// Fetches the lines and fills the list in the same order. After a failure both are empty and the
// error has been shown.
void YearFilesWindow::readYearList() {
  try {
    lines_ = buildYearList(values_);
  } catch (const std::exception& e) {
    lines_.clear();
    showFailure(e);
  }
  yearList->clear();
  for (const YearLine& line : lines_) yearList->addItem(data::fromCp1252(line.text));
  yearList->setFocus();
  // The list may have become shorter since the position was noted; a position outside it selects
  // nothing.
  if (listPosition_ >= 0 && listPosition_ < yearList->count()) yearList->setCurrentRow(listPosition_);
}

void YearFilesWindow::rebuildAndSelect() { readYearList(); }

// Gives a copy of the line, which stays valid when lines_ is read again. A row can be current
// without being selected, so both are checked; in either case of doubt there is no result.
std::optional<YearLine> YearFilesWindow::selectedLine() const {
  const int row = yearList->currentRow();
  if (row < 0 || static_cast<size_t>(row) >= lines_.size() || !yearList->currentItem() ||
      !yearList->currentItem()->isSelected())
    return std::nullopt;
  return lines_[static_cast<size_t>(row)];
}

void YearFilesWindow::openSelectedYear() {
  online::checkForUpdate(values_, online::CheckMode::Quiet);
  if (lines_.empty()) {
    util::prompter().showMessage(QString::fromUtf8("Keine Rechnung vorhanden! Eröffnen Sie ein neues Jahr!"));
    return;
  }
  const std::optional<YearLine> line = selectedLine();
  // Lines exist but none is selected: the window stays open without a message.
  if (!line) return;
  // Remembered so that the next readYearList() selects the same row.
  listPosition_ = yearList->currentRow();
  // The main window's journal is closed before the other year is opened. The hook is optional and
  // may be unset.
  if (closeMainJournal_) closeMainJournal_();
  openListedYear(values_, *line);
  accept();
}

}  // namespace years
