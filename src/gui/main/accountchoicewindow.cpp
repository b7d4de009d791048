/*
 * Shows the chart of accounts in five lists, three for the account and two for the cash account,
 * and lets the user choose both for the current entry. AccountChoice holds the choice and supplies
 * the rows; the window passes it the picked record and fills all lists from it again. showFor runs
 * one round: start, fill, the modal loop, then finish or cancel. The direction and opening
 * controls work straight on the main window's logic, and showState reads them back from there.
 */
#include "gui/main/accountchoicewindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

#include "core/data/cp1252.h"
#include "core/util/prompter.h"
#include "gui/main/mainwindow.h"
#include "gui/utilities/accessible.h"
#include "gui/utilities/modal.h"
#include "gui/utilities/scalewindow.h"

namespace app {

namespace {

// The keys that can change a list's current row; eventFilter follows up on their release only.
bool isMoveKey(int key) {
  switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
      return true;
    default:
      return false;
  }
}

}  // namespace

AccountChoiceWindow::AccountChoiceWindow(MainWindow& main)
    : QDialog(&main), main_(main), choice_(main.logic(), main.views()) {
  setObjectName(QStringLiteral("AccountChoiceWindow"));
  setWindowTitle(QStringLiteral("Kontenwahlfenster"));
  auto* outer = new QVBoxLayout(this);
  listsRow_ = new QHBoxLayout;
  QHBoxLayout* listsRow = listsRow_;
  // Each list has a key (its caption's underlined letter) and shows by a frame and a bold caption
  // that it has the keys.
  const std::array<std::pair<const char*, const char*>, AccountChoice::kLists> titles = {
      std::pair{"kindList", "Ar&t"},
      {"mainGroupList", "&Hauptgruppe"},
      {"subGroupList", "&Untergruppe"},
      {"cashGroupList", "&Kassa-Gruppe"},
      {"cashSubGroupList", "Kassa-Unter&gruppe"}};
  setStyleSheet(QStringLiteral("QListWidget { border: 2px solid palette(mid); }"
                               "QListWidget:focus { border: 2px solid palette(highlight); }"));
  cashLists = new QWidget;
  cashRow_ = new QHBoxLayout(cashLists);
  QHBoxLayout* cashRow = cashRow_;
  cashRow->setContentsMargins(0, 0, 0, 0);
  for (int i = 0; i < AccountChoice::kLists; ++i) {
    const QString title = QString::fromUtf8(titles[static_cast<size_t>(i)].second);
    auto* list = util::named(new QListWidget, titles[static_cast<size_t>(i)].first, title);
    // Both are watched because Qt delivers mouse events to the viewport and key events to the list
    // itself.
    list->viewport()->installEventFilter(this);
    list->installEventFilter(this);
    list->setFocusPolicy(Qt::StrongFocus);
    lists_[static_cast<size_t>(i)] = list;
    auto* column = new QVBoxLayout;
    auto* caption = new QLabel(title);
    caption->setObjectName(QString::fromLatin1(titles[static_cast<size_t>(i)].first) + QStringLiteral("Caption"));
    caption->setBuddy(list);
    captions_[static_cast<size_t>(i)] = caption;
    column->addWidget(caption);
    column->addWidget(list, 1);
    (i >= AccountChoice::CashGroupList ? cashRow : listsRow)->addLayout(column, 1);
    connect(list, &QListWidget::currentRowChanged, this, [this, i, list](int row) {
      // fill clears and selects rows itself, which sends this signal too. Without the test a
      // refill would overwrite the choice it is showing.
      if (filling_ || row < 0) return;
      // Only notes the record, whose number fill stored in the item. The other lists follow when
      // the key or mouse button is released, see eventFilter.
      choice_.setCurrent(static_cast<AccountChoice::List>(i), list->item(row)->data(Qt::UserRole).toUInt());
    });
    connect(list, &QListWidget::itemDoubleClicked, this, [this] { accept(); });
  }
  // Named access to the same widgets, in the order of titles.
  kindList = lists_[0];
  mainGroupList = lists_[1];
  subGroupList = lists_[2];
  cashGroupList = lists_[3];
  cashSubGroupList = lists_[4];
  listsRow->addWidget(cashLists, 2);
  outer->addLayout(listsRow, 1);

  searchPanel = new QGroupBox(QStringLiteral("Suchen nach einem Begriff im Kontenplan"));
  searchPanel->setObjectName(QStringLiteral("searchPanel"));
  auto* search = new QHBoxLayout(searchPanel);
  searchTextEdit = util::named(new QLineEdit, "searchTextEdit", QStringLiteral("Text"));
  searchTextEdit->installEventFilter(this);
  auto* textLabel = new QLabel(QStringLiteral("Te&xt"));
  textLabel->setBuddy(searchTextEdit);
  findNextButton = util::captioned<QPushButton>("findNextButton", "&Weitersuchen");
  cancelSearchButton = util::captioned<QPushButton>("cancelSearchButton", "&Abbruch");
  endSearchButton = util::captioned<QPushButton>("endSearchButton", "&Ende");
  search->addWidget(textLabel);
  search->addWidget(searchTextEdit, 1);
  search->addWidget(findNextButton);
  search->addWidget(cancelSearchButton);
  search->addWidget(endSearchButton);
  outer->addWidget(searchPanel);
  searchPanel->hide();

  auto* bottom = new QHBoxLayout;
  auto* directionBox = new QGroupBox;
  directionBox->setObjectName(QStringLiteral("directionBox"));
  auto* sh = new QHBoxLayout(directionBox);
  incomeRadio = util::named(new QRadioButton(QStringLiteral("Ein&nahmen")), "incomeRadio",
                            QStringLiteral("Einnahmen"));
  expenseRadio = util::named(new QRadioButton(QStringLiteral("Ausga&ben")), "expenseRadio",
                             QStringLiteral("Ausgaben"));
  // An exclusive radio button cannot be unchecked by setChecked(false). showState needs that,
  // since the direction may be neither of the two.
  incomeRadio->setAutoExclusive(false);
  expenseRadio->setAutoExclusive(false);
  openingBox = util::named(new QCheckBox(QString::fromUtf8("Erö&ffnung")), "openingBox",
                           QString::fromUtf8("Eröffnung"));
  sh->addWidget(incomeRadio);
  sh->addWidget(expenseRadio);
  sh->addWidget(openingBox);
  bottom->addWidget(directionBox);
  okButton = util::captioned<QPushButton>("okButton", "&OK");
  searchButton = util::captioned<QPushButton>("searchButton", "&Suchen");
  cancelButton = util::captioned<QPushButton>("cancelButton", "Abb&rechen");
  editPlanButton = util::captioned<QPushButton>("editPlanButton", "Än&dern des Kontenplanes");
  bottom->addStretch(1);
  for (QPushButton* b : {okButton, searchButton, cancelButton, editPlanButton}) bottom->addWidget(b);
  outer->addLayout(bottom);
  okButton->setAutoDefault(false);

  // clicked and not toggled, because setChecked in showState would send the latter again. A click
  // on the button already checked unchecks it, and showState puts the mark back.
  connect(incomeRadio, &QRadioButton::clicked, this, [this] {
    if (main_.logic().direction() != 2) main_.logic().selectIncome();
    showState();
  });
  connect(expenseRadio, &QRadioButton::clicked, this, [this] {
    if (main_.logic().direction() != 1) main_.logic().selectExpense();
    showState();
  });
  connect(openingBox, &QCheckBox::clicked, this, [this](bool checked) {
    main_.logic().setChoiceOpening(checked);
    showState();
  });
  connect(okButton, &QPushButton::clicked, this, [this] { accept(); });
  connect(searchButton, &QPushButton::clicked, this, [this] { startSearch(); });
  connect(cancelButton, &QPushButton::clicked, this, [this] { cancelChoice(); });
  connect(findNextButton, &QPushButton::clicked, this, [this] { findNext(); });
  connect(cancelSearchButton, &QPushButton::clicked, this, [this] { cancelSearch(); });
  connect(endSearchButton, &QPushButton::clicked, this, [this] { endSearch(); });
  connect(editPlanButton, &QPushButton::clicked, this, [this] {
    main_.editPlan();
    // The lists read the plan again, as the editor left it.
    choice_.refreshLists();
    fill();
  });

  resize(1000, 650);
  util::scaleWindow(*this, main.values().scale);
  setWindowState(windowState() | Qt::WindowMaximized);
}

