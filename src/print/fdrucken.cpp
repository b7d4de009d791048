/*
 * Runs the window in which a list is chosen and then shown page by page or printed. Start reads
 * the menu into the engine and either goes straight to output() or opens a text or date panel,
 * whose exit handler calls output() later. From there the list is drawn on the printer or on the
 * screen page; on screen the engine calls back into waitForButtons(), which holds the drawing in a
 * nested event loop until a button answers. FormActivate() brings the menu back to its defaults
 * between lists, and running_ marks the time in which a list is being drawn.
 */
#include "print/fdrucken.h"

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
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include "data/datetext.h"
#include "data/error.h"
#include "dbase/error.h"
#include "print/error.h"
#include "print/filterauswahl.h"
#include "print/journalwahl.h"
#include "print/printersurface.h"
#include "print/programsettings.h"
#include "print/screenpage.h"
#include "util/modal.h"
#include "util/prompter.h"
#include "util/scalewindow.h"

namespace print {

namespace {

const QString kFalschesDatum = QStringLiteral("Falsches Datumformat! Wählen Sie anschließend neu");

// The destructor takes the cursor back even when the drawing throws, so the override does not stay
// behind.
struct WaitCursor {
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

QRadioButton* radioButton(const QString& text, const QString& name, QWidget* parent, QLayout* layout) {
  auto* r = new QRadioButton(text, parent);
  r->setObjectName(name);
  layout->addWidget(r);
  return r;
}

QPushButton* button(const QString& text, const QString& name, QWidget* parent) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(name);
  // Push buttons in a dialog are auto-default unless told otherwise, and a focused one would then
  // take Enter away from the default button.
  b->setAutoDefault(false);
  return b;
}

// Unchecks a radio button of an exclusive group.
void uncheck(QRadioButton* r) {
  // A checked auto-exclusive radio button refuses to be unchecked, so exclusivity is switched off
  // for the moment of the change and on again afterwards.
  if (!r->isChecked()) return;
  r->setAutoExclusive(false);
  r->setChecked(false);
  r->setAutoExclusive(true);
}

}  // namespace

// The page, the menu and the two selection panels share one grid cell. The panels lie above the
// page because they are created after it, and the rest of the class moves between them by showing
// and hiding, never by changing the layout.
TFDrucken::TFDrucken(QWidget* parent, int skala) : QDialog(parent) {
  setObjectName(QStringLiteral("TFDrucken"));
  setWindowTitle(QStringLiteral("Vidozezi: Bildschirm - Drucken"));
  setWindowState(windowState() | Qt::WindowMaximized);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);

  auto* area = new QWidget(this);
  auto* stack = new QGridLayout(area);
  stack->setContentsMargins(0, 0, 0, 0);
  listBox1_ = new ScreenPage(area);
  stack->addWidget(listBox1_, 0, 0);

  // Menu panel.
  auto* panel =
      new QGroupBox(QStringLiteral("   Wählen Sie die Optionen; dann Start Anzeige/Ausdruck   "), area);
  panel->setObjectName(QStringLiteral("Panel1"));
  panel->setAutoFillBackground(true);
  panel1_ = panel;
  groupBox3_ = new QGroupBox(QStringLiteral("Art des Ausdruckes"), panel);
  groupBox3_->setObjectName(QStringLiteral("GroupBox3"));
  auto* kindsLayout = new QVBoxLayout(groupBox3_);
  // Each entry ties a list kind to its button. radio() and readChoice() search this table, and
  // callers use the result of radio() unchecked, so the kinds they ask for must stay in it.
  const std::vector<std::tuple<ListChoice, const char*, const char*>> kinds = {
      {ListChoice::Tagesjournal, "Tagesjournal", "Radiojournal"},
      {ListChoice::AlleBewegungen, "Alle Bewegungen", "radioalle"},
      {ListChoice::HauptUndUntergruppen, "Haupt- und Untergruppen", "radiounter"},
      {ListChoice::NurHauptgruppen, "Nur Hauptgruppen", "radiohaupt"},
      {ListChoice::Abrechnung, "Abrechnung - Sorvat", "radioabrechnung"},
      {ListChoice::Kontenplan, "Kontenplan", "radiokonto"},
      {ListChoice::AuswahlHauptgruppe, "Auswahl - Hauptgruppe", "Radiohwahl"},
      {ListChoice::Kassastand, "Kassastand", "Radiokassa"},
  };
  for (const auto& [kind, text, name] : kinds)
    kinds_.emplace_back(
        kind, radioButton(QString::fromUtf8(text), QString::fromUtf8(name), groupBox3_, kindsLayout));
  // The annual statement comes with a later part.
  radio(ListChoice::Abrechnung)->setEnabled(false);

