#include "gui/main/mainwindow.h"

#include <array>

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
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
#include "gui/main/overlayfield.h"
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

QLabel* label(const QString& text, QWidget* buddy) {
  auto* l = new QLabel(text);
  l->setBuddy(buddy);
  return l;
}

QPushButton* button(const char* name, const char* caption, const char* hint = nullptr) {
  const QString text = QString::fromUtf8(caption);
  auto* b = util::named(new QPushButton(text), name, text);
  if (hint) b->setToolTip(QString::fromUtf8(hint));
  return b;
}

// A menu entry (or menu bar entry) of the utility windows: present and named here, disabled until
// buildUtilities() wires it to its window.
template <class Menu>
QAction* unwiredAction(Menu* menu, const char* name, const char* caption) {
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
  QObject::connect(action, &QAction::triggered, context, handler);
  return action;
}

}  // namespace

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
  titleFont.setPointSize(titleFont.pointSize() + 3);
  titleLabel->setFont(titleFont);
  outer->addWidget(titleLabel);

  bodyPanel = new QWidget;
  bodyPanel->setObjectName(QStringLiteral("bodyPanel"));
  auto* body = new QVBoxLayout(bodyPanel);
  body->setContentsMargins(0, 0, 0, 0);
  auto* top = new QHBoxLayout;
  top->addWidget(buildEntryPanel(), 1);
  top->addWidget(buildButtonColumn());
  body->addLayout(top);

  journalGrid = util::named(new QTableView, "journalGrid", QStringLiteral("Journal"));
  journalGrid->setModel(&model_);
  journalGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
  journalGrid->setSelectionMode(QAbstractItemView::SingleSelection);
  journalGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  journalGrid->verticalHeader()->hide();
  journalGrid->verticalHeader()->setDefaultSectionSize(journalGrid->fontMetrics().height() + 6);
  journalGrid->horizontalHeader()->setStretchLastSection(false);
  for (int c : {JournalModel::Betrag, JournalModel::Ea, JournalModel::Eroeffnung})
    journalGrid->setColumnHidden(c, true);
  journalGrid->installEventFilter(this);
  // Tab leaves the grid like any other control; Alt+J brings the keys to it.
  journalGrid->setTabKeyNavigation(false);
  journalGrid->setToolTip(QStringLiteral("Journal (Alt+J)"));
  auto* toGrid = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_J), this);
  toGrid->setObjectName(QStringLiteral("journalShortcut"));
  connect(toGrid, &QShortcut::activated, this, [this] { focusControl(journalGrid); });
  connect(journalGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) {
            if (!refreshing_ && current.isValid()) gridMoved(model_.recnoAt(current.row()));
          });
  body->addWidget(journalGrid, 1);

  auto* bottom = new QHBoxLayout;
  orderBox = util::named(new QComboBox, "orderBox", QStringLiteral("Reihenfolge"));
  for (JournalOrder order : {JournalOrder::ByNumber, JournalOrder::ByCode, JournalOrder::ByDate})
    orderBox->addItem(orderText(order));
  orderBox->setToolTip(QString::fromUtf8("Ändern der Reihenfolge"));
  connect(orderBox, &QComboBox::activated, this, [this] { changeOrder(); });
  auto* orderLabel = label(QStringLiteral("Reihenfol&ge:"), orderBox);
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
  values_.programFolder = programFolder;
  values_.dataFolder = util::dataFolderFor(programFolder);
  data::readSettings(values_.dataFolder, values_);
  resize(1000, 700);
  util::scaleWindow(*this, values_.scale);
  buildUtilities();
  setWindowState(windowState() | Qt::WindowMaximized);
  updateEnabled();
  util::PendingEditGuard::add(this);
}

MainWindow::~MainWindow() { util::PendingEditGuard::remove(this); }

