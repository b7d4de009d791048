/*
 * Builds the main window in code and runs the sequences that open, switch, reorganise and close an
 * accounting year. The constructor only creates widgets and reads settings; the year is opened by
 * FormActivate(), which a timer starts after the first show. The handlers share values_, views_,
 * logic_ and model_: they take the table away from model_, change the views, let logic_ apply the
 * order again, then hand the table back and call refresh(). Modal windows can end the program, so
 * terminated_ has to be checked after they return.
 */
#include "app/mainform.h"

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
#include <QStackedWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/columnwidths.h"
#include "app/kwn.h"
#include "app/suchen.h"
#include "app/yearopening.h"
#include "data/cp1252.h"
#include "data/datetext.h"
#include "data/indexrebuild.h"
#include "data/settings.h"
#include "dbase/error.h"
#include "print/printwindow.h"
#include "util/accessible.h"
#include "util/dialogsprache.h"
#include "util/error.h"
#include "util/modal.h"
#include "util/programinfo.h"
#include "util/prompter.h"
#include "util/scalewindow.h"
#include "years/oeffnen.h"

namespace app {

namespace {

// The buddy makes the '&' letter in the text work as a shortcut: Alt+T on "Da&tum" moves the focus
// to the given widget.
QLabel* label(const QString& text, QWidget* buddy) {
  auto* l = new QLabel(text);
  l->setBuddy(buddy);
  return l;
}

// Captions are UTF-8 literals with umlauts, hence fromUtf8(). The same text also goes to
// util::named() together with the object name.
QPushButton* button(const char* name, const char* caption, const char* hint = nullptr) {
  const QString text = QString::fromUtf8(caption);
  auto* b = util::named(new QPushButton(text), name, text);
  if (hint) b->setToolTip(QString::fromUtf8(hint));
  return b;
}

// Later windows: present with their caption, not yet usable.
// A menu entry (or menu bar entry) whose window comes later: present, named, disabled.
template <class Menu>
QAction* laterAction(Menu* menu, const char* name, const char* caption) {
  // The template lets one body serve both QMenu and QMenuBar. Callers may drop the result, because
  // the menu keeps the action.
  QAction* action = menu->addAction(QString::fromUtf8(caption));
  action->setObjectName(QString::fromLatin1(name));
  action->setEnabled(false);
  return action;
}

}  // namespace

// logic_ is built from values_ and views_, so those two must stay declared before it in the class;
// members are constructed in declaration order.
TMainform::TMainform(const std::string& programFolder, QWidget* parent)
    : QMainWindow(parent), logic_(values_, views_) {
  setObjectName(QStringLiteral("TMainform"));
  setWindowTitle(QString::fromUtf8(util::kMainCaption));
  values_.heute = data::fromQDate(QDate::currentDate());
  values_.grLinie = "1";

  auto* central = new QWidget;
  auto* outer = new QVBoxLayout(central);
  Panel3 = util::named(new QLabel(QStringLiteral("Kolvans - Programm")), "Panel3", QStringLiteral("Titel"));
  Panel3->setFrameShape(QFrame::Panel);
  Panel3->setAlignment(Qt::AlignCenter);
  QFont titleFont = Panel3->font();
  titleFont.setBold(true);
  titleFont.setPointSize(titleFont.pointSize() + 3);
  Panel3->setFont(titleFont);
  outer->addWidget(Panel3);

  Panel1 = new QWidget;
  Panel1->setObjectName(QStringLiteral("Panel1"));
  auto* body = new QVBoxLayout(Panel1);
  body->setContentsMargins(0, 0, 0, 0);
  auto* top = new QHBoxLayout;
  // The stretch of 1 gives spare width to the entry panel, while the button column keeps its own
  // width.
  top->addWidget(buildEntryPanel(), 1);
  top->addWidget(buildButtonColumn());
  body->addLayout(top);

  DBGrid1 = util::named(new QTableView, "DBGrid1", QStringLiteral("Journal"));
  // The model must be set before the columns are hidden and before selectionModel() is used below,
  // since setModel() creates the selection model. Later only the table inside model_ is exchanged,
  // so this connection stays valid.
  DBGrid1->setModel(&model_);
  DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
  DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  DBGrid1->verticalHeader()->hide();
  // Row height follows the font: a font height of 16 pixels gives rows of 22.
  DBGrid1->verticalHeader()->setDefaultSectionSize(DBGrid1->fontMetrics().height() + 6);
  DBGrid1->horizontalHeader()->setStretchLastSection(false);
  for (int c : {JournalModel::Betrag, JournalModel::Ea, JournalModel::Eroeffnung})
    DBGrid1->setColumnHidden(c, true);
  DBGrid1->installEventFilter(this);
  connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) {
            // The guard keeps row changes made while refreshing_ is set from being treated as
            // moves by the user. An invalid index, as when the grid has no current row, has no
            // record number to pass on.
            if (!refreshing_ && current.isValid()) gridMoved(model_.recnoAt(current.row()));
          });
  body->addWidget(DBGrid1, 1);

  auto* bottom = new QHBoxLayout;
  ComboBox1 = util::named(new QComboBox, "ComboBox1", QStringLiteral("Reihenfolge"));
  // ComboBox1Change() casts the chosen index straight to JournalOrder, so the entries must stand
  // in the numeric order of that enum.
  for (JournalOrder order : {JournalOrder::Nummern, JournalOrder::Code, JournalOrder::Datum})
    ComboBox1->addItem(orderText(order));
  ComboBox1->setToolTip(QString::fromUtf8("Ändern der Reihenfolge"));
  // activated is emitted only for a choice by the user. Setting the index from code therefore does
  // not sort the journal again.
  connect(ComboBox1, &QComboBox::activated, this, [this] { ComboBox1Change(); });
  suchentext = button("suchentext", "&Suchen", "Suchen nach einem Begriff, Datum oder Nummer");
  connect(suchentext, &QPushButton::clicked, this, [this] { suchentextClick(); });
  vermoegen = button("vermoegen", "Vermögensstand");
  vermoegen->setEnabled(false);
  bottom->addWidget(ComboBox1);
  bottom->addWidget(suchentext);
  bottom->addStretch(1);
  bottom->addWidget(vermoegen);
  body->addLayout(bottom);
  outer->addWidget(Panel1, 1);
  setCentralWidget(central);
  buildMenu();

  // Replaces the text given at creation; showCaption() replaces this one in turn once a year is
  // open.
  Panel3->setText(QStringLiteral("Windows - Vizavodorodiriv"));
  values_.programmordner = programFolder;
  // Plain concatenation, so programFolder needs its trailing '/': "/a/b/" gives "/a/b/krw/", but
  // "/a/b" would give "/a/bkrw/". The path must be set before readSettings(), which is given it.
  values_.datenpfad = programFolder + "krw/";
  data::readSettings(values_.datenpfad, values_);
  resize(1000, 700);
  // Scaling comes after readSettings() has been given values_ and after the widgets exist, because
  // it works on the finished window.
  util::scaleWindow(*this, values_.skala);
  // Adds the maximized flag to the present state instead of replacing it.
  setWindowState(windowState() | Qt::WindowMaximized);
}

