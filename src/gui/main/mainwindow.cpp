/*
 * Builds the main window of a bookkeeping journal and runs the sequence that opens an accounting
 * year in it. The entry panel, the button handlers and the menu work on the same values_, views_
 * and logic_, while the grid reads the journal table through model_. The constructor opens no
 * year: the first show queues activate(), which closes what is open, opens the year's files, gives
 * the table to model_ and refreshes the panel and the grid. Once terminated_ is set, activate()
 * does nothing and closing the window no longer writes the settings.
 */
#include "gui/main/mainwindow.h"

#include <array>

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "core/data/cp1252.h"
#include "core/data/datetext.h"
#include "core/data/indexrebuild.h"
#include "core/journal/columnwidths.h"
#include "core/journal/yearopening.h"
#include "core/online/serversettings.h"
#include "core/util/datafolder.h"
#include "core/util/dialoglanguage.h"
#include "core/util/error.h"
#include "core/util/programinfo.h"
#include "core/util/prompter.h"
#include "core/util/settings.h"
#include "dbase/error.h"
#include "dbase/paths.h"
#include "gui/bankimport/statementimportwindow.h"
#include "gui/main/accountchoicewindow.h"
#include "gui/main/entrypanel.h"
#include "gui/main/searchwindow.h"
#include "gui/online/updatecheck.h"
#include "gui/online/uploadwindow.h"
#include "gui/print/printwindow.h"
#include "gui/statement/balancewindow.h"
#include "gui/utilities/accessible.h"
#include "gui/utilities/helpviewer.h"
#include "gui/utilities/modal.h"
#include "gui/utilities/scalewindow.h"
#include "gui/years/planchoicewindow.h"
#include "gui/years/planeditorwindow.h"
#include "gui/years/yearfileswindow.h"

