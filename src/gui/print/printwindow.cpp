/*
 * Runs the print menu: it collects what to list, feeds it to the page engine and pages the result
 * on the screen or sends it to a printer. startList reads the menu and either shows the statement
 * box, opens a selection panel or goes straight to output(); the panels continue from the focus
 * leaving their fields. On the screen the engine calls back into waitForButtons, which holds the
 * drawing in a nested event loop until a paging button answers. The flags running_ and
 * selectionOpen_ and the pointer loop_ keep events that arrive meanwhile from starting things
 * twice. resetMenu brings the window back to its starting state.
 */
#include "gui/print/printwindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QEventLoop>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "core/data/datetext.h"
#include "core/data/error.h"
#include "core/data/yearfiles.h"
#include "core/print/error.h"
#include "core/print/programsettings.h"
#include "core/statement/forms.h"
#include "core/util/helpcontext.h"
#include "core/util/prompter.h"
#include "dbase/error.h"
#include "gui/online/updatecheck.h"
#include "gui/print/accountselectiondialog.h"
#include "gui/utilities/helpviewer.h"
#include "gui/print/journalrangedialog.h"
#include "gui/print/printersurface.h"
#include "gui/print/screenpage.h"
#include "gui/statement/exportwindow.h"
#include "gui/utilities/modal.h"
#include "gui/utilities/scalewindow.h"
#include "gui/utilities/waitcursor.h"

namespace print {

namespace {

// Shared by the two places that test typed dates, chooseAccounts and finishDateSelection.
const QString kBadDateMessage = QStringLiteral("Falsches Datumformat! Wählen Sie anschließend neu");

// The parent decides which buttons exclude each other, so a group's buttons must all be given the
// same group box.
QRadioButton* radioButton(const QString& text, const QString& name, QWidget* parent, QLayout* layout) {
  auto* r = new QRadioButton(text, parent);
  r->setObjectName(name);
  layout->addWidget(r);
  return r;
}

QPushButton* button(const QString& text, const QString& name, QWidget* parent) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(name);
  // Keeps Enter for the button explicitly set as default, whichever plain button has the focus.
  b->setAutoDefault(false);
  return b;
}

// A paging button that Enter presses while it has the focus, as Space does.
QPushButton* pagingButton(const QString& text, const QString& name, QWidget* parent) {
  QPushButton* b = button(text, name, parent);
  b->setAutoDefault(true);
  return b;
}

// Unchecks a radio button of an exclusive group.
void uncheck(QRadioButton* r) {
  if (!r->isChecked()) return;
  // Qt refuses to uncheck the checked button of an exclusive group, so the exclusiveness is lifted
  // for the moment of the change.
  r->setAutoExclusive(false);
  r->setChecked(false);
  r->setAutoExclusive(true);
}

}  // namespace

