/*
 * Lets the user pick an account and its cash account from five lists in a modal dialog, with a
 * text search in the plan. The widgets hold no state of their own: rows and positions live in
 * choice_, direction and opening mark in the main form's logic, and fill() and showState() copy
 * them to the screen. showFor() starts the choice, runs the dialog and either takes over or
 * cancels. In between, eventFilter() turns clicks and keys in the lists into calls on choice_ and
 * refills the lists.
 */
#include "app/kwn.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/mainform.h"
#include "data/cp1252.h"
#include "util/accessible.h"
#include "util/modal.h"
#include "util/prompter.h"
#include "util/scalewindow.h"

namespace app {

namespace {

QPushButton* button(const char* name, const char* caption) {
  const QString text = QString::fromUtf8(caption);
  return util::named(new QPushButton(text), name, text);
}

}  // namespace

TKWN::TKWN(TMainform& main) : QDialog(&main), main_(main), choice_(main.logic(), main.views()) {
  setObjectName(QStringLiteral("TKWN"));
  setWindowTitle(QStringLiteral("Kontenwahlfenster"));
  auto* outer = new QVBoxLayout(this);
  auto* listsRow = new QHBoxLayout;
  // The order has to match AccountChoice::List, because the index is cast to that type wherever a
  // list is handled.
  const std::array<std::pair<const char*, const char*>, AccountChoice::kLists> titles = {
      std::pair{"DBGride1", "Art"},
      {"DBgride2", "Hauptgruppe"},
      {"DBgride3", "Untergruppe"},
      {"DBgride4", "Kassa-Gruppe"},
      {"DBGrid1", "Kassa-Untergruppe"}};
  cashLists = new QWidget;
  auto* cashRow = new QHBoxLayout(cashLists);
  cashRow->setContentsMargins(0, 0, 0, 0);
  for (int i = 0; i < AccountChoice::kLists; ++i) {
    const QString title = QString::fromUtf8(titles[static_cast<size_t>(i)].second);
    auto* list = util::named(new QListWidget, titles[static_cast<size_t>(i)].first, title);
    // Both objects are watched because mouse events arrive at the viewport and key events at the
    // list itself.
    list->viewport()->installEventFilter(this);
    list->installEventFilter(this);
    lists_[static_cast<size_t>(i)] = list;
    auto* column = new QVBoxLayout;
    auto* caption = new QLabel(title);
    caption->setBuddy(list);
    column->addWidget(caption);
    column->addWidget(list, 1);
    (i >= AccountChoice::KassaGruppe ? cashRow : listsRow)
        ->addLayout(column, i == AccountChoice::Untergruppe ? 3 : 2);
    connect(list, &QListWidget::currentRowChanged, this, [this, i, list](int row) {
      // fill() clears and rebuilds the lists, which changes their current row as well. Without
      // this guard those changes would be written back to choice_ as if the user had moved; a row
      // of -1 means the list has no current item.
      if (filling_ || row < 0) return;
      choice_.setCurrent(static_cast<AccountChoice::List>(i), list->item(row)->data(Qt::UserRole).toUInt());
    });
    connect(list, &QListWidget::itemDoubleClicked, this, [this] { accept(); });
  }
  DBGride1 = lists_[0];
  DBgride2 = lists_[1];
  DBgride3 = lists_[2];
  DBgride4 = lists_[3];
  DBGrid1 = lists_[4];
  listsRow->addWidget(cashLists, 4);
  outer->addLayout(listsRow, 1);

  Panel1 = new QGroupBox(QStringLiteral("Suchen nach einem Begriff im Kontenplan"));
  Panel1->setObjectName(QStringLiteral("Panel1"));
  auto* search = new QHBoxLayout(Panel1);
  Edit1 = util::named(new QLineEdit, "Edit1", QStringLiteral("Text"));
  Edit1->installEventFilter(this);
  auto* textLabel = new QLabel(QStringLiteral("Text"));
  textLabel->setBuddy(Edit1);
  Button3 = button("Button3", "&Weitersuchen");
  Button4 = button("Button4", "&Abbruch");
  Button2 = button("Button2", "&Ende");
  search->addWidget(textLabel);
  search->addWidget(Edit1, 1);
  search->addWidget(Button3);
  search->addWidget(Button4);
  search->addWidget(Button2);
  outer->addWidget(Panel1);
  Panel1->hide();

  auto* bottom = new QHBoxLayout;
  auto* sollHaben = new QGroupBox;
  sollHaben->setObjectName(QStringLiteral("SollHaben"));
  auto* sh = new QHBoxLayout(sollHaben);
  radiowein =
      util::named(new QRadioButton(QStringLiteral("Einnahmen")), "radiowein", QStringLiteral("Einnahmen"));
  radiowaus =
      util::named(new QRadioButton(QStringLiteral("Ausgaben")), "radiowaus", QStringLiteral("Ausgaben"));
  // Two exclusive buttons could not both be cleared again by setChecked(false). showState() needs
  // that when the direction is neither 1 nor 2.
  radiowein->setAutoExclusive(false);
  radiowaus->setAutoExclusive(false);
  Eroeffnung = util::named(new QCheckBox(QString::fromUtf8("Eröffnung")), "Eroeffnung",
                           QString::fromUtf8("Eröffnung"));
  sh->addWidget(radiowein);
  sh->addWidget(radiowaus);
  sh->addWidget(Eroeffnung);
  bottom->addWidget(sollHaben);
  Button1 = button("Button1", "&OK");
  Button5 = button("Button5", "&Suchen");
  Button6 = button("Button6", "Abb&rechen");
  Button7 = button("Button7", "Ändern des Kontenplanes");
  Button7->setEnabled(false);  // the plan editor comes with its own window
  bottom->addStretch(1);
  for (QPushButton* b : {Button1, Button5, Button6, Button7}) bottom->addWidget(b);
  outer->addLayout(bottom);
  Button1->setAutoDefault(false);

  // clicked comes from the user and not from setChecked(), so showState() does not start this
  // again. A click on the button already set unchecks it, as the buttons are not exclusive; the
  // logic is then left alone and showState() sets the mark again.
  connect(radiowein, &QRadioButton::clicked, this, [this] {
    if (main_.logic().direction() != 2) main_.logic().radioeinClick();
    showState();
  });
  connect(radiowaus, &QRadioButton::clicked, this, [this] {
    if (main_.logic().direction() != 1) main_.logic().radioausClick();
    showState();
  });
  connect(Eroeffnung, &QCheckBox::clicked, this, [this](bool checked) {
    main_.logic().setKwnOpening(checked);
    showState();
  });
  connect(Button1, &QPushButton::clicked, this, [this] { accept(); });
  connect(Button5, &QPushButton::clicked, this, [this] { Button5Click(); });
  connect(Button6, &QPushButton::clicked, this, [this] { Button6Click(); });
  connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
  connect(Button4, &QPushButton::clicked, this, [this] { Button4Click(); });
  connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });

  resize(1000, 650);
  util::scaleWindow(*this, main.values().skala);
  setWindowState(windowState() | Qt::WindowMaximized);
}