namespace app {

namespace {

// A null hint leaves the button without a tooltip. The name is the object name by which other code
// finds the control, so it must stay as it is when the caption changes.
QPushButton* button(const char* name, const char* caption, const char* hint = nullptr) {
  auto* b = util::captioned<QPushButton>(name, caption);
  if (hint) b->setToolTip(QString::fromUtf8(hint));
  return b;
}

// A menu entry (or menu bar entry) of the utility windows: present and named here, disabled until
// buildUtilities() wires it to its window.
template <class Menu>
QAction* unwiredAction(Menu* menu, const char* name, const char* caption) {
  // Captions are UTF-8 because they hold umlauts; the object names are plain Latin-1 identifiers.
  QAction* action = menu->addAction(QString::fromUtf8(caption));
  action->setObjectName(QString::fromLatin1(name));
  action->setEnabled(false);
  return action;
}

// A menu entry that works: present, named, connected.
template <class Handler>
QAction* menuAction(QMenu* menu, const char* name, const char* caption, QObject* context, Handler handler) {
  QAction* action = menu->addAction(QString::fromUtf8(caption));
  action->setObjectName(QString::fromLatin1(name));
  // The context object bounds the connection: when it is destroyed, Qt drops the handler, so a
  // lambda that captures it is not called afterwards.
  QObject::connect(action, &QAction::triggered, context, handler);
  return action;
}

}  // namespace

// logic_ takes references to values_ and views_, which works because the header declares those two
// before it; members are constructed in declaration order, whatever the initializer list says.
MainWindow::MainWindow(const std::string& programFolder, QWidget* parent)
    : QMainWindow(parent), logic_(values_, views_) {
  setObjectName(QStringLiteral("MainWindow"));
  setWindowTitle(QString::fromUtf8(util::kMainCaption));
  values_.today = data::fromQDate(QDate::currentDate());
  values_.frameLines = "1";

  auto* central = new QWidget;
  auto* outer = new QVBoxLayout(central);
  titleLabel =
      util::named(new QLabel(QStringLiteral("Kolvans - Programm")), "titleLabel", QStringLiteral("Titel"));
  titleLabel->setFrameShape(QFrame::Panel);
  titleLabel->setAlignment(Qt::AlignCenter);
  QFont titleFont = titleLabel->font();
  titleFont.setBold(true);
  // Three points above the default font: a 9 point font gives a 12 point title.
  titleFont.setPointSize(titleFont.pointSize() + 3);
  titleLabel->setFont(titleFont);
  outer->addWidget(titleLabel);

  bodyPanel = new QWidget;
  bodyPanel->setObjectName(QStringLiteral("bodyPanel"));
  auto* body = new QVBoxLayout(bodyPanel);
  body->setContentsMargins(0, 0, 0, 0);
  auto* top = new QHBoxLayout;
  // The panel is made before the grid, so it gets the grid later through setGrid(). It is a child
  // widget that works on members of this window, which is why the destructor has to detach it.
  entry_ = new EntryPanel(values_, views_, logic_, this);
  wireEntryPanel();
  top->addWidget(entry_, 1);
  top->addWidget(buildButtonColumn());
  body->addLayout(top);

  journalGrid = util::named(new QTableView, "journalGrid", QStringLiteral("Journal"));
  // setModel() creates the grid's selection model, so the connection to currentRowChanged further
  // down must come after it. A change of year keeps model_ and only swaps its table; setting
  // another model here would replace the selection model and lose that connection.
  journalGrid->setModel(&model_);
  journalGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
  journalGrid->setSelectionMode(QAbstractItemView::SingleSelection);
  journalGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  journalGrid->verticalHeader()->hide();
  // Row height follows the font: a font 16 pixels high gives rows of 22.
  journalGrid->verticalHeader()->setDefaultSectionSize(journalGrid->fontMetrics().height() + 6);
  journalGrid->horizontalHeader()->setStretchLastSection(false);
  // Hidden columns stay in the model, so the column numbers of the others do not shift.
  for (int c : {JournalModel::Betrag, JournalModel::Ea, JournalModel::Eroeffnung})
    journalGrid->setColumnHidden(c, true);
  journalGrid->installEventFilter(this);
  entry_->setGrid(journalGrid);
  // Tab leaves the grid like any other control; Alt+J brings the keys to it.
  journalGrid->setTabKeyNavigation(false);
  journalGrid->setToolTip(QStringLiteral("Journal (Alt+J)"));
  auto* toGrid = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_J), this);
  toGrid->setObjectName(QStringLiteral("journalShortcut"));
  connect(toGrid, &QShortcut::activated, this, [this] { focusControl(journalGrid); });
  // Moves made while refreshing_ is set are not passed on, so a row selected by the program is not
  // taken for a move by the user. The index is invalid when the grid loses its current row, for
  // example when the model is emptied, and then there is no record number to ask for.
  connect(journalGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) {
            if (!refreshing_ && current.isValid()) gridMoved(model_.recnoAt(current.row()));
          });
  body->addWidget(journalGrid, 1);

  auto* bottom = new QHBoxLayout;
  orderBox = util::named(new QComboBox, "orderBox", QStringLiteral("Reihenfolge"));
  // The position in the box is used as the JournalOrder value: changeOrder() casts the index to
  // the enum and back. The items must therefore stand in the order of the enum's values, and a new
  // order has to be added in both places.
  for (JournalOrder order : {JournalOrder::ByNumber, JournalOrder::ByCode, JournalOrder::ByDate})
    orderBox->addItem(orderText(order));
  orderBox->setToolTip(QString::fromUtf8("Ändern der Reihenfolge"));
  // activated fires only on a choice by the user, so setCurrentIndex() in changeOrder() does not
  // call the handler again.
  connect(orderBox, &QComboBox::activated, this, [this] { changeOrder(); });
  auto* orderLabel = new QLabel(QStringLiteral("Reihenfol&ge:"));
  orderLabel->setBuddy(orderBox);
  searchButton = button("searchButton", "&Suchen", "Suchen nach einem Begriff, Datum oder Nummer");
  connect(searchButton, &QPushButton::clicked, this, [this] { search(); });
  balanceButton = button("balanceButton", "&Vermögensstand");
  connect(balanceButton, &QPushButton::clicked, this, [this] {
    if (views_.journalOpen()) statement::showBalanceWindow(values_, this);
    showUnreadableAmount(false);
  });
  bottom->addWidget(orderLabel);
  bottom->addWidget(orderBox);
  bottom->addWidget(searchButton);
  bottom->addStretch(1);
  bottom->addWidget(balanceButton);
  body->addLayout(bottom);
  outer->addWidget(bodyPanel, 1);
  setCentralWidget(central);
  buildMenu();
  planEditor_ = new years::PlanEditorWindow(values_, this);
  planChoice_ = new years::PlanChoiceWindow(values_, this);

  titleLabel->setText(QStringLiteral("Windows - Vizavodorodiriv"));
  // The order matters here: the data folder is derived from the program folder, the settings are
  // read from the data folder, and the scale used below comes from the settings.
  values_.programFolder = programFolder;
  values_.dataFolder = util::dataFolderFor(programFolder);
  data::readSettings(values_.dataFolder, values_);
  resize(1000, 700);
  util::scaleWindow(*this, values_.scale);
  buildUtilities();
  setWindowState(windowState() | Qt::WindowMaximized);
  updateEnabled();
  // Registers the panel so that commitAll() in activate() reaches a value still being typed. The
  // destructor takes it out again.
  util::PendingEditGuard::add(entry_);
}

