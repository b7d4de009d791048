/*
 * Builds the window for choosing, creating and renaming accounting years and drives it through
 * click handlers. Showing the window fills lines_ and the list box in the same order, so a list
 * row is also an index into lines_. Creating a year and changing a header share one edit panel:
 * both paths set header_, and Button3Click writes the fields back through it. Afterwards the panel
 * is hidden, browsing is enabled again and the list is read anew.
 */
#include "years/oeffnen.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "data/cp1252.h"
#include "data/indexrebuild.h"
#include "dbase/paths.h"
#include "util/accessible.h"
#include "util/prompter.h"
#include "util/scalewindow.h"

namespace years {

namespace {

// The caption is read as UTF-8 because several contain umlauts; it serves both as the button's
// text and as the text handed to util::named.
QPushButton* button(const char* name, const char* caption) {
  const QString text = QString::fromUtf8(caption);
  return util::named(new QPushButton(text), name, text);
}

QLineEdit* headerEdit(const char* name, const char* caption) {
  auto* edit = util::named(new QLineEdit, name, QString::fromUtf8(caption));
  // The limit also cuts text set by the program, not just typed text.
  edit->setMaxLength(60);
  return edit;
}

}  // namespace

TOeffnen::TOeffnen(util::ProgramValues& values, QWidget* parent) : QDialog(parent), values_(values) {
  setObjectName(QStringLiteral("TOeffnen"));
  setWindowTitle(QStringLiteral("Rechnungsprogramm: Dateioperationen"));
  // Leaves a title bar without a close button, in keeping with reject(), which ignores Escape.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  auto* outer = new QHBoxLayout(this);

  auto* left = new QVBoxLayout;
  auto* title = new QLabel(QStringLiteral("Auswahl der Rechnungsjahre"));
  title->setObjectName(QStringLiteral("Panel2"));
  title->setFrameShape(QFrame::Panel);
  title->setAlignment(Qt::AlignCenter);
  ListBox2 = util::named(new QListWidget, "ListBox2", QStringLiteral("Auswahl der Rechnungsjahre"));
  ListBox2->setMinimumWidth(520);
  title->setBuddy(ListBox2);
  left->addWidget(title);
  left->addWidget(ListBox2, 1);

  // Edit panel: year input, then the header fields under their cover.
  Panel1 = new QWidget;
  Panel1->setObjectName(QStringLiteral("Panel1"));
  auto* panel = new QVBoxLayout(Panel1);
  njpanel = new QWidget;
  njpanel->setObjectName(QStringLiteral("njpanel"));
  auto* nj = new QVBoxLayout(njpanel);
  auto* njTitle = new QLabel(QString::fromUtf8("NEUERÖFFNUNG / AKTUALISIERUNG EINES RECHNUNGSJAHRES"));
  njTitle->setObjectName(QStringLiteral("njahrlabel1"));
  nj->addWidget(njTitle);
  njradio_ = new QButtonGroup(this);
  njradio0 =
      util::named(new QRadioButton(QString::fromUtf8("Erstmalige Eröffnung eines neuen Rechnungsjahres")),
                  "njradio0", QString::fromUtf8("Erstmalige Eröffnung eines neuen Rechnungsjahres"));
  const QString closing =
      QString::fromUtf8("Rechnungsjahr abschließen und automatisch ein neues Jahr eröffnen");
  njradio1 = util::named(new QRadioButton(closing), "njradio1", closing);
  njradio1->setEnabled(false);  // year closing comes with its own window steps
  njradio_->addButton(njradio0, 0);
  njradio_->addButton(njradio1, 1);
  njradio_->setExclusive(true);
  nj->addWidget(njradio0);
  nj->addWidget(njradio1);
  njabbruch = button("njabbruch", "Abbruch");
  nj->addWidget(njabbruch);
  // toggled also fires when the button is switched off, so only the change to on starts the year
  // input. NeuesjahrClick unchecks the button beforehand, which makes choosing it a second time a
  // change again.
  connect(njradio0, &QRadioButton::toggled, this, [this](bool on) {
    if (on) njradioClick(0);
  });
  connect(njabbruch, &QPushButton::clicked, this, [this] { njabbruchClick(); });
  panel->addWidget(njpanel);

  auto* yearRow = new QHBoxLayout;
  neuesJahrLabel = new QLabel(QStringLiteral("Neues Jahr"));
  neuesJahrLabel->setObjectName(QStringLiteral("Label1"));
  MaskEdit1 = util::named(new QLineEdit, "MaskEdit1", QStringLiteral("Neues Jahr"));
  // Each 9 takes a digit and the underscore marks a free place. text() leaves free places out, so
  // an untouched field reads as empty in MaskEdit1Exit.
  MaskEdit1->setInputMask(QStringLiteral("9999;_"));
  neuesJahrLabel->setBuddy(MaskEdit1);
  OKneu = button("OKneu", "OK");
  abbruch = button("abbruch", "Abbrechen");
  yearRow->addWidget(neuesJahrLabel);
  yearRow->addWidget(MaskEdit1);
  yearRow->addWidget(OKneu);
  yearRow->addWidget(abbruch);
  panel->addLayout(yearRow);

  headerFields = new QWidget;
  auto* fields = new QGridLayout(headerFields);
  DBEdit1 = headerEdit("DBEdit1", "Name Pfarrei");
  DBEdit2 = headerEdit("DBEdit2", "Ort");
  DBEdit3 = headerEdit("DBEdit3", "Dekanat");
  int row = 0;
  // The first pair fixes the element type, so the others can be plain braces. Label, field and
  // grid row come from the same pass, and row ends at 3, where Button3 goes.
  for (auto [edit, caption] : {std::pair{DBEdit1, "Name Pfarrei"}, {DBEdit2, "Ort"}, {DBEdit3, "Dekanat"}}) {
    auto* l = new QLabel(QString::fromUtf8(caption));
    l->setBuddy(edit);
    fields->addWidget(l, row, 0);
    fields->addWidget(edit, row, 1);
    edit->installEventFilter(this);
    ++row;
  }
  Button3 = button("Button3", "Speichern");
  fields->addWidget(Button3, row, 1);
  panel->addWidget(headerFields);
  panel->addStretch(1);
  left->addWidget(Panel1);
  outer->addLayout(left, 1);

  auto* right = new QVBoxLayout;
  Button1 = button("Button1", "Öffnen der ausgewählten Rechnungsjahres");
  Button2 = button("Button2", "Name ändern");
  Neuesjahr = button("Neuesjahr", "Neues Jahr");
  njbutton = button("njbutton", "Aktualisierung-Vorjahr");
  zurueckholen = button("zurueckholen", "Jahr zurückholen");
  Button5 = button("Button5", "Jahr löschen");
  Hilfe = button("Hilfe", "&Hilfe");
  Hilfe->setToolTip(QString::fromUtf8("Hilfe für die Dateioperationen"));
  exitprogram = button("exitprogram", "Ende Programm");
  // Year closing, backup, restore, deletion and help come with their own steps.
  for (QPushButton* later : {njbutton, zurueckholen, Button5, Hilfe}) later->setEnabled(false);
  for (QPushButton* b : {Button1, Button2, Neuesjahr, njbutton, zurueckholen, Button5, Hilfe, exitprogram})
    right->addWidget(b);
  right->addStretch(1);
  outer->addLayout(right);

  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
  connect(Neuesjahr, &QPushButton::clicked, this, [this] { NeuesjahrClick(); });
  // The year is taken over by this button; leaving the field does not trigger the handler, in
  // spite of its name.
  connect(OKneu, &QPushButton::clicked, this, [this] { MaskEdit1Exit(); });
  connect(abbruch, &QPushButton::clicked, this, [this] { abbruchClick(); });
  connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
  connect(exitprogram, &QPushButton::clicked, this, [this] { exitprogramClick(); });
  connect(ListBox2, &QListWidget::itemDoubleClicked, this, [this] { Button1Click(); });

  resize(900, 520);
  // Works on the size just set, so it has to follow resize: at 150 percent, 900 by 520 becomes
  // 1350 by 780.
  util::scaleWindow(*this, values_.skala);
  Panel1->hide();
  njpanel->hide();
  showCover(true);
}

TOeffnen::~TOeffnen() = default;

// Either hook may stay empty; the handlers test them before calling.
void TOeffnen::setMainHooks(std::function<void()> closeMainJournal, std::function<void()> terminate) {
  closeMainJournal_ = std::move(closeMainJournal);
  terminate_ = std::move(terminate);
}

void TOeffnen::hidePanel1() { Panel1->hide(); }

void TOeffnen::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  EinlesenClick();
}