// The dialog object can be shown repeatedly, so the flag is reset first. formActivate() comes
// before fill(), which reads the rows and positions from choice_.
TKWN::Outcome TKWN::showFor() {
  cancelled_ = false;
  choice_.formActivate();
  fill();
  const int result = util::execModal(*this);
  if (cancelled_ || result != QDialog::Accepted) {
    // A search still running is ended before the choice itself is cancelled.
    if (choice_.searching()) Button2Click();
    choice_.cancel();
    cancelled_ = true;
  } else {
    choice_.formClose();
  }
  // Leaves the search panel closed and its button visible for the next showing, whichever way the
  // dialog ended.
  Panel1->hide();
  Button5->show();
  return cancelled_ ? Cancelled : Closed;
}

void TKWN::fill() {
  filling_ = true;
  for (int i = 0; i < AccountChoice::kLists; ++i) {
    const auto which = static_cast<AccountChoice::List>(i);
    QListWidget* list = lists_[static_cast<size_t>(i)];
    list->clear();
    const uint32_t current = choice_.current(which);
    for (const AccountChoice::Row& row : choice_.rows(which)) {
      auto* item = new QListWidgetItem(data::fromCp1252(row.text), list);
      item->setData(Qt::UserRole, row.recno);
      // Selects the row whose record number choice_ holds as current. If none of the rows has it,
      // the list stays without a selection.
      if (row.recno == current) list->setCurrentItem(item);
    }
  }
  filling_ = false;
  showState();
}