// The members are destroyed after this body but before the base class deletes the child widgets,
// so the panel outlives logic_, views_ and values_. It has to be cut off from them here.
MainWindow::~MainWindow() {
  util::PendingEditGuard::remove(entry_);
  // The focus leaving the fields as the widgets go would reach the logic, which goes first.
  entry_->release();
  // Signals the panel sends while it is being deleted would otherwise run handlers of a window
  // whose members are already gone.
  disconnect(entry_, nullptr, this, nullptr);
}

// Until this is called the three pointers are null, and the handlers test them before use. It
// should run before the queued activate(): without the year files window, a data folder with no
// journal ends the program instead of offering a choice.
void MainWindow::setWindows(years::YearFilesWindow* yearFiles, AccountChoiceWindow* accountChoice,
                            SearchWindow* searchWindow) {
  yearFiles_ = yearFiles;
  accountChoice_ = accountChoice;
  entry_->setAccountChoice(accountChoice);
  searchWindow_ = searchWindow;
  setWindowHelp();
}

void MainWindow::buildMenu() {
  QMenu* datei = menuBar()->addMenu(QStringLiteral("&Datei"));
  datei->setObjectName(QStringLiteral("fileMenu"));
  openYearAction = datei->addAction(QString::fromUtf8("Öffnen eines gespeicherten Rechnungsjahres"));
  openYearAction->setObjectName(QStringLiteral("openYearAction"));
  connect(openYearAction, &QAction::triggered, this, [this] { openYearFiles(); });
  saveYearAction = menuAction(datei, "saveYearAction", "&Speichern des aktuellen Rechnungsjahres", this,
                              [this] { backupOpenYear(); });
  reorganiseAction = datei->addAction(QStringLiteral("REORGANISATION"));
  reorganiseAction->setObjectName(QStringLiteral("reorganiseAction"));
  connect(reorganiseAction, &QAction::triggered, this, [this] { reorganiseJournal(); });
  printAction = datei->addAction(QString::fromUtf8("Dru&ckmenü"));
  printAction->setObjectName(QStringLiteral("printAction"));
  connect(printAction, &QAction::triggered, this, [this] { showPrintMenu(); });
  quitAction = datei->addAction(QStringLiteral("&Ende"));
  quitAction->setObjectName(QStringLiteral("quitAction"));
  // Goes through closeEvent(), which writes the settings, unlike terminate().
  connect(quitAction, &QAction::triggered, this, [this] { close(); });

  QMenu* extras = menuBar()->addMenu(QStringLiteral("E&xtras"));
  extras->setObjectName(QStringLiteral("extrasMenu"));
  // This entry and the next call the same handler without an argument, so the handler cannot tell
  // which of the two was chosen.
  restoreYearAction = menuAction(extras, "restoreYearAction", "Zurückholen eines gesicherten Jahres", this,
                                 [this] { restoreOrDeleteYears(); });
  deleteYearAction = menuAction(extras, "deleteYearAction", "Löschen eines Rechnungsjahres", this,
                                [this] { restoreOrDeleteYears(); });
  editPlanAction =
      menuAction(extras, "editPlanAction", "Ändern des Kontenplanes", this, [this] { editPlan(); });
  changePlanAction =
      menuAction(extras, "changePlanAction", "&Wechseln des Kontenplanes", this, [this] { changePlan(); });
  menuAction(extras, "importStatementAction", "Kontoauszug einlesen …", this, [this] {
    // Without an open journal or before setWindows(), the entry does nothing and shows no message.
    if (views_.journalOpen() && accountChoice_) bankimport::importStatement(*this, *accountChoice_);
  });

  unwiredAction(menuBar(), "settingsAction", "Einste&llungen");
  unwiredAction(menuBar(), "calculatorAction", "Rechner");
  QMenu* hilfe = menuBar()->addMenu(QStringLiteral("Hilfe"));
  hilfe->setObjectName(QStringLiteral("helpMenu"));
  unwiredAction(hilfe, "helpContentsAction", "Hilfeanweisungen");
  unwiredAction(hilfe, "guidelinesAction", "Richtlinien des Tovrines");
  unwiredAction(hilfe, "infoAction", "Info");
  unwiredAction(hilfe, "menuHelpAction", "Hilfe zur Menüleiste");
  unwiredAction(hilfe, "manualAction", "Handbuch");
  QAction* updateAction = unwiredAction(menuBar(), "updateMenu", "UPDATE");
  // Enabled at once, since its handler needs only values_ and no utility window.
  updateAction->setEnabled(true);
  connect(updateAction, &QAction::triggered, this,
          [this] { online::checkForUpdate(values_, online::CheckMode::Asked); });
}