TMainform::~TMainform() = default;

// Keeps plain pointers that the destructor does not delete, so the windows must outlive their use
// here. The handlers below test oeffnen_ and suchen_ for null and then go on without that window.
void TMainform::setWindows(years::TOeffnen* oeffnen, TKWN* kwn, TSuchen* suchen) {
  oeffnen_ = oeffnen;
  kwn_ = kwn;
  suchen_ = suchen;
}

void TMainform::buildMenu() {
  QMenu* datei = menuBar()->addMenu(QStringLiteral("&Datei"));
  datei->setObjectName(QStringLiteral("Datei1"));
  ffnen1 = datei->addAction(QString::fromUtf8("Öffnen eines gespeicherten Rechnungsjahres"));
  ffnen1->setObjectName(QStringLiteral("ffnen1"));
  connect(ffnen1, &QAction::triggered, this, [this] { ffnen1Click(); });
  Speichern1 = laterAction(datei, "Speichern1", "&Speichern des aktuellen Rechnungsjahres");
  REORGANISATION1 = datei->addAction(QStringLiteral("REORGANISATION"));
  REORGANISATION1->setObjectName(QStringLiteral("REORGANISATION1"));
  connect(REORGANISATION1, &QAction::triggered, this, [this] { REORGANISATION1Click(); });
  Drucken1 = datei->addAction(QString::fromUtf8("Dru&ckmenü"));
  Drucken1->setObjectName(QStringLiteral("Drucken1"));
  connect(Drucken1, &QAction::triggered, this, [this] { Drucken1Click(); });
  Ende1 = datei->addAction(QStringLiteral("&Ende"));
  Ende1->setObjectName(QStringLiteral("Ende1"));
  // Uses close() and not terminate(), so that closeEvent() still writes the settings.
  connect(Ende1, &QAction::triggered, this, [this] { close(); });

  QMenu* extras = menuBar()->addMenu(QStringLiteral("E&xtras"));
  extras->setObjectName(QStringLiteral("Extras1"));
  laterAction(extras, "ZurckholeneinesgesichertenJahres1", "Zurückholen eines gesicherten Jahres");
  laterAction(extras, "LscheneinesRechnungsjahres1", "Löschen eines Rechnungsjahres");
  laterAction(extras, "nderndesKontenpla1", "Ändern des Kontenplanes");
  laterAction(extras, "WechselndesKontenplanes1", "&Wechseln des Kontenplanes");

  laterAction(menuBar(), "Einstellungen1", "Einste&llungen");
  laterAction(menuBar(), "Rechner1", "Rechner");
  QMenu* hilfe = menuBar()->addMenu(QStringLiteral("Hilfe"));
  hilfe->setObjectName(QStringLiteral("N1"));
  laterAction(hilfe, "Hilfeanweisungen1", "Hilfeanweisungen");
  laterAction(hilfe, "RichtliniendesTovrines1", "Richtlinien des Tovrines");
  laterAction(hilfe, "d1", "Info");
  laterAction(hilfe, "HilfezurMenleiste1", "Hilfe zur Menüleiste");
  laterAction(hilfe, "Handbuch1", "Handbuch");
  laterAction(menuBar(), "UPDATE2", "UPDATE");
}