// Sets the marks from the logic and not from the last click, so a change the logic did not take
// over disappears again. Direction 2 is income and 1 expenses; with another value both buttons are
// clear.
void TKWN::showState() {
  cashLists->setVisible(choice_.cashListsVisible());
  radiowein->setChecked(main_.logic().direction() == 2);
  radiowaus->setChecked(main_.logic().direction() == 1);
  Eroeffnung->setChecked(main_.logic().kwnOpening());
}

AccountChoice::List TKWN::listOf(QObject* object) const {
  for (int i = 0; i < AccountChoice::kLists; ++i) {
    QListWidget* list = lists_[static_cast<size_t>(i)];
    if (object == list || object == list->viewport()) return static_cast<AccountChoice::List>(i);
  }
  // Stands for an object that is none of the lists; eventFilter() turns it back into an int and
  // tests for a negative value.
  return static_cast<AccountChoice::List>(-1);
}

bool TKWN::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Edit1 && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    // The key is consumed here, so Return starts the search and does not go on to the dialog,
    // where it could press a default button.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      Button3Click();
      return true;
    }
    return false;
  }
  const int which = static_cast<int>(listOf(watched));
  if (which < 0) return QDialog::eventFilter(watched, event);
  const auto list = static_cast<AccountChoice::List>(which);
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      accept();
      return true;
    }
  }
  // A mouse release counts when it comes from the viewport, hence the comparison with the list.
  // Key releases count in the lists Art and Untergruppe alone; in the other three a key that moves
  // the row just reaches setCurrent() through currentRowChanged.
  const bool mouse =
      event->type() == QEvent::MouseButtonRelease && watched != lists_[static_cast<size_t>(which)];
  const bool key = event->type() == QEvent::KeyRelease && watched == lists_[static_cast<size_t>(which)] &&
                   (list == AccountChoice::Art || list == AccountChoice::Untergruppe);
  if (mouse || key) {
    // By the time of the release, currentRowChanged has already told choice_ the new row. chosen()
    // then works from it, and fill() redraws all five lists, because one choice can change the
    // rows of others.
    choice_.chosen(list);
    fill();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void TKWN::reject() {
  // Escape and closing the window also end up in reject(), so showFor() sees the flag for these
  // ways out as well as for Button6.
  cancelled_ = true;
  QDialog::reject();
}

void TKWN::Button6Click() { reject(); }

void TKWN::Button5Click() {
  choice_.button5Click();
  Panel1->show();
  // The focus moves before Button5 is hidden; hiding a button that has the focus would make Qt
  // hand it to some other widget.
  Edit1->setFocus();
  Button5->hide();
}

void TKWN::Button3Click() {
  // The text is converted to code page 1252, the encoding in which choice_ delivers its rows.
  // After a miss the lists are refilled too, and the focus returns to the field for another word.
  const bool found = choice_.button3Click(data::toCp1252(Edit1->text()));
  if (!found) util::prompter().showMessage(QStringLiteral("Begriff nicht gefunden"));
  fill();
  Edit1->setFocus();
}

void TKWN::Button4Click() {
  choice_.button4Click();
  // Shows whatever position button4Click() has left in choice_. Button2Click() ends the search
  // without a refill, so the lists stay as they are.
  fill();
  Panel1->hide();
  Button5->show();
}

void TKWN::Button2Click() {
  choice_.button2Click();
  Panel1->hide();
  Button5->show();
}

}  // namespace app