  auto* auswahl = new QGroupBox(QStringLiteral("Auswahl"), panel);
  auswahl->setObjectName(QStringLiteral("GroupBox4"));
  auto* auswahlLayout = new QVBoxLayout(auswahl);
  radiokeine_ =
      radioButton(QStringLiteral("Keine Auswahl"), QStringLiteral("radiokeine"), auswahl, auswahlLayout);
  radiotext_ =
      radioButton(QStringLiteral("Textauswahl"), QStringLiteral("radiotext"), auswahl, auswahlLayout);
  radiodatum_ =
      radioButton(QStringLiteral("Datumauswahl"), QStringLiteral("radiodatum"), auswahl, auswahlLayout);

  auto* ausgabe = new QGroupBox(QStringLiteral("Bildschirm-Drucken"), panel);
  ausgabe->setObjectName(QStringLiteral("GroupBox5"));
  auto* ausgabeLayout = new QVBoxLayout(ausgabe);
  radiobildschirm_ =
      radioButton(QStringLiteral("Bildschirm"), QStringLiteral("radiobildschirm"), ausgabe, ausgabeLayout);
  button3_ = button(QString(), QStringLiteral("Button3"), ausgabe);
  button3_->setFlat(true);
  button3_->setFixedSize(115, 4);
  button3_->setAccessibleName(QStringLiteral("Export"));
  button3_->setEnabled(false);  // the spreadsheet export comes with a later part
  ausgabeLayout->addWidget(button3_);
  radiodrucker_ =
      radioButton(QStringLiteral("Drucker"), QStringLiteral("radiodrucker"), ausgabe, ausgabeLayout);

  startauswahl_ = button(QStringLiteral("Start &Anzeige/Ausdruck"), QStringLiteral("Startauswahl"), panel);
  startauswahl_->setDefault(true);
  button8_ = button(QStringLiteral("&Schließen"), QStringLiteral("Button8"), panel);
  hilfe_ = button(QStringLiteral("&Hilfe"), QStringLiteral("Hilfe"), panel);
  hilfe_->setToolTip(QStringLiteral("Hilfe für den Ausdruck"));
  hilfe_->setEnabled(false);  // the help system comes with a later part