// The window is used again and again, so the state of the last round is reset first. Lists are
// filled before the window is shown, because showEvent needs to know which of them are visible.
AccountChoiceWindow::Outcome AccountChoiceWindow::showFor(const AccountChoice::Start& start) {
  cancelled_ = false;
  startList_ = start.list;
  choice_.start(start.account, start.cash);
  fill();
  const int result = util::execModal(*this);
  // Any end other than an accepted one counts as cancelled. A search still running is ended before
  // the choice itself is cancelled.
  if (cancelled_ || result != QDialog::Accepted) {
    if (choice_.searching()) endSearch();
    choice_.cancel();
    cancelled_ = true;
  } else {
    choice_.finish();
  }
  // Done after every round, so that the next one does not open with the search panel showing.
  searchPanel->hide();
  searchButton->show();
  return cancelled_ ? Cancelled : Closed;
}

// Rebuilds every list, since a choice in one may change the rows of others. A list without a row
// for the current record is left with no selection.
void AccountChoiceWindow::fill() {
  filling_ = true;
  for (int i = 0; i < AccountChoice::kLists; ++i) {
    const auto which = static_cast<AccountChoice::List>(i);
    QListWidget* list = lists_[static_cast<size_t>(i)];
    list->clear();
    const uint32_t current = choice_.current(which);
    for (const AccountChoice::Row& row : choice_.rows(which)) {
      auto* item = new QListWidgetItem(data::fromCp1252(row.text), list);
      // The record number travels with the item, so a picked row leads back to its plan record
      // without a search by text.
      item->setData(Qt::UserRole, row.recno);
      if (row.recno == current) list->setCurrentItem(item);
    }
  }
  filling_ = false;
  shareWidth();
  showState();
}