// The column is created without a parent; it gets one when the constructor adds its layout to the
// body panel.
QWidget* MainWindow::buildButtonColumn() {
  buttonColumn = new QWidget;
  buttonColumn->setObjectName(QStringLiteral("buttonColumn"));
  auto* column = new QVBoxLayout(buttonColumn);
  newEntryButton = button("newEntryButton", "&Neu", "Neue Rechnung eingeben");
  deleteEntryButton = button("deleteEntryButton", "Ent&fernen", "Rechnungseintrag löschen");
  printButton = button("printButton", "&Anzeige-Druck", "Druck der Listen");
  switchYearButton = button("switchYearButton", "Jahr &wechseln", "Wechseln des aktuellen Jahres");
  manualButton = button("manualButton", "Handbuch", "Hilfe für den Eingabebildschirm");
  guidelinesButton = button("guidelinesButton", "Richtlinien", "Hilfe für den Eingabebildschirm");
  backupButton = button("backupButton", "Datens&icherung", "Hilfe für den Eingabebildschirm");
  quitButton = button("quitButton", "B&eenden", "Beenden des Programmes");
  connect(backupButton, &QPushButton::clicked, this, [this] { backupOpenYear(); });
  connect(printButton, &QPushButton::clicked, this, [this] { showPrintMenu(); });
  connect(newEntryButton, &QPushButton::clicked, this, [this] { newEntry(); });
  connect(deleteEntryButton, &QPushButton::clicked, this, [this] { deleteEntry(); });
  connect(switchYearButton, &QPushButton::clicked, this, [this] { openYearFiles(); });
  connect(quitButton, &QPushButton::clicked, this, [this] { close(); });
  for (QPushButton* b : {newEntryButton, deleteEntryButton, printButton, switchYearButton, manualButton,
                         guidelinesButton, backupButton, quitButton})
    column->addWidget(b);
  column->addStretch(1);
  return buttonColumn;
}

void MainWindow::applyColumnWidths() {
  // The columns take their designed share of the grid, never less than their title needs; TEXT
  // takes what is left, so the grid has no empty room on a wide screen and no cut title on a
  // narrow one.
  QHeaderView* header = journalGrid->horizontalHeader();
  // The viewport has its real width only after the first layout pass, so this must not run from
  // the constructor.
  const std::array<int, 7> widths = gridColumnWidths(journalGrid->viewport()->width());
  const QFontMetrics metrics(header->font());
  for (int c = 0; c < 7; ++c) {
    if (c == JournalModel::Text) continue;
    const QString title = model_.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    // With a title 60 pixels wide and a header margin of 4, needed is 60 + 8 + 8 = 76: a share of
    // 50 is raised to 76, a share of 90 stays.
    const int needed = metrics.horizontalAdvance(title) + 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin) + 8;
    journalGrid->setColumnWidth(c, std::max(widths[static_cast<size_t>(c)], needed));
  }
  // The stretched section is sized by the header itself, which is why the loop skips it. When the
  // window is resized later, this column takes up the difference and the others keep their width.
  header->setSectionResizeMode(JournalModel::Text, QHeaderView::Stretch);
}

void MainWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // A window can be shown more than once. The flag is set before the timer starts, so a second
  // show cannot queue a second activation.
  if (!activated_) {
    activated_ = true;
    // After the first layout pass, so that the grid has its width.
    QTimer::singleShot(0, this, [this] {
      if (!widthsSet_) {
        widthsSet_ = true;
        applyColumnWidths();
      }
      activate();
    });
  }
}

void MainWindow::showCaption() { titleLabel->setText(logic_.caption()); }

void MainWindow::showError(const QString& text) { util::prompter().showError(text); }

void MainWindow::closeJournal() {
  // The grid must let go of the table before the view that owns the open journal closes, or it
  // could read from a closed table while painting.
  model_.setTable(nullptr, logic_.order());
  views_.closeJournal();
}

void MainWindow::terminate() {
  // Set first, so that whatever the following steps trigger already sees the program as ended.
  terminated_ = true;
  entry_->stop();
  model_.setTable(nullptr, logic_.order());
  views_.closeAll();
  hide();
  // exit() only tells the event loop to return; the code after the call still runs. Callers such
  // as activate() must therefore return right after terminate().
  QCoreApplication::exit(0);
}