PrintWindow::PrintWindow(QWidget* parent, int scale) : QDialog(parent) {
  setObjectName(QStringLiteral("printWindow"));
  setWindowTitle(QStringLiteral("Vidozezi: Bildschirm - Drucken"));
  setWindowState(windowState() | Qt::WindowMaximized);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);

  auto* area = new QWidget(this);
  // Page, menu and selection panels all share cell 0,0. Those created later lie on top, and which
  // one is seen depends only on show and hide.
  auto* stack = new QGridLayout(area);
  stack->setContentsMargins(0, 0, 0, 0);
  screenPage_ = new ScreenPage(area);
  stack->addWidget(screenPage_, 0, 0);

  // Menu panel.
  auto* panel =
      new QGroupBox(QStringLiteral("   Wählen Sie die Optionen; dann Start Anzeige/Ausdruck   "), area);
  panel->setObjectName(QStringLiteral("menuPanel"));
  // The panel lies over the page, so it has to paint its own background.
  panel->setAutoFillBackground(true);
  menuPanel_ = panel;
  kindGroup_ = new QGroupBox(QStringLiteral("Art des Ausdruckes"), panel);
  kindGroup_->setObjectName(QStringLiteral("kindGroup"));
  auto* kindsLayout = new QVBoxLayout(kindGroup_);
  // The buttons come from the table of lists, and kinds_ pairs each with its choice. radio() and
  // readChoice() work from these pairs, so a new table entry needs no further code here.
  for (const ListSpec& list : lists())
    kinds_.emplace_back(list.choice,
                        radioButton(QString::fromUtf8(list.caption), QString::fromUtf8(list.objectName),
                                    kindGroup_, kindsLayout));

  auto* selectionGroup = new QGroupBox(QStringLiteral("Auswahl"), panel);
  selectionGroup->setObjectName(QStringLiteral("selectionGroup"));
  auto* selectionLayout = new QVBoxLayout(selectionGroup);
  noSelectionRadio_ = radioButton(QStringLiteral("Keine Auswahl"), QStringLiteral("noSelectionRadio"),
                                  selectionGroup, selectionLayout);
  textSelectionRadio_ = radioButton(QStringLiteral("Textauswahl"), QStringLiteral("textSelectionRadio"),
                                    selectionGroup, selectionLayout);
  dateSelectionRadio_ = radioButton(QStringLiteral("Datumauswahl"), QStringLiteral("dateSelectionRadio"),
                                    selectionGroup, selectionLayout);

  auto* outputGroup = new QGroupBox(QStringLiteral("Bildschirm-Drucken"), panel);
  outputGroup->setObjectName(QStringLiteral("outputGroup"));
  auto* outputLayout = new QVBoxLayout(outputGroup);
  screenRadio_ =
      radioButton(QStringLiteral("Bildschirm"), QStringLiteral("screenRadio"), outputGroup, outputLayout);
  // Between the two outputs as designed, but with a caption and a normal size, so that the
  // export is found and reached by the keyboard too.
  exportButton_ = button(QStringLiteral("&Export nach Excel"), QStringLiteral("exportButton"), outputGroup);
  exportButton_->setAccessibleName(QStringLiteral("Export nach Excel"));
  outputLayout->addWidget(exportButton_);
  printerRadio_ =
      radioButton(QStringLiteral("Drucker"), QStringLiteral("printerRadio"), outputGroup, outputLayout);

  startButton_ = button(QStringLiteral("Start &Anzeige/Ausdruck"), QStringLiteral("startButton"), panel);
  // Enter in the menu starts the list; showStatementBox hands this role to the statement's own
  // button and resetMenu takes it back.
  startButton_->setDefault(true);
  closeButton_ = button(QStringLiteral("&Schließen"), QStringLiteral("closeButton"), panel);
  helpButton_ = button(QStringLiteral("&Hilfe"), QStringLiteral("helpButton"), panel);
  helpButton_->setToolTip(QStringLiteral("Hilfe für den Ausdruck"));
  // F1 and "Hilfe" open the print menu's topic.
  util::setHelpContext(this, util::help::kPrintMenu);
  connect(helpButton_, &QPushButton::clicked, this, [] { util::showProgramHelp({util::help::kPrintMenu, {}}); });

  auto* panelLayout = new QGridLayout(panel);
  panelLayout->addWidget(kindGroup_, 0, 0, 3, 1);
  panelLayout->addWidget(selectionGroup, 0, 1);
  panelLayout->addWidget(outputGroup, 1, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(startButton_);
  buttons->addWidget(closeButton_);
  buttons->addWidget(helpButton_);
  panelLayout->addLayout(buttons, 3, 0, 1, 2);
  stack->addWidget(panel, 0, 0, Qt::AlignCenter);

  // Selection panels, at the menu panel's place.
  textSelectionPanel_ =
      new QGroupBox(QStringLiteral("  Auswahl eines Teiles aus dem Feld: TEXTEINGABE  "), area);
  textSelectionPanel_->setObjectName(QStringLiteral("textSelectionPanel"));
  textSelectionPanel_->setAutoFillBackground(true);
  auto* textLabel = new QLabel(QStringLiteral("Geben Sie den Text ein:"), textSelectionPanel_);
  selectionTextEdit_ = new QLineEdit(textSelectionPanel_);
  selectionTextEdit_->setObjectName(QStringLiteral("selectionTextEdit"));
  selectionTextEdit_->setMinimumWidth(300);
  textLabel->setBuddy(selectionTextEdit_);
  selectionTextEdit_->setAccessibleName(textLabel->text());
  auto* textLayout = new QHBoxLayout(textSelectionPanel_);
  textLayout->addWidget(textLabel);
  textLayout->addWidget(selectionTextEdit_);
  stack->addWidget(textSelectionPanel_, 0, 0, Qt::AlignCenter);

  dateSelectionPanel_ = new QGroupBox(QStringLiteral(" Auswahl nach DATUM "), area);
  dateSelectionPanel_->setObjectName(QStringLiteral("dateSelectionPanel"));
  dateSelectionPanel_->setAutoFillBackground(true);
  auto* startLabel = new QLabel(QStringLiteral("Startdatum:"), dateSelectionPanel_);
  auto* endLabel = new QLabel(QStringLiteral("Enddatum:"), dateSelectionPanel_);
  startDateEdit_ = new QLineEdit(dateSelectionPanel_);
  startDateEdit_->setObjectName(QStringLiteral("startDateEdit"));
  endDateEdit_ = new QLineEdit(dateSelectionPanel_);
  endDateEdit_->setObjectName(QStringLiteral("endDateEdit"));
  startLabel->setBuddy(startDateEdit_);
  endLabel->setBuddy(endDateEdit_);
  startDateEdit_->setAccessibleName(startLabel->text());
  endDateEdit_->setAccessibleName(endLabel->text());
  auto* dateLayout = new QGridLayout(dateSelectionPanel_);
  dateLayout->addWidget(startLabel, 0, 0);
  dateLayout->addWidget(startDateEdit_, 0, 1);
  dateLayout->addWidget(endLabel, 1, 0);
  dateLayout->addWidget(endDateEdit_, 1, 1);
  stack->addWidget(dateSelectionPanel_, 0, 0, Qt::AlignCenter);

  // The statement box, at the menu panel's place.
  statementBox_ = new QGroupBox(
      QStringLiteral("  Rechnung über die ordentliche Verwaltung - für die Bisch. Sorvat  "), area);
  statementBox_->setObjectName(QStringLiteral("statementBox"));
  statementBox_->setAutoFillBackground(true);
  auto* statementLayout = new QVBoxLayout(statementBox_);
  // The order of the rows is fixed: formRadio turns a form choice into an index and startForms
  // turns the index back into a choice. The upload must stay last, because it is disabled below
  // through back().
  const std::pair<const char*, const char*> forms[] = {
      {"ALLE FORMULARE", "allFormsRadio"},
      {"1 - Titelblatt", "titlePageRadio"},
      {"2 - Zusammenfassung", "summaryRadio"},
      {"3 - Vermögensstand ", "assetStatementRadio"},
      {"4 - Spezifizierung", "accountBreakdownRadio"},
      {"--> WEB-Übermittlung der Daten an die Sorvat", "uploadRadio"},
  };
  for (const auto& [text, name] : forms)
    formRadios_.push_back(
        radioButton(QString::fromUtf8(text), QString::fromUtf8(name), statementBox_, statementLayout));
  formRadios_.back()->setEnabled(false);  // until the upload is there
  formStartButton_ =
      button(QStringLiteral("START Anzeige/Ausdruck"), QStringLiteral("formStartButton"), statementBox_);
  // Lets Enter press this button while it has the focus.
  formStartButton_->setAutoDefault(true);
  statementLayout->addWidget(formStartButton_);
  stack->addWidget(statementBox_, 0, 0, Qt::AlignCenter);
  exportWindow_ = new statement::ExportWindow(this);

  // Button bar for paging.
  pagingBar_ = new QGroupBox(this);
  pagingBar_->setObjectName(QStringLiteral("pagingBar"));
  nextPageButton_ =
      pagingButton(QStringLiteral("Weiterblättern"), QStringLiteral("nextPageButton"), pagingBar_);
  abortButton_ = pagingButton(QStringLiteral("Abbruch"), QStringLiteral("abortButton"), pagingBar_);
  endOfListButton_ =
      pagingButton(QStringLiteral("ENDE DER LISTE"), QStringLiteral("endOfListButton"), pagingBar_);
  endOfListButton_->setStyleSheet(QStringLiteral("color: white; background-color: red;"));
  auto* barLayout = new QHBoxLayout(pagingBar_);
  barLayout->addWidget(nextPageButton_);
  barLayout->addWidget(abortButton_);
  barLayout->addWidget(endOfListButton_);
  barLayout->addStretch();

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(area, 1);
  layout->addWidget(pagingBar_);

  journalRangeDialog_ = new JournalRangeDialog(this);
  accountSelectionDialog_ = new AccountSelectionDialog(this);
  // Runs after the window and its three dialogs are built, so that one scale applies to all of
  // them with their contents.
  for (QWidget* w :
       std::initializer_list<QWidget*>{this, journalRangeDialog_, accountSelectionDialog_, exportWindow_})
    util::scaleWindow(*w, scale);

  connect(startButton_, &QPushButton::clicked, this, &PrintWindow::startList);
  connect(formStartButton_, &QPushButton::clicked, this, &PrintWindow::startForms);
  connect(exportButton_, &QPushButton::clicked, this, &PrintWindow::openExport);
  connect(closeButton_, &QPushButton::clicked, this, &PrintWindow::closeWindow);
  connect(nextPageButton_, &QPushButton::clicked, this, &PrintWindow::nextPage);
  connect(abortButton_, &QPushButton::clicked, this, &PrintWindow::abortList);
  connect(endOfListButton_, &QPushButton::clicked, this, &PrintWindow::endList);
  // Pressing the mouse on "Tagesjournal" chooses it and opens the range dialog.
  for (const ListSpec& list : lists())
    if (list.journalRange)
      connect(radio(list.choice), &QRadioButton::pressed, this,
              [this] { QTimer::singleShot(0, this, &PrintWindow::chooseDayJournal); });
  // Reacts only when the focus enters the kind group from outside; moving between its buttons
  // changes nothing. Entering clears the kinds that need a choice of accounts. With this window as
  // context, the connection ends when the window is destroyed, although the application object
  // lives on.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
    if (now && kindGroup_->isAncestorOf(now) && !(old && kindGroup_->isAncestorOf(old)))
      clearAccountChoiceKinds();
  });
  // The filter handles Enter and the loss of focus, which is what completes a selection.
  for (QLineEdit* e : {selectionTextEdit_, startDateEdit_, endDateEdit_}) e->installEventFilter(this);

  // The engine calls this while it is drawing and goes on when the call returns, so the callback
  // must not return before there is an answer.
  engine_.wait = [this](WaitKind kind) { waitForButtons(kind); };
  textSelectionPanel_->hide();
  dateSelectionPanel_->hide();
  statementBox_->hide();
  pagingBar_->hide();
}