void AccountChoiceWindow::shareWidth() {
  // Each list gets room in the measure of its longest line, so that no group name is cut while
  // another list has room to spare.
  std::array<int, AccountChoice::kLists> widths{};
  for (int i = 0; i < AccountChoice::kLists; ++i) {
    QListWidget* list = lists_[static_cast<size_t>(i)];
    const QFontMetrics metrics(list->font());
    int widest = metrics.horizontalAdvance(captions_[static_cast<size_t>(i)]->text());
    for (int row = 0; row < list->count(); ++row)
      widest = std::max(widest, metrics.horizontalAdvance(list->item(row)->text()));
    widths[static_cast<size_t>(i)] = widest + 24;
  }
  // With widths 100, 200, 300, 150 and 250 the main row gets 100, 200, 300 and 400, and the cash
  // row splits its share 150 to 250. This relies on cashLists being the item at index
  // CashGroupList in listsRow_.
  for (int i = 0; i < AccountChoice::CashGroupList; ++i) listsRow_->setStretch(i, widths[static_cast<size_t>(i)]);
  listsRow_->setStretch(AccountChoice::CashGroupList, widths[AccountChoice::CashGroupList] + widths[AccountChoice::CashSubGroupList]);
  cashRow_->setStretch(0, widths[AccountChoice::CashGroupList]);
  cashRow_->setStretch(1, widths[AccountChoice::CashSubGroupList]);
}

void AccountChoiceWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The keys go to the list the button names, whatever had them when the window last closed.
  QListWidget* first = list(startList_);
  // showState may have hidden the cash lists, and a hidden list cannot take the keys.
  if (!first->isVisible()) first = subGroupList;
  first->setFocus(Qt::OtherFocusReason);
  showFocus();
}

// Reads the focus of every list instead of tracking changes, so it may be called at any time.
void AccountChoiceWindow::showFocus() {
  for (int i = 0; i < AccountChoice::kLists; ++i) {
    QLabel* caption = captions_[static_cast<size_t>(i)];
    QFont font = caption->font();
    font.setBold(lists_[static_cast<size_t>(i)]->hasFocus());
    caption->setFont(font);
  }
}