void MainWindow::setWindows(years::YearFilesWindow* yearFiles, AccountChoiceWindow* accountChoice,
                            SearchWindow* searchWindow) {
  yearFiles_ = yearFiles;
  accountChoice_ = accountChoice;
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
  connect(quitAction, &QAction::triggered, this, [this] { close(); });

  QMenu* extras = menuBar()->addMenu(QStringLiteral("E&xtras"));
  extras->setObjectName(QStringLiteral("extrasMenu"));
  restoreYearAction = menuAction(extras, "restoreYearAction", "Zurückholen eines gesicherten Jahres", this,
                                 [this] { restoreOrDeleteYears(); });
  deleteYearAction = menuAction(extras, "deleteYearAction", "Löschen eines Rechnungsjahres", this,
                                [this] { restoreOrDeleteYears(); });
  editPlanAction =
      menuAction(extras, "editPlanAction", "Ändern des Kontenplanes", this, [this] { editPlan(); });
  changePlanAction =
      menuAction(extras, "changePlanAction", "&Wechseln des Kontenplanes", this, [this] { changePlan(); });
  menuAction(extras, "importStatementAction", "Kontoauszug einlesen …", this, [this] {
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
  updateAction->setEnabled(true);
  connect(updateAction, &QAction::triggered, this,
          [this] { online::checkForUpdate(values_, online::CheckMode::Asked); });
}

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

QWidget* MainWindow::buildEntryPanel() {
  entryPanel = new QWidget;
  entryPanel->setObjectName(QStringLiteral("entryPanel"));
  entryPanel->setAutoFillBackground(true);
  QPalette palette = entryPanel->palette();
  palette.setColor(QPalette::Window, QColor(255, 255, 160));
  entryPanel->setPalette(palette);
  auto* grid = new QGridLayout(entryPanel);

  const auto boundEdit = [this](const char* name, const QString& caption, const char* hint) {
    auto* edit = util::named(new QLineEdit, name, caption);
    edit->setReadOnly(true);
    edit->setToolTip(QString::fromUtf8(hint));
    edit->installEventFilter(this);
    return edit;
  };
  const auto overlay = [this](const char* name, const QString& caption, const char* hint) {
    auto* edit = util::named(new QLineEdit, name, caption);
    edit->setToolTip(QString::fromUtf8(hint));
    edit->installEventFilter(this);
    return edit;
  };
  numberLabel = util::named(new QLabel, "numberLabel", QStringLiteral("Nummer"));
  grid->addWidget(label(QStringLiteral("Nummer"), numberLabel), 0, 0);
  grid->addWidget(numberLabel, 0, 1);

  const QString datum = QStringLiteral("Da&tum");
  dateField = boundEdit("dateField", datum, "Geben Sie das Datum (4-stellige Jahrzahl) ein");
  dateInput = overlay("dateInput", datum, "Geben Sie das Datum (4-stellige Jahrzahl) ein");
  dateStack = new OverlayField(dateField, dateInput);
  datePickerButton = util::named(new QToolButton, "datePickerButton", QStringLiteral("Datum wählen"));
  datePickerButton->setText(QStringLiteral("..."));
  datePickerButton->setToolTip(QString::fromUtf8("Klicken Sie, wenn Sie das Datum mit der Maus wählen"));
  grid->addWidget(label(datum, dateField), 1, 0);
  grid->addWidget(dateStack, 1, 1);
  grid->addWidget(datePickerButton, 1, 2);

  const QString text = QStringLiteral("Texteinga&be");
  textEdit = util::named(new QLineEdit, "textEdit", text);
  textEdit->setMaxLength(63);
  textEdit->setToolTip(QStringLiteral("Geben Sie einen Text ein"));
  textEdit->installEventFilter(this);
  grid->addWidget(label(text, textEdit), 2, 0);
  grid->addWidget(textEdit, 2, 1, 1, 5);

  const QString konto = QStringLiteral("K&onto");
  accountField = boundEdit("accountField", konto, "Geben Sie den 5-stelligen Konto-Code ein");
  accountInput = overlay("accountInput", konto, "Geben Sie den 5-stelligen Code ein");
  accountInput->setInputMask(QStringLiteral(">A-00-00; "));
  accountStack = new OverlayField(accountField, accountInput);
  grid->addWidget(label(konto, accountField), 3, 0);
  grid->addWidget(accountStack, 3, 1);
  accountKindLabel = util::named(new QLabel, "accountKindLabel", QStringLiteral("Art"));
  mainGroupLabel = util::named(new QLabel, "mainGroupLabel", QStringLiteral("Hauptgruppe"));
  subGroupLabel = util::named(new QLabel, "subGroupLabel", QStringLiteral("Untergruppe"));
  grid->addWidget(accountKindLabel, 3, 2, 1, 2);
  grid->addWidget(mainGroupLabel, 4, 2, 1, 2);
  grid->addWidget(subGroupLabel, 5, 2, 1, 2);

  const QString kassa = QStringLiteral("Kassa");
  cashField = boundEdit("cashField", kassa, "Geben Sie den Kassa-Code ein");
  cashInput = overlay("cashInput", kassa, "Geben Sie den 5-stelligen Code ein");
  cashInput->setInputMask(QStringLiteral(">A-00-00; "));
  cashStack = new OverlayField(cashField, cashInput);
  grid->addWidget(label(kassa, cashField), 6, 0);
  grid->addWidget(cashStack, 6, 1);
  cashAccountLabel = util::named(new QLabel, "cashAccountLabel", QStringLiteral("Kassa-Beschreibung"));
  grid->addWidget(cashAccountLabel, 6, 2, 1, 2);

  const QString betrag = QStringLiteral("Betrag");
  amountField = boundEdit("amountField", betrag, "Geben Sie die Summe des Rechnungseintrages ein");
  amountInput = overlay("amountInput", betrag, "Geben Sie die Summe des Rechnungseintrages ein");
  amountInput->setAlignment(Qt::AlignRight);
  amountField->setAlignment(Qt::AlignRight);
  amountStack = new OverlayField(amountField, amountInput);
  grid->addWidget(label(betrag, amountField), 7, 0);
  grid->addWidget(amountStack, 7, 1);
  amountKindLabel = util::named(new QLabel, "amountKindLabel", QStringLiteral("Art des Kontos"));
  grid->addWidget(amountKindLabel, 7, 2);

  auto* directionBox = new QGroupBox;
  directionBox->setObjectName(QStringLiteral("directionBox"));
  auto* sh = new QHBoxLayout(directionBox);
  incomeRadio =
      util::named(new QRadioButton(QStringLiteral("Ein/Haben")), "incomeRadio", QStringLiteral("Ein/Haben"));
  expenseRadio =
      util::named(new QRadioButton(QStringLiteral("Aus/Soll")), "expenseRadio", QStringLiteral("Aus/Soll"));
  incomeRadio->setAutoExclusive(false);
  expenseRadio->setAutoExclusive(false);
  openingBox = util::named(new QCheckBox(QString::fromUtf8("Eröffnung")), "openingBox",
                           QString::fromUtf8("Eröffnung"));
  openingBox->installEventFilter(this);
  connect(incomeRadio, &QRadioButton::clicked, this, [this] {
    const bool wasSelected = logic_.direction() == 2;
    if (!wasSelected) logic_.selectIncome();
    refresh();
  });
  connect(expenseRadio, &QRadioButton::clicked, this, [this] {
    const bool wasSelected = logic_.direction() == 1;
    if (!wasSelected) logic_.selectExpense();
    refresh();
  });
  sh->addWidget(incomeRadio);
  sh->addWidget(expenseRadio);
  sh->addWidget(openingBox);
  grid->addWidget(directionBox, 8, 1, 1, 3);
  // Every letter of the three captions is taken by another key of the window: function keys,
  // named in the hints.
  const auto functionKey = [this](QAbstractButton* target, Qt::Key key, const char* name) {
    auto* shortcut = new QShortcut(QKeySequence(key), this);
    shortcut->setObjectName(QString::fromLatin1(name));
    target->setToolTip(target->accessibleName() + QStringLiteral(" (") +
                       QKeySequence(key).toString(QKeySequence::NativeText) + QLatin1Char(')'));
    return shortcut;
  };
  connect(functionKey(incomeRadio, Qt::Key_F5, "incomeShortcut"), &QShortcut::activated, this, [this] {
    if (!logic_.hasRow()) return;
    if (logic_.direction() != 2) logic_.selectIncome();
    refresh();
  });
  connect(functionKey(expenseRadio, Qt::Key_F6, "expenseShortcut"), &QShortcut::activated, this, [this] {
    if (!logic_.hasRow()) return;
    if (logic_.direction() != 1) logic_.selectExpense();
    refresh();
  });
  connect(functionKey(openingBox, Qt::Key_F7, "openingShortcut"), &QShortcut::activated, this, [this] {
    if (logic_.hasRow()) toggleOpening();
  });

  auto* accounts = new QHBoxLayout;
  const char* hint = "Klicken Sie, wenn sie das Konto mit der Maus wählen wollen";
  chooseKindButton = button("chooseKindButton", "A&rt", hint);
  chooseMainGroupButton = button("chooseMainGroupButton", "&Hauptgruppe", hint);
  chooseSubGroupButton = button("chooseSubGroupButton", "&Untergruppe", hint);
  chooseCashButton = button("chooseCashButton", "&Kassa", hint);
  // Each button opens the choice window with the keys in the list it names.
  const std::array<std::pair<QPushButton*, AccountChoice::List>, 4> choosers = {
      std::pair{chooseKindButton, AccountChoice::KindList},
      {chooseMainGroupButton, AccountChoice::MainGroupList},
      {chooseSubGroupButton, AccountChoice::SubGroupList},
      {chooseCashButton, AccountChoice::CashGroupList}};
  for (const auto& [b, list] : choosers) {
    connect(b, &QPushButton::clicked, this, [this, list = list] {
      AccountChoice::Start start;
      start.list = list;
      chooseAccount(true, start);
    });
    accounts->addWidget(b);
  }
  grid->addLayout(accounts, 9, 1, 1, 4);
  grid->setColumnStretch(3, 1);
  return entryPanel;
}

void MainWindow::applyColumnWidths() {
  // The columns take their designed share of the grid, never less than their title needs; TEXT
  // takes what is left, so the grid has no empty room on a wide screen and no cut title on a
  // narrow one.
  QHeaderView* header = journalGrid->horizontalHeader();
  const std::array<int, 7> widths = gridColumnWidths(journalGrid->viewport()->width());
  const QFontMetrics metrics(header->font());
  for (int c = 0; c < 7; ++c) {
    if (c == JournalModel::Text) continue;
    const QString title = model_.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    const int needed = metrics.horizontalAdvance(title) + 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin) + 8;
    journalGrid->setColumnWidth(c, std::max(widths[static_cast<size_t>(c)], needed));
  }
  header->setSectionResizeMode(JournalModel::Text, QHeaderView::Stretch);
}

void MainWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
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
  model_.setTable(nullptr, logic_.order());
  views_.closeJournal();
}