PrintWindow::~PrintWindow() = default;

// Relies on the buttons being stored in the order of the form choices; an index outside the list
// throws.
QRadioButton* PrintWindow::formRadio(statement::FormChoice choice) const {
  return formRadios_.at(static_cast<size_t>(choice));
}

// An empty function is allowed and leaves the upload button disabled.
void PrintWindow::setUploadAction(std::function<void()> upload) {
  upload_ = std::move(upload);
  formRadio(statement::FormChoice::Upload)->setEnabled(static_cast<bool>(upload_));
}

// Gives null for a kind without a button; callers use the result directly, so they may ask only
// for kinds from the table of lists.
QRadioButton* PrintWindow::radio(ListChoice kind) const {
  for (const auto& [k, r] : kinds_)
    if (k == kind) return r;
  return nullptr;
}

void PrintWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A window can be shown again while a list is on it; resetting then would drop the tables and
  // the engine's state in the middle of the drawing.
  if (!running_) resetMenu();
}

// Built on first use and kept until the menu is reset, the window is closed or an export or upload
// begins. References taken from it end there, so they must not be held across resetMenu.
data::YearData& PrintWindow::year() {
  if (!year_) year_ = std::make_unique<data::YearData>(values_.dataFolder, values_.journalFile, values_.planFile);
  return *year_;
}