QWidget* TMainform::buildButtonColumn() {
  Panel4 = new QWidget;
  Panel4->setObjectName(QStringLiteral("Panel4"));
  auto* column = new QVBoxLayout(Panel4);
  Button6 = button("Button6", "&Neu", "Neue Rechnung eingeben");
  Button5 = button("Button5", "Ent&fernen", "Rechnungseintrag löschen");
  Button1 = button("Button1", "&Anzeige-Druck", "Druck der Listen");
  Button3 = button("Button3", "Jahr &wechseln", "Wechseln des aktuellen Jahres");
  Button8 = button("Button8", "Handbuch", "Hilfe für den Eingabebildschirm");
  Button7 = button("Button7", "Richtlinien", "Hilfe für den Eingabebildschirm");
  Hilfe = button("Hilfe", "Datens&icherung", "Hilfe für den Eingabebildschirm");
  Button2 = button("Button2", "B&eenden", "Beenden des Programmes");
  for (QPushButton* later : {Button8, Button7, Hilfe}) later->setEnabled(false);
  // The buttons for printing and for changing the year run the same handlers as their menu
  // entries, so a change to one affects both.
  connect(Button1, &QPushButton::clicked, this, [this] { Drucken1Click(); });
  connect(Button6, &QPushButton::clicked, this, [this] { ButtonHinClick(); });
  connect(Button5, &QPushButton::clicked, this, [this] { ButtonEntClick(); });
  connect(Button3, &QPushButton::clicked, this, [this] { ffnen1Click(); });
  connect(Button2, &QPushButton::clicked, this, [this] { close(); });
  // This list decides the order from top to bottom, not the order of creation above.
  for (QPushButton* b : {Button6, Button5, Button1, Button3, Button8, Button7, Hilfe, Button2})
    column->addWidget(b);
  column->addStretch(1);
  return Panel4;
}