  auto* panelLayout = new QGridLayout(panel);
  panelLayout->addWidget(groupBox3_, 0, 0, 3, 1);
  panelLayout->addWidget(auswahl, 0, 1);
  panelLayout->addWidget(ausgabe, 1, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(startauswahl_);
  buttons->addWidget(button8_);
  buttons->addWidget(hilfe_);
  panelLayout->addLayout(buttons, 3, 0, 1, 2);
  stack->addWidget(panel, 0, 0, Qt::AlignCenter);

  // Selection panels, at the menu panel's place.
  groupBox2_ = new QGroupBox(QStringLiteral("  Auswahl eines Teiles aus dem Feld: TEXTEINGABE  "), area);
  groupBox2_->setObjectName(QStringLiteral("GroupBox2"));
  groupBox2_->setAutoFillBackground(true);
  auto* textLabel = new QLabel(QStringLiteral("Geben Sie den Text ein:"), groupBox2_);
  edit1_ = new QLineEdit(groupBox2_);
  edit1_->setObjectName(QStringLiteral("edit1"));
  edit1_->setMinimumWidth(300);
  textLabel->setBuddy(edit1_);
  edit1_->setAccessibleName(textLabel->text());
  auto* textLayout = new QHBoxLayout(groupBox2_);
  textLayout->addWidget(textLabel);
  textLayout->addWidget(edit1_);
  stack->addWidget(groupBox2_, 0, 0, Qt::AlignCenter);

  groupBox7_ = new QGroupBox(QStringLiteral(" Auswahl nach DATUM "), area);
  groupBox7_->setObjectName(QStringLiteral("GroupBox7"));
  groupBox7_->setAutoFillBackground(true);
  auto* startLabel = new QLabel(QStringLiteral("Startdatum:"), groupBox7_);
  auto* endLabel = new QLabel(QStringLiteral("Enddatum:"), groupBox7_);
  edit2_ = new QLineEdit(groupBox7_);
  edit2_->setObjectName(QStringLiteral("Edit2"));
  edit3_ = new QLineEdit(groupBox7_);
  edit3_->setObjectName(QStringLiteral("Edit3"));
  startLabel->setBuddy(edit2_);
  endLabel->setBuddy(edit3_);
  edit2_->setAccessibleName(startLabel->text());
  edit3_->setAccessibleName(endLabel->text());
  auto* dateLayout = new QGridLayout(groupBox7_);
  dateLayout->addWidget(startLabel, 0, 0);
  dateLayout->addWidget(edit2_, 0, 1);
  dateLayout->addWidget(endLabel, 1, 0);
  dateLayout->addWidget(edit3_, 1, 1);
  stack->addWidget(groupBox7_, 0, 0, Qt::AlignCenter);

  // Button bar for paging.
  groupBox1_ = new QGroupBox(this);
  groupBox1_->setObjectName(QStringLiteral("GroupBox1"));
  button6_ = button(QStringLiteral("Weiterblättern"), QStringLiteral("Button6"), groupBox1_);
  button9_ = button(QStringLiteral("Abbruch"), QStringLiteral("Button9"), groupBox1_);
  button1_ = button(QStringLiteral("ENDE DER LISTE"), QStringLiteral("Button1"), groupBox1_);
  button1_->setStyleSheet(QStringLiteral("color: white; background-color: red;"));
  auto* barLayout = new QHBoxLayout(groupBox1_);
  barLayout->addWidget(button6_);
  barLayout->addWidget(button9_);
  barLayout->addWidget(button1_);
  barLayout->addStretch();

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(area, 1);
  layout->addWidget(groupBox1_);

  // Both dialogs must exist before the loop below, which scales them together with this window.
  journalwahl_ = new TJournalwahl(this);
  filterauswahl_ = new TFilterauswahl(this);
  for (QWidget* w : std::initializer_list<QWidget*>{this, journalwahl_, filterauswahl_})
    util::scaleWindow(*w, skala);

  connect(startauswahl_, &QPushButton::clicked, this, &TFDrucken::StartauswahlClick);
  connect(button8_, &QPushButton::clicked, this, &TFDrucken::Button8Click);
  connect(button6_, &QPushButton::clicked, this, &TFDrucken::Button6Click);
  connect(button9_, &QPushButton::clicked, this, &TFDrucken::Button9Click);
  connect(button1_, &QPushButton::clicked, this, &TFDrucken::Button1Click);
  // Pressing the mouse on "Tagesjournal" chooses it and opens the range dialog.
  connect(radio(ListChoice::Tagesjournal), &QRadioButton::pressed, this,
          [this] { QTimer::singleShot(0, this, &TFDrucken::RadiojournalMouseDown); });
  // Acts only when focus comes into the group from outside. Moving from one radio button to
  // another inside it leaves the choice alone.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
    if (now && groupBox3_->isAncestorOf(now) && !(old && groupBox3_->isAncestorOf(old))) GroupBox3Enter();
  });
  // Leaving a field and pressing Enter in it are both handled in eventFilter(); without the filter
  // the selection panels would never lead to a list.
  for (QLineEdit* e : {edit1_, edit2_, edit3_}) e->installEventFilter(this);

  // The engine draws a list in one call and stops through this hook whenever it needs an answer
  // from the user.
  engine_.wait = [this](WaitKind kind) { waitForButtons(kind); };
  groupBox2_->hide();
  groupBox7_->hide();
  groupBox1_->hide();
}

TFDrucken::~TFDrucken() = default;

QRadioButton* TFDrucken::radio(ListChoice kind) const {
  for (const auto& [k, r] : kinds_)
    if (k == kind) return r;
  // Null for a kind that has no button.
  return nullptr;
}

void TFDrucken::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A window can be shown again in the middle of a list, for example after being minimised;
  // resetting then would drop the year data the drawing is using.
  if (!running_) FormActivate();
}

// Loads the year on first use and keeps it until FormActivate() or Button8Click() drops it.
// References taken from the result end with that reset and must not be kept across it.
YearData& TFDrucken::year() {
  if (!year_) year_ = std::make_unique<YearData>(values_.datenpfad, values_.hauptdatei, values_.kontodatei);
  return *year_;
}