// Every finished, refused or cancelled list comes back through here. It also drops the tables, so
// the next list reads them anew.
void PrintWindow::resetMenu() {
  accountSelectionDialog_->detailsCheck()->setChecked(true);
  year_.reset();
  radio(ListChoice::AllMovements)->setChecked(true);
  noSelectionRadio_->setChecked(true);
  screenRadio_->setChecked(true);
  selectionTextEdit_->clear();
  resetListState(engine_);
  byMainGroup_ = false;
  // A finish call still waiting in a timer finds the selection closed and does nothing.
  selectionOpen_ = false;
  textSelectionPanel_->hide();
  dateSelectionPanel_->hide();
  statementBox_->hide();
  formRadio(statement::FormChoice::All)->setChecked(true);
  startButton_->setDefault(true);
  formStartButton_->setDefault(false);
  menuPanel_->show();
  nextPageButton_->show();
  abortButton_->show();
  endOfListButton_->hide();
}

MenuChoice PrintWindow::readChoice() const {
  MenuChoice c;
  // With no kind chosen (cleared on entering the group) the kind stays at its reset value.
  c.kind = ListChoice::AllMovements;
  for (const auto& [k, r] : kinds_)
    if (r->isChecked()) c.kind = k;
  // Text is asked first, then date; with neither checked there is no selection.
  c.selectionKind = textSelectionRadio_->isChecked()   ? kTextSelection
                    : dateSelectionRadio_->isChecked() ? kDateSelection
                                                       : kNoSelection;
  c.output = printerRadio_->isChecked() ? kPrinter : kScreen;
  return c;
}

