// The entry panel's controls, their layout and how a row is shown in them.
#include "gui/main/entrypanel.h"

#include <array>

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QToolButton>

#include "core/data/accountcode.h"
#include "core/data/amount.h"
#include "core/data/cp1252.h"
#include "core/data/datetext.h"
#include "core/data/error.h"
#include "core/data/journaltable.h"
#include "core/data/plantable.h"
#include "core/data/tablefields.h"
#include "core/util/helpcontext.h"
#include "gui/main/overlayfield.h"
#include "gui/utilities/accessible.h"

namespace app {

namespace {

// Builds the entry panel's controls in one grid and fills them from the journal's current row. The
// constructor makes the grid first, because the build methods fetch it back through layout(), and
// sets the help contexts last, because those need the finished controls. Date, account, cash and
// amount are each a pair of edits in an OverlayField: a read-only one that showRow fills and an
// input that is typed in. Clicks and function keys change the row through the entry logic and then
// emit rowChanged, so the controls are set again from the logic's state and do not keep their own.
QLabel* label(const QString& text, QWidget* buddy) {
  auto* l = new QLabel(text);
  l->setBuddy(buddy);
  return l;
}

// The plan record a linked view stands on; none when the entry's code names no record.
const dbase::Record* linkedRecord(dbase::View& view) {
  // current() reports a missing record by throwing; it becomes null here, so that a row with an
  // empty or unknown code is an ordinary case for the callers.
  try {
    return &view.current();
  } catch (const dbase::Error&) {
    return nullptr;
  }
}

// Gives an empty string when the view stands on no record, so a label is blanked instead of
// keeping the last row's text. The stored bytes are Windows-1252 and are converted for Qt.
QString planText(dbase::View& view, std::string_view field) {
  const dbase::Record* record = linkedRecord(view);
  return record ? data::fromCp1252(data::readText(*record, field)) : QString();
}

}  // namespace

EntryPanel::EntryPanel(util::ProgramValues& values, JournalViews& views, EntryLogic& logic, QWidget* window)
    : values_(values), views_(views), logic_(logic) {
  setObjectName(QStringLiteral("entryPanel"));
  // A child widget does not paint its own Window colour unless this is set; without it the yellow
  // set below would not show.
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, QColor(255, 255, 160));
  setPalette(palette);
  // The layout installs itself on the panel, so no pointer is kept; the build methods cast
  // layout() back to QGridLayout and rely on this type.
  new QGridLayout(this);
  buildFields();
  buildDirection(window);
  buildChoosers();
  setHelpContexts();
}