QWidget* TMainform::buildEntryPanel() {
  Panel2 = new QWidget;
  Panel2->setObjectName(QStringLiteral("Panel2"));
  // Without this a child widget does not paint its background, and the yellow palette colour below
  // would not show.
  Panel2->setAutoFillBackground(true);
  QPalette palette = Panel2->palette();
  palette.setColor(QPalette::Window, QColor(255, 255, 160));
  Panel2->setPalette(palette);
  auto* grid = new QGridLayout(Panel2);

  // Makes the read-only half of a field. The event filter lets the window notice when the field
  // gains or loses the focus.
  const auto boundEdit = [this](const char* name, const QString& caption, const char* hint) {
    auto* edit = util::named(new QLineEdit, name, caption);
    edit->setReadOnly(true);
    edit->setToolTip(QString::fromUtf8(hint));
    edit->installEventFilter(this);
    return edit;
  };
  // Makes the editable half of the same field, which lies in a stack with the read-only one and
  // takes the typing.
  const auto overlay = [this](const char* name, const QString& caption, const char* hint) {
    auto* edit = util::named(new QLineEdit, name, caption);
    edit->setToolTip(QString::fromUtf8(hint));
    edit->installEventFilter(this);
    return edit;
  };
  // The bound edit is added first, so it is page 0 and the one shown at the start; the overlay is
  // page 1. The fixed vertical policy keeps the stack at the height of one line.
  const auto stack = [](QWidget* bound, QWidget* over) {
    auto* s = new QStackedWidget;
    s->addWidget(bound);
    s->addWidget(over);
    s->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    return s;
  };

  DBText1 = util::named(new QLabel, "DBText1", QStringLiteral("Nummer"));
  grid->addWidget(label(QStringLiteral("Nummer"), DBText1), 0, 0);
  grid->addWidget(DBText1, 0, 1);

  const QString datum = QStringLiteral("Da&tum");
  DBEditdatum = boundEdit("DBEditdatum", datum, "Geben Sie das Datum (4-stellige Jahrzahl) ein");
  Editdatum = overlay("Editdatum", datum, "Geben Sie das Datum (4-stellige Jahrzahl) ein");
  datumStack = stack(DBEditdatum, Editdatum);
  BitBtn1 = util::named(new QToolButton, "BitBtn1", QStringLiteral("Datum wählen"));
  BitBtn1->setText(QStringLiteral("..."));
  BitBtn1->setToolTip(QString::fromUtf8("Klicken Sie, wenn Sie das Datum mit der Maus wählen"));
  BitBtn1->setEnabled(false);
  grid->addWidget(label(datum, DBEditdatum), 1, 0);
  grid->addWidget(datumStack, 1, 1);
  grid->addWidget(BitBtn1, 1, 2);

  const QString text = QStringLiteral("Texteinga&be");
  // The text field has no overlay: the user types into it directly, and its modified flag tells
  // Drucken1Click() that there is unfinished input.
  DBEdittext = util::named(new QLineEdit, "DBEdittext", text);
  DBEdittext->setMaxLength(63);
  DBEdittext->setToolTip(QStringLiteral("Geben Sie einen Text ein"));
  DBEdittext->installEventFilter(this);
  grid->addWidget(label(text, DBEdittext), 2, 0);
  grid->addWidget(DBEdittext, 2, 1, 1, 5);

  const QString konto = QStringLiteral("K&onto");
  DBEditkonto = boundEdit("DBEditkonto", konto, "Geben Sie den 5-stelligen Konto-Code ein");
  Editkonto = overlay("Editkonto", konto, "Geben Sie den 5-stelligen Code ein");
  // '>' turns letters into capitals, 'A' demands a letter, '0' takes an optional digit, and the
  // part after ';' makes the blank a space. Typing a1234 gives "A-12-34". An untouched field
  // returns "--" and not an empty text, because the separators remain.
  Editkonto->setInputMask(QStringLiteral(">A-00-00; "));
  kontoStack = stack(DBEditkonto, Editkonto);
  grid->addWidget(label(konto, DBEditkonto), 3, 0);
  grid->addWidget(kontoStack, 3, 1);
  DBText2 = util::named(new QLabel, "DBText2", QStringLiteral("Art"));
  DBText3 = util::named(new QLabel, "DBText3", QStringLiteral("Hauptgruppe"));
  DBText4 = util::named(new QLabel, "DBText4", QStringLiteral("Untergruppe"));
  grid->addWidget(DBText2, 3, 2, 1, 2);
  grid->addWidget(DBText3, 4, 2, 1, 2);
  grid->addWidget(DBText4, 5, 2, 1, 2);

  const QString kassa = QStringLiteral("Kassa");
  DBEditkassa = boundEdit("DBEditkassa", kassa, "Geben Sie den Kassa-Code ein");
  Editkassa = overlay("Editkassa", kassa, "Geben Sie den 5-stelligen Code ein");
  Editkassa->setInputMask(QStringLiteral(">A-00-00; "));
  kassaStack = stack(DBEditkassa, Editkassa);
  grid->addWidget(label(kassa, DBEditkassa), 6, 0);
  grid->addWidget(kassaStack, 6, 1);
  DBText8 = util::named(new QLabel, "DBText8", QStringLiteral("Kassa-Beschreibung"));
  grid->addWidget(DBText8, 6, 2, 1, 2);

  const QString betrag = QStringLiteral("Betrag");
  DBEditbetrag = boundEdit("DBEditbetrag", betrag, "Geben Sie die Summe des Rechnungseintrages ein");
  Editbetrag = overlay("Editbetrag", betrag, "Geben Sie die Summe des Rechnungseintrages ein");
  Editbetrag->setAlignment(Qt::AlignRight);
  DBEditbetrag->setAlignment(Qt::AlignRight);
  betragStack = stack(DBEditbetrag, Editbetrag);
  grid->addWidget(label(betrag, DBEditbetrag), 7, 0);
  grid->addWidget(betragStack, 7, 1);
  DBText6 = util::named(new QLabel, "DBText6", QStringLiteral("Art des Kontos"));
  grid->addWidget(DBText6, 7, 2);

  auto* sollHaben = new QGroupBox;
  sollHaben->setObjectName(QStringLiteral("SollHaben"));
  auto* sh = new QHBoxLayout(sollHaben);
  radioein =
      util::named(new QRadioButton(QStringLiteral("Ein/Haben")), "radioein", QStringLiteral("Ein/Haben"));
  radioaus =
      util::named(new QRadioButton(QStringLiteral("Aus/Soll")), "radioaus", QStringLiteral("Aus/Soll"));
  // Automatic exclusion would keep one of the two buttons checked once one had been chosen.
  // Without it both can be off, and the state shown has to come from logic_ through refresh().
  radioein->setAutoExclusive(false);
  radioaus->setAutoExclusive(false);
  Eroeffnung = util::named(new QCheckBox(QString::fromUtf8("Eröffnung")), "Eroeffnung",
                           QString::fromUtf8("Eröffnung"));
  Eroeffnung->installEventFilter(this);
  connect(radioein, &QRadioButton::clicked, this, [this] {
    // Direction 2 belongs to Ein/Haben and 1 to Aus/Soll. Qt has already toggled the button when
    // this runs: with direction 2, a click on radioein clears its mark, radioeinClick() is
    // skipped, and refresh() shows the current row again.
    const bool wasSelected = logic_.direction() == 2;
    if (!wasSelected) logic_.radioeinClick();
    refresh();
  });
  connect(radioaus, &QRadioButton::clicked, this, [this] {
    const bool wasSelected = logic_.direction() == 1;
    if (!wasSelected) logic_.radioausClick();
    refresh();
  });
  sh->addWidget(radioein);
  sh->addWidget(radioaus);
  sh->addWidget(Eroeffnung);
  grid->addWidget(sollHaben, 8, 1, 1, 3);

  auto* accounts = new QHBoxLayout;
  const char* hint = "Klicken Sie, wenn sie das Konto mit der Maus wählen wollen";
  ButtonA = button("ButtonA", "A&rt", hint);
  ButtonH = button("ButtonH", "&Hauptgruppe", hint);
  ButtonU = button("ButtonU", "&Untergruppe", hint);
  ButtonK = button("ButtonK", "&Kassa", hint);
  // The four buttons share one handler, and the lambda does not pass on which of them was pressed.
  for (QPushButton* b : {ButtonA, ButtonH, ButtonU, ButtonK}) {
    connect(b, &QPushButton::clicked, this, [this] { button3Click(); });
    accounts->addWidget(b);
  }
  grid->addLayout(accounts, 9, 1, 1, 4);
  grid->setColumnStretch(3, 1);
  return Panel2;
}