void MainWindow::terminate() {
  terminated_ = true;
  model_.setTable(nullptr, logic_.order());
  views_.closeAll();
  hide();
  QCoreApplication::exit(0);
}

void MainWindow::activate() {
  if (terminated_) return;
  online::downloadMissingDocuments(values_);
  values_.version = "Vers. " + [] {
    const std::string caption = util::kMainCaption;
    const size_t at = caption.find("Vers.");
    std::string number = at == std::string::npos ? std::string() : caption.substr(at + 5, 5);
    while (!number.empty() && number.front() == ' ') number.erase(0, 1);
    while (!number.empty() && number.back() == ' ') number.pop_back();
    return number;
  }();
  util::setDialogLanguage(1);
  values_.newEntryMode = false;
  // A value still being typed belongs to the year it was typed in.
  util::PendingEditGuard::commitAll();
  closeOverlays();
  views_.closeAll();
  model_.setTable(nullptr, logic_.order());
  try {
    enterDataFolder(values_);
    if (!journalExists(values_)) {
      if (yearFiles_) util::execModal(*yearFiles_);
      if (terminated_) return;
      if (!journalExists(values_)) {
        terminate();
        return;
      }
    }
    const YearOpening opened = openYear(values_, views_);
    if (opened.result == YearOpening::Result::FileMissing) {
      if (yearFiles_) yearFiles_->hideEditPanel();
      util::prompter().showMessage(
          data::missingFileMessage(opened.missingFile, online::serverAddress(values_.programFolder)));
      terminate();
      return;
    }
    logic_.changeOrder(logic_.order());
    views_.journal().first();
  } catch (const std::exception& e) {
    // No year is open: the window stays, with only what works without a journal.
    model_.setTable(nullptr, logic_.order());
    views_.closeAll();
    refresh();
    showError(QString::fromUtf8(e.what()));
    return;
  }
  showCaption();
  model_.setTable(views_.journalTable(), logic_.order());
  logic_.afterMove();
  refresh();
  if (showUnreadableAmount(true)) return;
  while (!terminated_ && views_.journalOpen() && !views_.journal().hasCurrent()) newEntry();
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (!terminated_) {
    model_.setTable(nullptr, logic_.order());
    views_.closeAll();
    try {
      data::writeSettings(values_.dataFolder, values_);
    } catch (const std::exception& e) {
      showError(QString::fromUtf8(e.what()));
    }
  }
  help_->closeAll();
  event->accept();
}