// Runs when the window is shown and again after a list, a refusal or an error. Dropping year_
// makes the next list read the files anew, so entries changed in between appear. The date fields
// are left alone because wahl2() fills them each time.
void TFDrucken::FormActivate() {
  filterauswahl_->detail()->setChecked(true);
  year_.reset();
  radio(ListChoice::AlleBewegungen)->setChecked(true);
  radiokeine_->setChecked(true);
  radiobildschirm_->setChecked(true);
  edit1_->clear();
  resetMenu(engine_);
  hauptgruppenwahl_ = 0;
  selectionOpen_ = false;
  groupBox2_->hide();
  groupBox7_->hide();
  panel1_->show();
  button6_->show();
  button9_->show();
  button1_->hide();
}

MenuChoice TFDrucken::readChoice() const {
  MenuChoice c;
  // With no kind chosen (cleared on entering the group) `Listenart` stays at its reset value.
  c.kind = ListChoice::AlleBewegungen;
  for (const auto& [k, r] : kinds_)
    if (r->isChecked()) c.kind = k;
  // 1 stands for the text selection, 2 for the date selection and 0 for none; StartauswahlClick()
  // and chooseAccounts() branch on these numbers.
  c.auswahlart = radiotext_->isChecked() ? 1 : radiodatum_->isChecked() ? 2 : 0;
  c.ausgabeart = radiodrucker_->isChecked() ? kDrucker : kBildschirm;
  return c;
}

// Turns the menu's state into a list. Lists without a text or date selection are finished within
// this call, while the others merely open a panel here and are completed by edit1Exit() or
// Edit3Exit().
void TFDrucken::StartauswahlClick() {
  panel1_->hide();
  detailansicht_ = false;
  hauptgruppenwahl_ = applyChoice(engine_, readChoice());
  // The checkbox for details matters only to the lists by account, the ones with kassenwahl 1.
  filterauswahl_->detail()->setVisible(engine_.kassenwahl == 1);
  if (engine_.listenart == kAbrechnung) return;
  try {
    // The chart of accounts needs no accounts, range or selection, hence the empty input.
    if (engine_.listenart == kKontenplan) {
      output({});
      FormActivate();
      return;
    }
    // The day journal passes here even with a text or date selection set, since its range comes
    // from journalwahl_.
    if (engine_.auswahlart == 0 || engine_.listenart == kTagesjournal) {
      ListInput input;
      if (engine_.kassenwahl == 1 && !chooseAccounts(input)) {
        FormActivate();
        return;
      }
      if (engine_.listenart == kTagesjournal)
        input.journal = prepareJournal(year().journal(), journalwahl_->range());
      output(input);
      FormActivate();
      return;
    }
    // These calls return at once with the panel open, so the menu must not be reset here:
    // FormActivate() would hide the panel again and clear the choices its exit handler still
    // needs.
    if (engine_.auswahlart == 1)
      wahl1();
    else
      wahl2();
  } catch (const std::exception& e) {
    showError(e);
    FormActivate();
  }
}

// Arrives through a zero timer, after the mouse press has been dealt with, so a list may have
// started in the meantime; running_ is checked for that.
void TFDrucken::RadiojournalMouseDown() {
  if (running_) return;
  radio(ListChoice::Tagesjournal)->setChecked(true);
  try {
    journalwahl_->FormActivate(year().journal());
  } catch (const std::exception& e) {
    showError(e);
    return;
  }
  journalwahl_->move(panel1_->mapToGlobal(QPoint(0, 0)));
  util::execModal(*journalwahl_);
  // The output chosen in the range dialog is copied to the menu because StartauswahlClick() reads
  // the menu. Any other value leaves the menu's setting as it is.
  if (journalwahl_->chosenOutput() == kDrucker) radiodrucker_->setChecked(true);
  if (journalwahl_->chosenOutput() == kBildschirm) radiobildschirm_->setChecked(true);
  StartauswahlClick();
}

// Clears the two choices that lead through the account dialog. If nothing else is picked then, no
// button is checked and readChoice() falls back to AlleBewegungen.
void TFDrucken::GroupBox3Enter() {
  uncheck(radio(ListChoice::Kassastand));
  uncheck(radio(ListChoice::AuswahlHauptgruppe));
}

void TFDrucken::wahl1() {
  selectionOpen_ = true;
  groupBox2_->show();
  edit1_->show();
  edit1_->setFocus();
}

// Proposes the whole journal, from its first to its last date, so an unchanged panel covers the
// full range. The first date is also kept for chooseAccounts().
void TFDrucken::wahl2() {
  const JournalBounds bounds = journalBounds(year().journal());
  journalbeginn_ = bounds.firstDate;
  edit2_->setText(data::formatDate(bounds.firstDate));
  edit3_->setText(data::formatDate(bounds.lastDate));
  selectionOpen_ = true;
  groupBox7_->show();
  edit2_->setFocus();
}