// Needs a grid that has been laid out, since the widths are derived from the viewport, which
// leaves out frame and scroll bar. They cover columns 0 to 6; the array type ties the loop bound
// to gridColumnWidths().
void TMainform::applyColumnWidths() {
  const std::array<int, 7> widths = gridColumnWidths(DBGrid1->viewport()->width());
  for (int c = 0; c < 7; ++c) DBGrid1->setColumnWidth(c, widths[static_cast<size_t>(c)]);
}

void TMainform::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (!activated_) {
    // Set before the timer is started, so that showing the window again, for example after it was
    // minimized or hidden, does not queue a second activation.
    activated_ = true;
    // After the first layout pass, so that the grid has its width.
    QTimer::singleShot(0, this, [this] {
      if (!widthsSet_) {
        widthsSet_ = true;
        // The widths are set first because FormActivate() may stay in a modal window for as long
        // as the user likes.
        applyColumnWidths();
      }
      FormActivate();
    });
  }
}

void TMainform::showCaption() { Panel3->setText(logic_.caption()); }

void TMainform::showError(const QString& text) { util::prompter().showError(text); }

void TMainform::closeJournal() {
  // The grid lets go of the table before the view is closed, so that it cannot read rows from a
  // closed table.
  model_.setTable(nullptr, logic_.order());
  views_.closeJournal();
}