// Depending on the choice, the list is either complete when this returns or only prepared. With a
// text or date selection it merely opens the panel, and finishTextSelection or finishDateSelection
// carries on.
void PrintWindow::startList() {
  menuPanel_->hide();
  withDetails_ = false;
  const MenuChoice choice = readChoice();
  const ListSpec& list = listSpec(choice.kind);
  // The engine takes over the choice here, before anything below asks engine_ for the kind of
  // selection.
  byMainGroup_ = applyChoice(engine_, choice);
  // The detail option belongs to listings by account; for others it is hidden.
  accountSelectionDialog_->detailsCheck()->setVisible(list.accounts != AccountChoice::None);
  if (list.forms) {
    online::checkForUpdate(values_, online::CheckMode::Quiet);
    showStatementBox();
    return;
  }
  try {
    // A list that knows no selection ignores the one set in the menu and is produced at once.
    if (!list.selection || engine_.selectionKind == kNoSelection) {
      ListInput input;
      // The menu was hidden above, so giving up here has to bring it back.
      if (list.accounts != AccountChoice::None && !chooseAccounts(input)) {
        resetMenu();
        return;
      }
      // The range dialog is closed by now, but its fields still hold the range.
      if (list.journalRange) input.journal = prepareJournal(year().journal(), journalRangeDialog_->range());
      output(input);
      resetMenu();
      return;
    }
    if (engine_.selectionKind == kTextSelection)
      openTextSelection();
    else
      openDateSelection();
  } catch (const std::exception& e) {
    // Tables are read and pages drawn inside the try, so failures of both end here in a message
    // and a fresh menu.
    showError(e);
    resetMenu();
  }
}

// Called from a zero timer, so the mouse press on the button has been dealt with before the modal
// dialog opens.
void PrintWindow::chooseDayJournal() {
  if (running_) return;
  // A press alone has not checked the button yet, and startList reads the checked one.
  radio(ListChoice::DayJournal)->setChecked(true);
  try {
    // Reading the journal can fail; the menu is still visible at this point and simply stays.
    journalRangeDialog_->resetFor(year().journal());
  } catch (const std::exception& e) {
    showError(e);
    return;
  }
  journalRangeDialog_->move(menuPanel_->mapToGlobal(QPoint(0, 0)));
  util::execModal(*journalRangeDialog_);
  // The dialog's output replaces the one in the menu. If it was closed without a button,
  // chosenOutput() is -1, neither test matches and the menu's output stands.
  if (journalRangeDialog_->chosenOutput() == kPrinter) printerRadio_->setChecked(true);
  if (journalRangeDialog_->chosenOutput() == kScreen) screenRadio_->setChecked(true);
  startList();
}

// Afterwards no kind may be checked at all, which readChoice treats as all movements.
void PrintWindow::clearAccountChoiceKinds() {
  for (const ListSpec& list : lists())
    if (list.accounts != AccountChoice::None) uncheck(radio(list.choice));
}

void PrintWindow::openTextSelection() {
  // Both the flag and the visible panel are conditions in finishTextSelection, so together they
  // mark an open selection.
  selectionOpen_ = true;
  textSelectionPanel_->show();
  selectionTextEdit_->show();
  selectionTextEdit_->setFocus();
}

// Offers the journal's whole span as the range. The first date is also kept in journalStart_,
// which chooseAccounts passes on together with the typed dates.
void PrintWindow::openDateSelection() {
  const JournalBounds bounds = journalBounds(year().journal());
  journalStart_ = bounds.firstDate;
  startDateEdit_->setText(data::formatDate(bounds.firstDate));
  endDateEdit_->setText(data::formatDate(bounds.lastDate));
  // Set only after the journal has been read; if reading throws, no selection is left open.
  selectionOpen_ = true;
  dateSelectionPanel_->show();
  startDateEdit_->setFocus();
}

// Runs from a timer after the text field has lost the focus, and several such calls may be
// waiting. The first one clears selectionOpen_ and the later ones return at once.
void PrintWindow::finishTextSelection() {
  if (!selectionOpen_ || !textSelectionPanel_->isVisible()) return;
  // Cleared before the panel is hidden and further dialogs open, as these move the focus as well.
  selectionOpen_ = false;
  textSelectionPanel_->hide();
  menuPanel_->hide();
  // Leaving the field empty counts as giving up and returns to the menu.
  if (selectionTextEdit_->text().isEmpty()) {
    resetMenu();
    return;
  }
  try {
    ListInput input;
    input.selection.text = selectionTextEdit_->text();
    // An account listing asks for its accounts first; if that fails nothing is put out, and the
    // menu returns either way.
    if (!engine_.accountListing || chooseAccounts(input)) output(input);
  } catch (const std::exception& e) {
    showError(e);
  }
  resetMenu();
}