// Fills grid rows 0 to 7. For the overlay pairs the bound edit gets the focus first, and the event
// filter then leads to its input being opened.
void EntryPanel::buildFields() {
  auto* grid = static_cast<QGridLayout*>(layout());
  // The bound half of a pair: it only displays the row's value. The event filter is what notices
  // the focus arriving, so without it neither a click nor Tab would open the input.
  const auto boundEdit = [this](const char* name, const QString& caption, const char* hint) {
    auto* edit = util::named(new QLineEdit, name, caption);
    edit->setReadOnly(true);
    edit->setToolTip(QString::fromUtf8(hint));
    edit->installEventFilter(this);
    return edit;
  };
  // The typing half of a pair. Its event filter catches Enter for the keyboard path and the loss
  // of focus that commits the value.
  const auto overlay = [this](const char* name, const QString& caption, const char* hint) {
    auto* edit = util::named(new QLineEdit, name, caption);
    edit->setToolTip(QString::fromUtf8(hint));
    edit->installEventFilter(this);
    return edit;
  };
  numberLabel = util::named(new QLabel, "numberLabel", QStringLiteral("Nummer"));
  grid->addWidget(label(QStringLiteral("Nummer"), numberLabel), 0, 0);
  grid->addWidget(numberLabel, 0, 1);

  const QString dateCaption = QStringLiteral("Da&tum");
  dateField = boundEdit("dateField", dateCaption, "Geben Sie das Datum (4-stellige Jahrzahl) ein");
  dateInput = overlay("dateInput", dateCaption, "Geben Sie das Datum (4-stellige Jahrzahl) ein");
  dateStack = new OverlayField(dateField, dateInput);
  datePickerButton = util::named(new QToolButton, "datePickerButton", QStringLiteral("Datum wählen"));
  datePickerButton->setText(QStringLiteral("..."));
  datePickerButton->setToolTip(QString::fromUtf8("Klicken Sie, wenn Sie das Datum mit der Maus wählen"));
  // The panel only asks for the picker; the chosen date comes back through takePickedDate.
  connect(datePickerButton, &QToolButton::clicked, this, [this] { emit datePickerWanted(); });
  // The buddy is the bound edit, not the input: Alt+T puts the focus on dateField, and that focus
  // change opens the input with the row's date.
  grid->addWidget(label(dateCaption, dateField), 1, 0);
  grid->addWidget(dateStack, 1, 1);
  grid->addWidget(datePickerButton, 1, 2);

  const QString text = QStringLiteral("Texteinga&be");
  textEdit = util::named(new QLineEdit, "textEdit", text);
  // The limit holds for setText as well as for typing, so a longer stored text would be shown cut
  // to 63 characters.
  textEdit->setMaxLength(63);
  textEdit->setToolTip(QStringLiteral("Geben Sie einen Text ein"));
  textEdit->installEventFilter(this);
  grid->addWidget(label(text, textEdit), 2, 0);
  grid->addWidget(textEdit, 2, 1, 1, 5);

  const QString accountCaption = QStringLiteral("K&onto");
  accountField = boundEdit("accountField", accountCaption, "Geben Sie den 5-stelligen Konto-Code ein");
  accountInput = overlay("accountInput", accountCaption, "Geben Sie den 5-stelligen Code ein");
  // The mask turns letters into capitals, demands a letter first and allows up to four digits,
  // with the space as blank: typing a0101 reads A-01-01. The dashes are part of text(), so the
  // handlers strip them before the code is looked up.
  accountInput->setInputMask(QStringLiteral(">A-00-00; "));
  accountStack = new OverlayField(accountField, accountInput);
  grid->addWidget(label(accountCaption, accountField), 3, 0);
  grid->addWidget(accountStack, 3, 1);
  accountKindLabel = util::named(new QLabel, "accountKindLabel", QStringLiteral("Art"));
  mainGroupLabel = util::named(new QLabel, "mainGroupLabel", QStringLiteral("Hauptgruppe"));
  subGroupLabel = util::named(new QLabel, "subGroupLabel", QStringLiteral("Untergruppe"));
  grid->addWidget(accountKindLabel, 3, 2, 1, 2);
  grid->addWidget(mainGroupLabel, 4, 2, 1, 2);
  grid->addWidget(subGroupLabel, 5, 2, 1, 2);

  const QString cashCaption = QStringLiteral("Kassa");
  cashField = boundEdit("cashField", cashCaption, "Geben Sie den Kassa-Code ein");
  cashInput = overlay("cashInput", cashCaption, "Geben Sie den 5-stelligen Code ein");
  cashInput->setInputMask(QStringLiteral(">A-00-00; "));
  cashStack = new OverlayField(cashField, cashInput);
  grid->addWidget(label(cashCaption, cashField), 6, 0);
  grid->addWidget(cashStack, 6, 1);
  cashAccountLabel = util::named(new QLabel, "cashAccountLabel", QStringLiteral("Kassa-Beschreibung"));
  grid->addWidget(cashAccountLabel, 6, 2, 1, 2);

  const QString amountCaption = QStringLiteral("Betrag");
  amountField = boundEdit("amountField", amountCaption, "Geben Sie die Summe des Rechnungseintrages ein");
  amountInput = overlay("amountInput", amountCaption, "Geben Sie die Summe des Rechnungseintrages ein");
  amountInput->setAlignment(Qt::AlignRight);
  // Both halves are aligned alike, so the figure does not jump when the input takes the place of
  // the bound edit.
  amountField->setAlignment(Qt::AlignRight);
  amountStack = new OverlayField(amountField, amountInput);
  grid->addWidget(label(amountCaption, amountField), 7, 0);
  grid->addWidget(amountStack, 7, 1);
  amountKindLabel = util::named(new QLabel, "amountKindLabel", QStringLiteral("Art des Kontos"));
  grid->addWidget(amountKindLabel, 7, 2);
}