// Returns to its caller: exit() only tells the event loops to stop. Callers must therefore leave
// their handler at once and test terminated_ after anything that may have called this.
void TMainform::terminate() {
  // Set first, so that a closeEvent() that follows skips both the closing of the views and the
  // writing of the settings.
  terminated_ = true;
  model_.setTable(nullptr, logic_.order());
  views_.closeAll();
  hide();
  QCoreApplication::exit(0);
}

// Starts from closed views every time, so it serves the first start as well as a change of year.
// It makes sure that a journal exists, opens the year, applies the order, goes to the first row
// and only then gives the table to the grid.
void TMainform::FormActivate() {
  if (terminated_) return;
  values_.version = "Vers. " + [] {
    const std::string caption = util::kMainCaption;
    const size_t at = caption.find("Vers.");
    // Takes the five characters after "Vers." and trims the blanks: in "X Vers. 3.14" the match is
    // at 2, substr(7, 5) gives " 3.14", and the result is "Vers. 3.14". A caption without "Vers."
    // leaves the number empty.
    std::string number = at == std::string::npos ? std::string() : caption.substr(at + 5, 5);
    while (!number.empty() && number.front() == ' ') number.erase(0, 1);
    while (!number.empty() && number.back() == ' ') number.pop_back();
    return number;
  }();
  util::dialogsprache(1);
  values_.neueingabe = false;
  views_.closeAll();
  model_.setTable(nullptr, logic_.order());
  try {
    enterDataFolder(values_);
    if (!journalExists(values_)) {
      // With no journal in the folder the user first gets the window for opening a year.
      if (oeffnen_) util::execModal(*oeffnen_);
      if (terminated_) return;
      // Checked a second time because that window can be left without a year being chosen; then
      // there is nothing to work on and the program ends.
      if (!journalExists(values_)) {
        terminate();
        return;
      }
    }
    const YearOpening opened = openYear(values_, views_);
    if (opened.result == YearOpening::Result::FileMissing) {
      if (oeffnen_) oeffnen_->hidePanel1();
      // The message comes before terminate(), which hides the main window and stops the event
      // loop.
      util::prompter().showMessage(data::missingFileMessage(opened.missingFile, u""));
      terminate();
      return;
    }
    // The views have just been opened, so the order that logic_ still holds is applied to them
    // again before going to the first row.
    logic_.comboBox1Change(logic_.order());
    views_.table1().first();
  } catch (const std::exception& e) {
    showError(QString::fromUtf8(e.what()));
    // After an error model_ keeps no table, so the grid stays empty, but the window remains open
    // and another year can be chosen.
    return;
  }
  showCaption();
  model_.setTable(views_.journalTable(), logic_.order());
  // Called directly because first() moved the row while the grid had no table, so no row change
  // arrived through gridMoved().
  logic_.table1AfterScroll();
  refresh();
  while (!terminated_ && views_.journalOpen() && !views_.table1().hasCurrent()) ButtonHinClick();
  if (!terminated_ && !views_.table1().hasCurrent()) return;
}