// The counterpart for dates, started when the end date loses the focus; the same flag keeps it
// from running twice.
void PrintWindow::finishDateSelection() {
  if (!selectionOpen_ || !dateSelectionPanel_->isVisible()) return;
  dateSelectionPanel_->hide();
  selectionOpen_ = false;
  if (startDateEdit_->text().isEmpty() || endDateEdit_->text().isEmpty()) return;
  try {
    ListInput input;
    // Here the typed dates travel through the account dialog, which parses them for its query, so
    // input.selection stays unset.
    if (engine_.accountListing) {
      if (chooseAccounts(input)) output(input);
    } else {
      input.selection.from = data::tryParseDate(startDateEdit_->text());
      input.selection.to = data::tryParseDate(endDateEdit_->text());
      // Both dates must be readable; one bad date is enough for the message and no output.
      if (!input.selection.from || !input.selection.to) {
        // The message should appear with the normal pointer. With no override cursor set, the call
        // has no effect.
        QApplication::restoreOverrideCursor();
        util::prompter().showMessage(kBadDateMessage);
      } else {
        output(input);
      }
    }
  } catch (const std::exception& e) {
    showError(e);
  }
  resetMenu();
}

// The selection and the tables have to be in the dialog before it is shown. How it was closed is
// not asked: after a cancel the query is empty and is passed on like any other.
bool PrintWindow::chooseAccounts(ListInput& input) {
  accountSelectionDialog_->setSelection(engine_.selectionKind, selectionTextEdit_->text(), journalStart_,
                                        startDateEdit_->text(), endDateEdit_->text());
  accountSelectionDialog_->resetFor(year(), byMainGroup_);
  util::execModal(*accountSelectionDialog_);
  input.accounts = accountSelectionDialog_->query();
  withDetails_ = input.accounts.withDetails;
  // The dialog itself refuses only an unreadable end date, so the start date is tested here. False
  // tells the caller to put nothing out.
  if (engine_.selectionKind == kDateSelection && !data::tryParseDate(startDateEdit_->text())) {
    util::prompter().showMessage(kBadDateMessage);
    return false;
  }
  return true;
}

// Common way to both outputs. Settings, header and time are taken afresh for each list, so a
// change in the program values takes effect with the next one.
void PrintWindow::output(const ListInput& input) {
  engine_.settings = printSettings(values_);
  engine_.header = year().header();
  engine_.header.printedAt = QDateTime::currentDateTime();
  // While this is set, showing the window does not reset the menu, and the day journal, the forms
  // and the export do not start.
  running_ = true;
  try {
    if (engine_.output == kPrinter)
      printList(input);
    else
      showList(input);
  } catch (...) {
    // Undoes what showList or printList had set up before the failure; the error then travels on
    // to the caller, which shows it.
    running_ = false;
    pagingBar_->hide();
    screenPage_->end();
    menuPanel_->show();
    throw;
  }
  running_ = false;
}

void PrintWindow::printList(const ListInput& input) {
  // A factory, if set, supplies the printer; otherwise it is the system's default one at high
  // resolution.
  std::unique_ptr<QPrinter> printer =
      printerFactory_ ? printerFactory_() : std::make_unique<QPrinter>(QPrinter::HighResolution);
  if (!util::prompter().printDialog(*printer)) {
    engine_.output = kCancelled;
    return;
  }
  menuPanel_->hide();
  // Lets the hidden menu disappear from the screen before the drawing keeps the program busy.
  QCoreApplication::processEvents();
  // Declared after the printer it refers to, so it is destroyed first. Its destructor ends the
  // document, even when drawing throws.
  PrinterSurface surface(*printer);
  // Margins that hold no line are refused before a sheet is started.
  engine_.beginPrinter(surface);
  if (!surface.begin()) {
    util::prompter().showError(QStringLiteral("Der Drucker kann den Ausdruck nicht beginnen."));
    menuPanel_->show();
    return;
  }
  {
    // The block ends the wait cursor before the menu returns.
    util::WaitCursor wait;
    drawList(engine_, year().plan(), year().journal(), input);
  }
  menuPanel_->show();
}

// Paging happens inside drawList, which reaches waitForButtons through the engine's callback. The
// lines after it therefore run only when the user has paged through the list or ended it.
void PrintWindow::showList(const ListInput& input) {
  showPagingBar(true);
  menuPanel_->hide();
  screenPage_->begin();
  // Handles the pending show, hide and layout events before the engine starts on the page.
  QCoreApplication::processEvents();
  engine_.beginScreen(*screenPage_);
  drawList(engine_, year().plan(), year().journal(), input);
  pagingBar_->hide();
  screenPage_->end();
  menuPanel_->show();
}