void MainWindow::openYearFiles() {
  views_.closePlan();
  if (yearFiles_) util::execModal(*yearFiles_);
  if (!terminated_) activate();
  focusJournal();
}

void MainWindow::focusJournal() {
  // After a year was opened the keys rest on the journal, where typing changes nothing.
  if (terminated_ || !views_.journalOpen()) return;
  activateWindow();
  focusControl(journalGrid);
}

void MainWindow::backupOpenYear() {
  if (yearFiles_ && views_.journalOpen()) yearFiles_->backupOpenYear();
}

void MainWindow::restoreOrDeleteYears() {
  model_.setTable(nullptr, logic_.order());
  views_.closeAll();
  refresh();
  if (yearFiles_) util::execModal(*yearFiles_);
  // The year that was open may have been deleted: the activation opens what Hauptdatei names now
  // or offers the year files window again, so that no view is left on a missing file.
  if (!terminated_) activate();
  focusJournal();
}

void MainWindow::editPlan() {
  if (!views_.journalOpen()) return;
  views_.closePlan();
  util::execModal(*planEditor_);
  views_.openPlan(dbase::resolveCaseInsensitive(values_.dataFolder, values_.planFile));
  refresh();
}

void MainWindow::changePlan() {
  if (!views_.journalOpen()) return;
  views_.closePlan();
  util::execModal(*planChoice_);
  if (!terminated_) activate();
  focusJournal();
}