// Builds the direction buttons, the opening mark and their keys F5 to F7. In the entry logic
// direction 1 is expense and 2 is income.
void EntryPanel::buildDirection(QWidget* window) {
  auto* directionBox = new QGroupBox;
  directionBox->setObjectName(QStringLiteral("directionBox"));
  auto* sh = new QHBoxLayout(directionBox);
  incomeRadio =
      util::named(new QRadioButton(QStringLiteral("Ein/Haben")), "incomeRadio", QStringLiteral("Ein/Haben"));
  expenseRadio =
      util::named(new QRadioButton(QStringLiteral("Aus/Soll")), "expenseRadio", QStringLiteral("Aus/Soll"));
  // Both buttons must be able to stand unchecked, for a row whose direction is neither 1 nor 2. Qt
  // refuses to uncheck the checked button of an auto-exclusive group, so showRow could not clear
  // them.
  incomeRadio->setAutoExclusive(false);
  expenseRadio->setAutoExclusive(false);
  openingBox = util::named(new QCheckBox(QString::fromUtf8("Eröffnung")), "openingBox",
                           QString::fromUtf8("Eröffnung"));
  // The filter takes the box's mouse presses and the space bar away from it, so its mark changes
  // only through showRow.
  openingBox->installEventFilter(this);
  connect(incomeRadio, &QRadioButton::clicked, this, [this] {
    // Without auto-exclusion a click on the selected button unchecks it. The logic is left alone
    // in that case, but rowChanged is still emitted so that showRow sets the mark again.
    const bool wasSelected = logic_.direction() == 2;
    if (!wasSelected) logic_.selectIncome();
    emit rowChanged();
  });
  connect(expenseRadio, &QRadioButton::clicked, this, [this] {
    const bool wasSelected = logic_.direction() == 1;
    if (!wasSelected) logic_.selectExpense();
    emit rowChanged();
  });
  sh->addWidget(incomeRadio);
  sh->addWidget(expenseRadio);
  sh->addWidget(openingBox);
  static_cast<QGridLayout*>(layout())->addWidget(directionBox, 8, 1, 1, 3);
  // Every letter of the three captions is taken by another key of the window: function keys,
  // named in the hints.
  const auto functionKey = [window](QAbstractButton* target, Qt::Key key, const char* name) {
    // The shortcut belongs to the window, so the key works wherever the focus is in that window,
    // not just inside the panel.
    auto* shortcut = new QShortcut(QKeySequence(key), window);
    shortcut->setObjectName(QString::fromLatin1(name));
    target->setToolTip(target->accessibleName() + QStringLiteral(" (") +
                       QKeySequence(key).toString(QKeySequence::NativeText) + QLatin1Char(')'));
    return shortcut;
  };
  connect(functionKey(incomeRadio, Qt::Key_F5, "incomeShortcut"), &QShortcut::activated, this, [this] {
    // The key can arrive while no row is shown, and then there is no entry whose direction could
    // be set.
    if (!logic_.hasRow()) return;
    if (logic_.direction() != 2) logic_.selectIncome();
    emit rowChanged();
  });
  connect(functionKey(expenseRadio, Qt::Key_F6, "expenseShortcut"), &QShortcut::activated, this, [this] {
    if (!logic_.hasRow()) return;
    if (logic_.direction() != 1) logic_.selectExpense();
    emit rowChanged();
  });
  connect(functionKey(openingBox, Qt::Key_F7, "openingShortcut"), &QShortcut::activated, this, [this] {
    // Takes the same way as a click on the box, including the account choice window that
    // toggleOpening opens.
    if (logic_.hasRow()) toggleOpening();
  });
}

void EntryPanel::buildChoosers() {
  auto* accounts = new QHBoxLayout;
  const QString hint = QString::fromUtf8("Klicken Sie, wenn sie das Konto mit der Maus wählen wollen");
  const auto chooser = [&hint](const char* name, const char* caption) {
    auto* b = util::captioned<QPushButton>(name, caption);
    b->setToolTip(hint);
    return b;
  };
  chooseKindButton = chooser("chooseKindButton", "A&rt");
  chooseMainGroupButton = chooser("chooseMainGroupButton", "&Hauptgruppe");
  chooseSubGroupButton = chooser("chooseSubGroupButton", "&Untergruppe");
  chooseCashButton = chooser("chooseCashButton", "&Kassa");
  // Each button opens the choice window with the keys in the list it names.
  const std::array<std::pair<QPushButton*, AccountChoice::List>, 4> choosers = {
      std::pair{chooseKindButton, AccountChoice::KindList},
      {chooseMainGroupButton, AccountChoice::MainGroupList},
      {chooseSubGroupButton, AccountChoice::SubGroupList},
      {chooseCashButton, AccountChoice::CashGroupList}};
  for (const auto& [b, list] : choosers) {
    // The list is copied into the handler, because the click comes long after the loop variable is
    // gone.
    connect(b, &QPushButton::clicked, this, [this, list = list] {
      AccountChoice::Start start;
      start.list = list;
      // With true the amount field opens once an account has been chosen; after a cancelled choice
      // the focus is not moved.
      chooseAccount(true, start);
    });
    accounts->addWidget(b);
  }
  auto* grid = static_cast<QGridLayout*>(layout());
  grid->addLayout(accounts, 9, 1, 1, 4);
  // Spare width goes to the column under the account descriptions, so the code and date fields do
  // not grow with the window.
  grid->setColumnStretch(3, 1);
}