void PrintWindow::showPagingBar(bool paging) {
  pagingBar_->show();
  nextPageButton_->setVisible(paging);
  abortButton_->setVisible(paging);
  endOfListButton_->setVisible(!paging);
}

// Replaces the menu, which startList has hidden. Enter now starts the forms, and the checked form
// gets the focus so that the arrow keys can change it.
void PrintWindow::showStatementBox() {
  // The quiet update check comes with the online services.
  statementBox_->show();
  startButton_->setDefault(false);
  formStartButton_->setDefault(true);
  for (QRadioButton* r : formRadios_)
    if (r->isChecked()) r->setFocus();
}

// Lets the statement code open the window's printer or page without knowing the window. It owns
// the printer, surface and cursor for one run. Members are destroyed in reverse order, so the
// cursor goes first, then the surface, then the printer the surface refers to.
class PrintWindow::FormOutput : public statement::FormOutput {
 public:
  explicit FormOutput(PrintWindow& window) : w_(window) {}

  // False means nothing can be printed, either because the print dialog was declined or because
  // the printer refused to begin.
  bool openPrinter(PageEngine& e) override {
    printer_ =
        w_.printerFactory_ ? w_.printerFactory_() : std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (!util::prompter().printDialog(*printer_)) return false;
    w_.menuPanel_->hide();
    QCoreApplication::processEvents();
    surface_ = std::make_unique<PrinterSurface>(*printer_);
    // Margins that hold no line are refused before a sheet is started.
    e.beginPrinter(*surface_);
    if (!surface_->begin()) {
      util::prompter().showError(QStringLiteral("Der Drucker kann den Ausdruck nicht beginnen."));
      return false;
    }
    // Lasts beyond this call until the whole object goes, so the wait cursor covers all drawing
    // that follows.
    cursor_.emplace();
    return true;
  }

  void openScreen(PageEngine& e) override {
    w_.showPagingBar(true);
    w_.screenPage_->begin();
    QCoreApplication::processEvents();
    e.beginScreen(*w_.screenPage_);
  }

  // Takes the paging bar and page away between forms; openScreen brings them back for the next
  // one.
  void screenFormEnded() override {
    w_.pagingBar_->hide();
    w_.screenPage_->end();
  }

  void upload() override {
    if (!w_.upload_) return;
    w_.year_.reset();  // the upload copies the tables
    w_.upload_();
  }

 private:
  PrintWindow& w_;
  std::unique_ptr<QPrinter> printer_;
  std::unique_ptr<PrinterSurface> surface_;
  std::optional<util::WaitCursor> cursor_;
};

// Works like output() for the statement, except that the statement code decides which pages are
// opened and calls back through FormOutput.
void PrintWindow::startForms() {
  if (running_) return;
  statementBox_->hide();
  const auto chosen =
      std::find_if(formRadios_.begin(), formRadios_.end(), [](QRadioButton* r) { return r->isChecked(); });
  // The position in the list is the form choice; with nothing checked it falls back to 0, the
  // first row.
  const auto choice =
      static_cast<statement::FormChoice>(chosen == formRadios_.end() ? 0 : chosen - formRadios_.begin());
  running_ = true;
  try {
    engine_.settings = printSettings(values_);
    engine_.header = year().header();
    const statement::FormSource source{
        year().journal(), year().plan(),
        statement::formTitle(year().plan(), std::string(data::yearOf(values_.journalFile)), values_.version)};
    // Lives inside the try, so on an error its printer document and wait cursor are ended before
    // the message appears.
    FormOutput output(*this);
    statement::produceForms(engine_, source, choice, output);
  } catch (const std::exception& e) {
    showError(e);
  }
  // Reached after success and after a reported error alike, so the flag, bar, page and menu are
  // restored in one place.
  running_ = false;
  pagingBar_->hide();
  screenPage_->end();
  resetMenu();
}

// The window stays behind the modal export; the program values are handed over each time because
// they may have changed since.
void PrintWindow::openExport() {
  if (running_) return;
  year_.reset();  // the export reads the tables itself
  exportWindow_->setProgramValues(values_);
  util::execModal(*exportWindow_);
}