// Left only by opening a year or ending the program.
void TOeffnen::reject() {}

// Enter walks through the three header fields and saves after the last. Returning true swallows
// the key, so the dialog does not press a default button with it as well.
bool TOeffnen::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      if (watched == DBEdit1) DBEdit2->setFocus();
      if (watched == DBEdit2) DBEdit3->setFocus();
      if (watched == DBEdit3) Button3Click();
      return watched == DBEdit1 || watched == DBEdit2 || watched == DBEdit3;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TOeffnen::showFailure(const std::exception& e) {
  util::prompter().showError(QString::fromUtf8(e.what()));
}

// The cover is no widget of its own: covering means hiding the header fields together with
// Button3, which sits in the same container.
void TOeffnen::showCover(bool cover) { headerFields->setVisible(!cover); }

// The list box is enabled in both states. Button2Click locks it itself, and the next call here
// unlocks it.
void TOeffnen::setBrowsing(bool browsing) {
  for (QPushButton* b : {Button1, Button2, Neuesjahr, exitprogram}) b->setEnabled(browsing);
  ListBox2->setEnabled(true);
}

void TOeffnen::EinlesenClick() {
  try {
    lines_ = buildYearList(values_);
  } catch (const std::exception& e) {
    // Emptied so that the vector matches the list box, which is filled from it below; a failed
    // read thus ends with both empty instead of with stale years.
    lines_.clear();
    showFailure(e);
  }
  ListBox2->clear();
  for (const YearLine& line : lines_) ListBox2->addItem(data::fromCp1252(line.text));
  ListBox2->setFocus();
  // clear() has dropped the selection, so the remembered row is chosen again if the new list still
  // reaches it. With position 3 and three lines left, nothing is selected.
  if (listenposition_ >= 0 && listenposition_ < ListBox2->count()) ListBox2->setCurrentRow(listenposition_);
}