// The window closes in any case, since the event is accepted even when saving fails.
void TMainform::closeEvent(QCloseEvent* event) {
  if (!terminated_) {
    model_.setTable(nullptr, logic_.order());
    views_.closeAll();
    try {
      data::writeSettings(values_.datenpfad, values_);
    } catch (const std::exception& e) {
      showError(QString::fromUtf8(e.what()));
    }
  }
  event->accept();
}

// FormActivate() runs even if the user left the window without choosing, because the plan has been
// closed and the year's views must be opened again.
void TMainform::ffnen1Click() {
  views_.closePlan();
  if (oeffnen_) util::execModal(*oeffnen_);
  if (!terminated_) FormActivate();
}

// Rebuilds the open year through reorganise() and then repeats the last steps of FormActivate():
// order, first row, table, refresh. A missing file ends the program here too.
void TMainform::REORGANISATION1Click() {
  // Takes the focus out of the entry panel while the table is still attached to the grid.
  DBGrid1->setFocus();
  // The grid must not hold the table while reorganise() works on the views.
  model_.setTable(nullptr, logic_.order());
  try {
    const YearOpening result = reorganise(values_, views_);
    if (result.result == YearOpening::Result::FileMissing) {
      util::prompter().showMessage(data::missingFileMessage(result.missingFile, u""));
      terminate();
      return;
    }
    logic_.comboBox1Change(logic_.order());
    views_.table1().first();
  } catch (const std::exception& e) {
    showError(QString::fromUtf8(e.what()));
    return;
  }
  model_.setTable(views_.journalTable(), logic_.order());
  logic_.table1AfterScroll();
  refresh();
  DBGrid1->setFocus();
  // Reached only on success; the error and missing-file paths have returned before.
  util::prompter().showMessage(QStringLiteral("Die Rechnungsdatei wurde reorganisiert!"));
}

void TMainform::ComboBox1Change() {
  // The list can be used while no journal is open, for example after a failed activation; there is
  // nothing to sort then.
  if (!views_.journalOpen()) return;
  logic_.comboBox1Change(static_cast<JournalOrder>(ComboBox1->currentIndex()));
  // The table is set again because the model is given the order along with it.
  model_.setTable(views_.journalTable(), logic_.order());
  refresh();
}

void TMainform::Drucken1Click() {
  // A menu entry can run while the cursor is still in the text field, before its exit handler has.
  // The handler is called here so that typed text is dealt with before the print window opens. The
  // flag is true only after typing, as setText() clears it.
  if (DBEdittext->isModified()) DBEdittextExit();
  print::showPrintWindow(this, values_);
  refresh();
}

void TMainform::suchentextClick() {
  // Searching needs an open journal; otherwise the click only refreshes the display.
  if (suchen_ && views_.journalOpen()) util::execModal(*suchen_);
  refresh();
}

}  // namespace app