// Holds the engine until the user answers. Next page offers going on or aborting, while the end of
// the list offers only its closing button.
void PrintWindow::waitForButtons(WaitKind kind) {
  if (kind == WaitKind::NextPage) {
    showPagingBar(true);
    nextPageButton_->setFocus();
  } else {
    showPagingBar(false);
    endOfListButton_->setFocus();
  }
  // An observer may answer by itself, for example by calling nextPage(). Once paging is no longer
  // kDrawing there is an answer and no loop is needed.
  if (pageObserver_) {
    pageObserver_(kind);
    if (engine_.paging != kDrawing) return;
  }
  if (!isVisible()) {
    // A window that is not shown cannot be answered: the list ends here.
    engine_.abortList();
    return;
  }
  QEventLoop loop;
  // Points to a local object and is therefore set only while the loop runs. The rest of the window
  // takes a non-null loop_ as a sign that a list is waiting.
  loop_ = &loop;
  loop.exec();
  loop_ = nullptr;
}

void PrintWindow::nextPage() {
  // The engine gets the answer first, then the loop ends, so drawing resumes with the new state.
  // Without a loop, as when an observer calls this, only the engine changes.
  engine_.nextPage();
  if (loop_) loop_->quit();
}

void PrintWindow::abortList() {
  engine_.abortList();
  if (loop_) loop_->quit();
}

void PrintWindow::endList() {
  engine_.endList();
  if (loop_) loop_->quit();
}

// The waiting list is tested before the statement box, so Esc during paging ends the list rather
// than resetting the menu under it.
void PrintWindow::keyPressEvent(QKeyEvent* event) {
  // Esc while the screen page waits is "Abbruch" (at the end of a list "ENDE DER LISTE", which
  // does the same); the window stays open with its menu.
  if (event->key() == Qt::Key_Escape && loop_) {
    abortList();
    return;
  }
  // Esc on the statement box goes back to the menu.
  if (event->key() == Qt::Key_Escape && statementBox_->isVisible()) {
    resetMenu();
    return;
  }
  // In the plain menu Esc keeps its usual meaning for a dialog and closes the window.
  QDialog::keyPressEvent(event);
}

// Quitting the loop only marks it as ended; the drawing winds up after this call has returned,
// when the window is already closed.
void PrintWindow::reject() {
  // Closing the window during a list ends the list as "Abbruch" does.
  if (loop_) abortList();
  QDialog::reject();
}

void PrintWindow::closeWindow() {
  // Marks the engine as aborted even when no list is waiting.
  engine_.paging = kAborted;
  if (loop_) loop_->quit();
  year_.reset();
  reject();
}

// Enter only moves the focus: from the start date to the end date, from the other two fields to
// the page. The list itself is started by the loss of focus that this causes.
bool PrintWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      if (watched == startDateEdit_)
        endDateEdit_->setFocus();
      else
        screenPage_->setFocus();  // Enter in the text or the end date moves to the page
      // Swallowed, or the dialog would also press its default button.
      return true;
    }
  }
  if (event->type() == QEvent::FocusOut) {
    // Leaving the field for another application or a menu is no exit.
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
      return QDialog::eventFilter(watched, event);
    // Finishing hides the field and may open dialogs, so it waits in a zero timer until the focus
    // change is complete.
    if (watched == selectionTextEdit_) QTimer::singleShot(0, this, &PrintWindow::finishTextSelection);
    // Leaving the end date finishes the selection wherever the focus goes, while leaving the start
    // date finishes nothing.
    if (watched == endDateEdit_) QTimer::singleShot(0, this, &PrintWindow::finishDateSelection);
  }
  return QDialog::eventFilter(watched, event);
}

void PrintWindow::showError(const std::exception& e) {
  // The error may come while a wait cursor is set, and the message should have the normal pointer.
  QApplication::restoreOverrideCursor();
  // The texts of exceptions are read as UTF-8, so those thrown towards this window must be encoded
  // that way.
  util::prompter().showError(QString::fromUtf8(e.what()));
}

// Keeps one window for all calls. The guarded pointer turns null when the window is destroyed, for
// instance with its parent, and the next call builds a new one. While it exists, a different
// parent or scale has no effect.
PrintWindow& printWindow(QWidget* parent, int scale) {
  static QPointer<PrintWindow> window;
  if (!window) window = new PrintWindow(parent, scale);
  return *window;
}

int showPrintWindow(QWidget* parent, const util::ProgramValues& values) {
  PrintWindow& window = printWindow(parent, values.scale);
  // Set before the window is shown, because the tables, print settings and export all draw on
  // these values.
  window.setProgramValues(values);
  return util::execModal(window);
}

}  // namespace print