// Can be run again at any time for another year, because it first closes everything the previous
// one left open. It may show modal windows, so terminated_ is tested again after they return.
void MainWindow::activate() {
  if (terminated_) return;
  online::downloadMissingDocuments(values_);
  values_.version = "Vers. " + [] {
    const std::string caption = util::kMainCaption;
    const size_t at = caption.find("Vers.");
    // Takes up to five characters after the marker and trims the blanks: a caption ending in
    // "Vers. 1.23" gives " 1.23", then "1.23", and the version becomes "Vers. 1.23". With one
    // blank after the marker, four characters of the number fit. Without the marker the number
    // stays empty.
    std::string number = at == std::string::npos ? std::string() : caption.substr(at + 5, 5);
    while (!number.empty() && number.front() == ' ') number.erase(0, 1);
    while (!number.empty() && number.back() == ' ') number.pop_back();
    return number;
  }();
  util::setDialogLanguage(1);
  values_.newEntryMode = false;
  // A value still being typed belongs to the year it was typed in.
  util::PendingEditGuard::commitAll();
  entry_->closeFields();
  views_.closeAll();
  model_.setTable(nullptr, logic_.order());
  try {
    enterDataFolder(values_);
    if (!journalExists(values_)) {
      // The user may create or fetch a year here, so the journal is looked for a second time
      // afterwards. If there still is none, the program ends.
      if (yearFiles_) util::execModal(*yearFiles_);
      if (terminated_) return;
      if (!journalExists(values_)) {
        terminate();
        return;
      }
    }
    // A missing file comes back as a result and ends the program after a message; other failures
    // arrive as exceptions and leave the window open without a year.
    const YearOpening opened = openYear(values_, views_);
    if (opened.result == YearOpening::Result::FileMissing) {
      if (yearFiles_) yearFiles_->hideEditPanel();
      util::prompter().showMessage(online::missingFileMessage(opened.missingFile, values_.programFolder));
      terminate();
      return;
    }
    // Applies the order already chosen to the freshly opened views, so the order survives a change
    // of year. first() comes after it, since the first entry depends on the order.
    logic_.changeOrder(logic_.order());
    views_.journal().first();
  } catch (const std::exception& e) {
    // No year is open: the window stays, with only what works without a journal.
    model_.setTable(nullptr, logic_.order());
    // openYear() may have failed halfway, so views it had already opened are closed as well.
    views_.closeAll();
    refresh();
    showError(QString::fromUtf8(e.what()));
    return;
  }
  showCaption();
  model_.setTable(views_.journalTable(), logic_.order());
  logic_.afterMove();
  refresh();
  // When such an entry is found, the sequence stops with the view on it. Otherwise a year without
  // a current entry asks for a new one again and again, until there is one, the journal is closed
  // or the program is terminated.
  if (showUnreadableAmount(true)) return;
  while (!terminated_ && views_.journalOpen() && !views_.journal().hasCurrent()) newEntry();
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (!terminated_) {
    model_.setTable(nullptr, logic_.order());
    views_.closeAll();
    try {
      // A failure to write is shown but does not keep the window open, as the event is accepted in
      // either case.
      data::writeSettings(values_.dataFolder, values_);
    } catch (const std::exception& e) {
      showError(QString::fromUtf8(e.what()));
    }
  }
  // A help window left open could keep the program running, since Qt quits only when the last
  // window has closed.
  help_->closeAll();
  event->accept();
}

void MainWindow::changeOrder() {
  if (!views_.journalOpen()) return;
  try {
    logic_.changeOrder(static_cast<JournalOrder>(orderBox->currentIndex()));
  } catch (...) {
    orderBox->setCurrentIndex(static_cast<int>(logic_.order()));  // the order that is in force
    throw;
  }
  // Reached only if the new order took effect; on failure the model keeps its table and order, and
  // the exception goes on to the caller.
  model_.setTable(views_.journalTable(), logic_.order());
  refresh();
}

void MainWindow::showPrintMenu() {
  // Item 5 of the statement box: the year's files go to the diocesan office.
  print::PrintWindow& window = print::printWindow(this, values_.scale);
  // The action refers to the print window by reference and is held by that same window. It is set
  // anew at each call, and the upload window gets the print window as its parent.
  window.setUploadAction([this, &window] { online::showUploadWindow(values_, &window); });
  print::showPrintWindow(this, values_);
  refresh();
  showUnreadableAmount(false);
}

void MainWindow::search() {
  if (searchWindow_ && views_.journalOpen()) util::execModal(*searchWindow_);
  // The search may have moved the journal view to another entry, so the panel and the grid are
  // brought back in line with it.
  refresh();
}

}  // namespace app