void MainWindow::reorganiseJournal() {
  journalGrid->setFocus();
  model_.setTable(nullptr, logic_.order());
  try {
    const YearOpening result = reorganise(values_, views_);
    if (result.result == YearOpening::Result::FileMissing) {
      util::prompter().showMessage(
          data::missingFileMessage(result.missingFile, online::serverAddress(values_.programFolder)));
      terminate();
      return;
    }
    logic_.changeOrder(logic_.order());
    views_.journal().first();
  } catch (const std::exception& e) {
    showError(QString::fromUtf8(e.what()));
    return;
  }
  model_.setTable(views_.journalTable(), logic_.order());
  logic_.afterMove();
  refresh();
  journalGrid->setFocus();
  util::prompter().showMessage(QStringLiteral("Die Rechnungsdatei wurde reorganisiert!"));
}

void MainWindow::changeOrder() {
  if (!views_.journalOpen()) return;
  try {
    logic_.changeOrder(static_cast<JournalOrder>(orderBox->currentIndex()));
  } catch (...) {
    orderBox->setCurrentIndex(static_cast<int>(logic_.order()));  // the order that is in force
    throw;
  }
  model_.setTable(views_.journalTable(), logic_.order());
  refresh();
}

void MainWindow::showPrintMenu() {
  // Item 5 of the statement box: the year's files go to the diocesan office.
  print::PrintWindow& window = print::printWindow(this, values_.scale);
  window.setUploadAction([this, &window] { online::showUploadWindow(values_, &window); });
  print::showPrintWindow(this, values_);
  refresh();
  showUnreadableAmount(false);
}

void MainWindow::search() {
  if (searchWindow_ && views_.journalOpen()) util::execModal(*searchWindow_);
  refresh();
}

}  // namespace app