// Hiding the panel takes the focus from the field, which can queue this handler a second time.
// selectionOpen_ is cleared first, so the second call returns at the top and the list is not drawn
// twice.
void TFDrucken::edit1Exit() {
  if (!selectionOpen_ || !groupBox2_->isVisible()) return;
  selectionOpen_ = false;
  groupBox2_->hide();
  panel1_->hide();
  // An empty text is taken as giving up the selection and leads back to the menu.
  if (edit1_->text().isEmpty()) {
    FormActivate();
    return;
  }
  try {
    ListInput input;
    input.selection.text = edit1_->text();
    // Accounts are asked for only with kassenwahl 1; if chooseAccounts() refuses, nothing is drawn
    // and the menu returns.
    if (engine_.kassenwahl != 1 || chooseAccounts(input)) output(input);
  } catch (const std::exception& e) {
    showError(e);
  }
  FormActivate();
}

// The date panel's counterpart to edit1Exit(), run on leaving the end date. For lists by account
// the dates reach the query through filterauswahl_; for the others they are parsed here into the
// selection.
void TFDrucken::Edit3Exit() {
  if (!selectionOpen_ || !groupBox7_->isVisible()) return;
  groupBox7_->hide();
  selectionOpen_ = false;
  if (edit2_->text().isEmpty() || edit3_->text().isEmpty()) return;
  try {
    ListInput input;
    if (engine_.kassenwahl == 1) {
      if (chooseAccounts(input)) output(input);
    } else {
      input.selection.from = data::tryParseDate(edit2_->text());
      input.selection.to = data::tryParseDate(edit3_->text());
      // Both dates must parse. One unreadable date refuses the list instead of leaving that side
      // of the range open.
      if (!input.selection.from || !input.selection.to) {
        QApplication::restoreOverrideCursor();
        util::prompter().showMessage(kFalschesDatum);
      } else {
        output(input);
      }
    }
  } catch (const std::exception& e) {
    showError(e);
  }
  // Reached after a list, a wrong date or an error alike, so the user chooses again from a fresh
  // menu.
  FormActivate();
}

// Fills input.accounts from the modal dialog. The result is false only for a date selection whose
// start date cannot be read, and the caller must then draw nothing.
bool TFDrucken::chooseAccounts(ListInput& input) {
  // The selection is handed over before the dialog's FormActivate(), and the query is fetched
  // after the dialog has closed.
  filterauswahl_->setSelection(engine_.auswahlart, edit1_->text(), journalbeginn_, edit2_->text(),
                               edit3_->text());
  filterauswahl_->FormActivate(year(), hauptgruppenwahl_ == 1);
  util::execModal(*filterauswahl_);
  input.accounts = filterauswahl_->query();
  detailansicht_ = input.accounts.detailansicht;
  if (engine_.auswahlart == 2 && !data::tryParseDate(edit2_->text())) {
    util::prompter().showMessage(kFalschesDatum);
    return false;
  }
  return true;
}

// Sets up settings and header afresh for each list, so every page of it carries the same print
// time. running_ is on while events are still being handled, which keeps showEvent() and the
// journal button from interfering.
void TFDrucken::output(const ListInput& input) {
  engine_.settings = printSettings(values_);
  engine_.header = year().header();
  engine_.header.printedAt = QDateTime::currentDateTime();
  running_ = true;
  try {
    if (engine_.ausgabeart == kDrucker)
      drucken(input);
    else
      listeClick(input);
  } catch (...) {
    // drucken() and listeClick() tidy up only when they end normally. An exception skips that, so
    // the bar, the page and the menu are put right here before the callers report the error.
    running_ = false;
    groupBox1_->hide();
    listBox1_->end();
    panel1_->show();
    throw;
  }
  running_ = false;
}