// Sets the topic of the whole panel first and then those of single fields.
void EntryPanel::setHelpContexts() {
  namespace h = util::help;
  // The panel's buttons and boxes belong to the entry; the fields name their own topics.
  util::setHelpContext(this, h::kEntry);
  util::setHelpContext(dateField, h::kMainWindow);
  for (QWidget* w : {static_cast<QWidget*>(dateInput), static_cast<QWidget*>(textEdit),
                     static_cast<QWidget*>(amountField), static_cast<QWidget*>(amountInput)})
    util::setHelpContext(w, h::kEntry);
  for (QWidget* w : {accountField, accountInput, cashField, cashInput}) util::setHelpContext(w, h::kAccounts);
}

// Must be called before a field is committed from outside, since commitField hands the focus to
// the grid. The filter makes a click into the grid count as leaving the open field.
void EntryPanel::setGrid(QWidget* grid) {
  grid_ = grid;
  grid->installEventFilter(this);
}

// Writes only to the bound edits, the text edit, the labels and the marks; an open input keeps
// what is being typed. Without a row the journal view is not read, and a default entry supplies
// the blanks.
void EntryPanel::showRow(bool row) {
  const data::JournalEntry entry =
      row ? data::readJournalEntry(views_.journal().current()) : data::JournalEntry{};
  // Number and date are tested against row itself, while the codes and the amount below go blank
  // by their own emptiness.
  numberLabel->setText(row ? QString::number(entry.nummer) : QString());
  dateField->setText(row ? data::formatDate(entry.datum) : QString());
  // Text that was typed but not yet committed must survive a repaint caused by another control.
  // leaveTextEdit clears the modified flag before it emits rowChanged, which lets the stored text
  // in again.
  if (!textEdit->isModified()) textEdit->setText(data::fromCp1252(entry.text));
  accountField->setText(entry.cod.empty() ? QString() : data::fromCp1252(data::displayCode(entry.cod)));
  cashField->setText(entry.codd.empty() ? QString() : data::fromCp1252(data::displayCode(entry.codd)));
  // The test asks whether there is an amount, not how large it is: a stored zero is still shown, a
  // missing amount stays blank.
  amountField->setText(entry.amount() ? data::formatGridAmount(*entry.amount()) : QString());
  if (views_.planOpen()) {
    // A code the plan lacks (written by another program) is shown as such, never as blank texts.
    const bool accountKnown = !row || logic_.accountInPlan();
    // Without a row both codes count as known, so an empty panel shows no warning.
    const bool cashKnown = !row || logic_.cashInPlan();
    accountKindLabel->setText(accountKnown ? planText(views_.planByAccount(), data::plan::kTextA)
                                           : QString::fromUtf8("Unbekanntes Konto – nicht im Kontenplan"));
    mainGroupLabel->setText(accountKnown ? planText(views_.planByAccount(), data::plan::kTextH) : QString());
    subGroupLabel->setText(accountKnown ? planText(views_.planByAccount(), data::plan::kText) : QString());
    amountKindLabel->setText(accountKnown ? planText(views_.planByAccount(), data::plan::kTextA) : QString());
    dbase::View& cash = views_.planByCash();
    // Three cases: a code the plan lacks gives the warning, a linked record gives both texts, and
    // no record gives a blank. A group text Bank with the text Giro reads BANK -> Giro.
    cashAccountLabel->setText(!cashKnown ? QString::fromUtf8("Unbekannte Kassa – nicht im Kontenplan")
                              : linkedRecord(cash) ? planText(cash, data::plan::kTextH).toUpper() +
                                                         QStringLiteral(" -> ") + planText(cash, data::plan::kText)
                                                   : QString());
    markUnknown(accountKindLabel, !accountKnown);
    markUnknown(cashAccountLabel, !cashKnown);
  }
  // Any direction other than 1 or 2 leaves both buttons unchecked.
  expenseRadio->setChecked(logic_.direction() == 1);
  incomeRadio->setChecked(logic_.direction() == 2);
  openingBox->setChecked(logic_.panelOpening());
}

void EntryPanel::markUnknown(QLabel* label, bool unknown) {
  // A known code takes the panel's colours back, in every state: a colour copied while the panel
  // is disabled would stay grey once it is enabled again.
  if (!unknown) {
    // A default palette sets no colours of its own, so the label inherits the panel's again.
    label->setPalette(QPalette());
    return;
  }
  QPalette palette = label->palette();
  // Without a colour group the colour is set for all of them, so the warning stays red while the
  // panel is disabled.
  palette.setColor(QPalette::WindowText, QColor(170, 0, 0));
  label->setPalette(palette);
}

}  // namespace app