void TOeffnen::rebuildAndSelect() { EinlesenClick(); }

// A row can be current without being selected, so both are required. The result is a copy and
// stays valid when EinlesenClick replaces lines_.
std::optional<YearLine> TOeffnen::selectedLine() const {
  const int row = ListBox2->currentRow();
  if (row < 0 || static_cast<size_t>(row) >= lines_.size() || !ListBox2->currentItem() ||
      !ListBox2->currentItem()->isSelected())
    return std::nullopt;
  return lines_[static_cast<size_t>(row)];
}

// An empty list is answered with a message, a missing selection with nothing. A double click on a
// line ends up here too.
void TOeffnen::Button1Click() {
  if (lines_.empty()) {
    util::prompter().showMessage(QString::fromUtf8("Keine Rechnung vorhanden! Eröffnen Sie ein neues Jahr!"));
    return;
  }
  const std::optional<YearLine> line = selectedLine();
  if (!line) return;
  listenposition_ = ListBox2->currentRow();
  // The order matters: the main window's journal view is closed before the chosen year is opened.
  if (closeMainJournal_) closeMainJournal_();
  openListedYear(values_, *line);
  accept();
}

// First stage of a new year: only the choice of njpanel is visible, and the year row waits until
// njradioClick(0) shows it.
void TOeffnen::NeuesjahrClick() {
  carryMode_ = 0;
  {
    const QSignalBlocker blocker(njradio_);
    // An exclusive group does not let its checked button be unchecked, so exclusivity is lifted
    // for the reset and restored after it.
    njradio_->setExclusive(false);
    njradio0->setChecked(false);
    njradio1->setChecked(false);
    njradio_->setExclusive(true);
  }
  Panel1->show();
  njpanel->show();
  neuesJahrLabel->hide();
  MaskEdit1->hide();
  OKneu->hide();
  abbruch->hide();
  showCover(true);
  njabbruch->show();
}

void TOeffnen::njabbruchClick() {
  njpanel->hide();
  Panel1->hide();
}

// Second stage: swaps the choice for the year row and locks browsing. Button3Click or abbruchClick
// has to unlock it again.
void TOeffnen::njradioClick(int item) {
  if (item != 0) return;
  njpanel->hide();
  Panel1->show();
  neuesJahrLabel->show();
  MaskEdit1->show();
  OKneu->show();
  abbruch->show();
  MaskEdit1->clear();
  MaskEdit1->setEnabled(true);
  OKneu->setEnabled(true);
  abbruch->setEnabled(true);
  Button3->setEnabled(false);
  setBrowsing(false);
  MaskEdit1->setFocus();
}