void TFDrucken::drucken(const ListInput& input) {
  std::unique_ptr<QPrinter> printer =
      printerFactory_ ? printerFactory_() : std::make_unique<QPrinter>(QPrinter::HighResolution);
  if (!util::prompter().printDialog(*printer)) {
    // A cancelled printer dialog is recorded in the engine as a broken-off output, and nothing has
    // been drawn at this point.
    engine_.ausgabeart = kAbgebrochen;
    return;
  }
  panel1_->hide();
  // The drawing below blocks the event loop; handling pending events first lets the menu vanish
  // from the screen before it starts.
  QCoreApplication::processEvents();
  PrinterSurface surface(*printer);
  if (!surface.isOpen()) {
    util::prompter().showError(QStringLiteral("Der Drucker kann den Ausdruck nicht beginnen."));
    panel1_->show();
    return;
  }
  {
    // The inner block ends the wait cursor before the menu is back.
    WaitCursor wait;
    engine_.beginPrinter(surface);
    drawList(engine_, year().plan(), year().journal(), input);
  }
  panel1_->show();
}

// Paging takes place inside drawList(), through engine_.wait. When it returns, the user is done
// with the list, and the bar and the page can be put away.
void TFDrucken::listeClick(const ListInput& input) {
  showBar(true);
  panel1_->hide();
  listBox1_->begin();
  QCoreApplication::processEvents();
  engine_.beginScreen(*listBox1_);
  drawList(engine_, year().plan(), year().journal(), input);
  groupBox1_->hide();
  listBox1_->end();
  panel1_->show();
}

// The bar has two states: paging with "Weiterblättern" and "Abbruch", or the end of the list with
// the single red button.
void TFDrucken::showBar(bool paging) {
  groupBox1_->show();
  button6_->setVisible(paging);
  button9_->setVisible(paging);
  button1_->setVisible(!paging);
}

// Blocks the drawing until the user answers, while the window stays usable. The focus goes to the
// button that continues, so the keyboard alone is enough to page through a list.
void TFDrucken::waitForButtons(WaitKind kind) {
  if (kind == WaitKind::NextPage) {
    showBar(true);
    button6_->setFocus();
  } else {
    showBar(false);
    button1_->setFocus();
  }
  if (pageObserver_) {
    pageObserver_(kind);
    // The observer may answer in the user's place. If it has moved the status away from kZeichnen,
    // there is nothing left to wait for.
    if (engine_.blaetterstatus != kZeichnen) return;
  }
  if (!isVisible()) {
    // A window that is not shown cannot be answered: the list ends here.
    engine_.Button9Click();
    return;
  }
  QEventLoop loop;
  // loop_ is set only while this call waits, and the buttons and reject() use it to tell whether a
  // list is being held. It must be cleared afterwards because the loop lives on this stack frame.
  loop_ = &loop;
  loop.exec();
  loop_ = nullptr;
}

// The engine records the answer, and quitting the loop lets waitForButtons() return to the
// drawing. The other two bar buttons work in the same way.
void TFDrucken::Button6Click() {
  engine_.Button6Click();
  if (loop_) loop_->quit();
}

void TFDrucken::Button9Click() {
  engine_.Button9Click();
  if (loop_) loop_->quit();
}

void TFDrucken::Button1Click() {
  engine_.Button1Click();
  if (loop_) loop_->quit();
}

void TFDrucken::reject() {
  // Closing the window during a list ends the list as "Abbruch" does.
  if (loop_) Button9Click();
  QDialog::reject();
}

void TFDrucken::Button8Click() {
  engine_.blaetterstatus = kAbbruch;
  if (loop_) loop_->quit();
  year_.reset();
  reject();
}

// Turns keys and focus changes in the three fields into steps of the selection: start date to end
// date, and from the text or the end date on to the list.
bool TFDrucken::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      if (watched == edit2_)
        edit3_->setFocus();
      else
        listBox1_->setFocus();  // Enter in the text or the end date moves to the page
      // The key is swallowed, otherwise Enter would go on to the dialog and could press its
      // default button.
      return true;
    }
  }
  if (event->type() == QEvent::FocusOut) {
    // Leaving the field for another application or a menu is no exit.
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
      return QDialog::eventFilter(watched, event);
    // The handlers hide the field and may open a modal dialog, so they wait until the focus change
    // is complete. The start date has no handler, because leaving it does not end the selection.
    if (watched == edit1_) QTimer::singleShot(0, this, &TFDrucken::edit1Exit);
    if (watched == edit3_) QTimer::singleShot(0, this, &TFDrucken::Edit3Exit);
  }
  return QDialog::eventFilter(watched, event);
}

void TFDrucken::showError(const std::exception& e) {
  // The message should not appear under a wait cursor. With no override set, the call has no
  // effect.
  QApplication::restoreOverrideCursor();
  util::prompter().showError(QString::fromUtf8(e.what()));
}

}  // namespace print