// The OK button, Enter in a list and a double click all end here, so none of them gets round the
// test. When it fails, the window stays open with the choice as it was.
void AccountChoiceWindow::accept() {
  // Only an account of the plan is handed to the entry.
  if (!choice_.canFinish()) {
    QApplication::beep();
    return;
  }
  QDialog::accept();
}

// The controls hold no state of their own: 2 is income and 1 expense, and any other direction
// leaves both unchecked.
void AccountChoiceWindow::showState() {
  cashLists->setVisible(choice_.cashListsVisible());
  incomeRadio->setChecked(main_.logic().direction() == 2);
  expenseRadio->setChecked(main_.logic().direction() == 1);
  openingBox->setChecked(main_.logic().choiceOpening());
}

// Finds the list for itself or its viewport. -1 stands for anything else and is no member of the
// enum, so the caller has to test it before using it as an index.
AccountChoice::List AccountChoiceWindow::listOf(QObject* object) const {
  for (int i = 0; i < AccountChoice::kLists; ++i) {
    QListWidget* list = lists_[static_cast<size_t>(i)];
    if (object == list || object == list->viewport()) return static_cast<AccountChoice::List>(i);
  }
  return static_cast<AccountChoice::List>(-1);
}

bool AccountChoiceWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == searchTextEdit && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      findNext();
      return true;
    }
    // Esc in the search leaves the search, not the window.
    if (key == Qt::Key_Escape) {
      cancelSearch();
      subGroupList->setFocus();
      return true;
    }
    // Other keys go on to the edit as usual.
    return false;
  }
  const int which = static_cast<int>(listOf(watched));
  if (which < 0) return QDialog::eventFilter(watched, event);
  const auto list = static_cast<AccountChoice::List>(which);
  if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) showFocus();
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      // Consumed here, so that Enter means OK in every list.
      accept();
      return true;
    }
  }
  // Of the two watched objects only the viewport counts for the mouse and only the list for keys,
  // so one action is not handled twice.
  const bool mouse =
      event->type() == QEvent::MouseButtonRelease && watched != lists_[static_cast<size_t>(which)];
  // Every list follows the keys that move in it as it follows the mouse.
  const bool key = event->type() == QEvent::KeyRelease && watched == lists_[static_cast<size_t>(which)] &&
                   isMoveKey(static_cast<QKeyEvent*>(event)->key());
  if (mouse || key) {
    choice_.chosen(list);
    fill();
    // fill has replaced the items the event belonged to, so it is not passed on to the list.
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

// Esc comes here through QDialog and the cancel button through cancelChoice. showFor takes the
// flag as a reason to undo the choice.
void AccountChoiceWindow::reject() {
  cancelled_ = true;
  QDialog::reject();
}

void AccountChoiceWindow::cancelChoice() { reject(); }

void AccountChoiceWindow::startSearch() {
  choice_.startSearch();
  searchPanel->show();
  // The keys move to the edit before the button that may hold them is hidden; otherwise Qt would
  // hand them to some other widget.
  searchTextEdit->setFocus();
  searchButton->hide();
}

// The lists are filled again whether or not something was found. The focus returns to the edit, so
// Enter searches on with the same text.
void AccountChoiceWindow::findNext() {
  const bool found = choice_.findNext(data::toCp1252(searchTextEdit->text()));
  if (!found) util::prompter().showMessage(QStringLiteral("Begriff nicht gefunden"));
  fill();
  searchTextEdit->setFocus();
}

// Unlike endSearch this fills the lists again, because choice_ may hold other records once the
// search is called off.
void AccountChoiceWindow::cancelSearch() {
  choice_.cancelSearch();
  fill();
  searchPanel->hide();
  searchButton->show();
}

// Leaves the lists as the last search step filled them. showFor also calls this when the window is
// closed in the middle of a search.
void AccountChoiceWindow::endSearch() {
  choice_.endSearch();
  searchPanel->hide();
  searchButton->show();
}

}  // namespace app