// Last stage: creates the year and loads its header into the fields. An empty year leaves
// everything as it is, so the user can go on typing.
void TOeffnen::MaskEdit1Exit() {
  const QString year = MaskEdit1->text().trimmed();
  if (year.isEmpty()) {
    util::prompter().showMessage(QStringLiteral("Sie müssen ein Jahr eingeben!"));
    MaskEdit1->setFocus();
    return;
  }
  showCover(false);
  OKneu->setEnabled(false);
  abbruch->setEnabled(false);
  // Enabled before the steps that can fail, so that after an error Button3 still leads back to the
  // list.
  Button3->setEnabled(true);
  // The next reading of the list will select its first line.
  listenposition_ = 0;
  std::string missing;
  try {
    newYear_ = createYear(values_, lines_, year.toStdString(), &missing);
    // No year comes back when a file is lacking, whose name is then in missing; the user is told
    // and the program is ended.
    if (!newYear_) {
      hidePanel1();
      util::prompter().showMessage(data::missingFileMessage(missing, u""));
      if (terminate_) terminate_();
      return;
    }
    header_ = std::make_unique<HeaderEditor>(data::inFolder(values_.datenpfad, newYear_->planName()));
  } catch (const std::exception& e) {
    showFailure(e);
    return;
  }
  DBEdit1->setText(data::fromCp1252(header_->text()));
  DBEdit2->setText(data::fromCp1252(header_->texth()));
  DBEdit3->setText(data::fromCp1252(header_->texta()));
  for (QLineEdit* edit : {DBEdit1, DBEdit2, DBEdit3}) edit->setEnabled(true);
  DBEdit1->setFocus();
}

// Restores browsing first and saves afterwards, so a failed save still leaves a usable window.
// Without a header editor it only returns to the list.
void TOeffnen::Button3Click() {
  setBrowsing(true);
  neuesJahrLabel->show();
  Panel1->hide();
  if (header_) {
    try {
      header_->save(data::toCp1252(DBEdit1->text()), data::toCp1252(DBEdit2->text()),
                    data::toCp1252(DBEdit3->text()));
    } catch (const std::exception& e) {
      showFailure(e);
    }
  }
  // Dropped even if saving failed; the typed header is then not kept for another try.
  header_.reset();
  showCover(true);
  rebuildAndSelect();
}

// Returns to the list without saving. The button is disabled once a year has been entered and
// confirmed, so it ends the input only before createYear runs.
void TOeffnen::abbruchClick() {
  setBrowsing(true);
  neuesJahrLabel->show();
  Panel1->hide();
  header_.reset();
  showCover(true);
  rebuildAndSelect();
}

// Reuses the edit panel for an existing year, with the year row hidden and just the header fields
// showing.
void TOeffnen::Button2Click() {
  const std::optional<YearLine> line = selectedLine();
  if (!line) return;
  showCover(false);
  OKneu->hide();
  neuesJahrLabel->hide();
  MaskEdit1->hide();
  abbruch->hide();
  njpanel->hide();
  for (QPushButton* b : {Button1, Button2, Neuesjahr}) b->setEnabled(false);
  // The list is locked as well, so the selected line stays the year whose header is being edited.
  ListBox2->setEnabled(false);
  listenposition_ = ListBox2->currentRow();
  Panel1->show();
  try {
    // Year 2024 with sequence 01 gives kw202401.dbf; the lookup ignores case because the file may
    // also be spelled Kw202401.dbf.
    header_ = std::make_unique<HeaderEditor>(
        dbase::resolveCaseInsensitive(values_.datenpfad, "kw" + line->year() + line->sequence() + ".dbf"));
  } catch (const std::exception& e) {
    showFailure(e);
    // Used as the way back: with no header editor it saves nothing, hides the panel and unlocks
    // the list.
    Button3Click();
    return;
  }
  DBEdit1->setText(data::fromCp1252(header_->text()));
  DBEdit2->setText(data::fromCp1252(header_->texth()));
  DBEdit3->setText(data::fromCp1252(header_->texta()));
  Button3->setEnabled(true);
  for (QLineEdit* edit : {DBEdit1, DBEdit2, DBEdit3}) edit->setEnabled(true);
  DBEdit1->setFocus();
}

void TOeffnen::exitprogramClick() {
  if (lines_.empty())
    util::prompter().showMessage(
        QString::fromUtf8("Keine Rechnung vorhanden! Eröffnen Sie (jetzt oder später) ein neues Jahr!"));
  if (terminate_) terminate_();
  // reject() is overridden to do nothing, so the window has to be closed through done().
  done(QDialog::Rejected);
}

}  // namespace years
