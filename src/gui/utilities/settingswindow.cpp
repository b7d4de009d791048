/*
 * Lets the user edit the page, scale and font values directly in the shared ProgramValues, one
 * edit at a time. An edit's exit reads its text, stores the value or rejects it, and must run once
 * per visit. Three routes lead there: a focus change noted in pending_, a commit asked for by
 * PendingEditGuard, and closing the window. left_ marks an edit whose exit has run while it still
 * holds the focus, so that the later focus change does not run it again. Showing the window takes
 * a snapshot, from which Esc restores the values.
 */
#include "gui/utilities/settingswindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "core/data/amount.h"
#include "core/data/cp1252.h"
#include "core/util/helpcontext.h"
#include "core/util/prompter.h"
#include "core/util/settingsrules.h"
#include "gui/utilities/accessible.h"
#include "gui/utilities/scalewindow.h"

namespace util {

namespace {


// The label starts empty and without a parent; the grid of the page panel takes it over when the
// row is added.
QLabel* rejectionLabel(const char* name) {
  auto* label = new QLabel;
  label->setObjectName(QString::fromLatin1(name));
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, QColor(170, 0, 0));
  label->setPalette(palette);
  return label;
}

QString rejectionText(const QString& typed, const QString& kept) {
  return QString::fromUtf8("„%1“ ist keine Zahl – es bleibt %2.").arg(typed.trimmed(), kept);
}

}  // namespace

// values is held by reference and written while the window is open, so it must outlive the window.
SettingsWindow::SettingsWindow(ProgramValues& values, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), values_(values) {
  setObjectName(QStringLiteral("SettingsWindow"));
  setWindowTitle(QStringLiteral("Einstellungen"));

  pagePanel = new QGroupBox(QString::fromUtf8("   Seiteneinstellungen für die Druckseite   "));
  pagePanel->setObjectName(QStringLiteral("pagePanel"));
  setHelpContext(pagePanel, help::kSettingsFields);
  auto* grid = new QGridLayout(pagePanel);

  const auto edit = [this](const char* name, const char* label) {
    auto* e = named(new QLineEdit, name, QString::fromUtf8(label).trimmed());
    e->setMaximumWidth(90);
    // Without this filter neither the exit on a focus change nor the handling of Enter would work
    // for the edit.
    e->installEventFilter(this);
    setHelpContext(e, help::kSettingsFields);
    return e;
  };
  // The buddy link lets a screen reader name the field by its caption. A null unit or message
  // leaves that cell empty, as for the two font rows.
  const auto row = [grid](int at, const char* caption, QWidget* field, const char* unit, QLabel* message) {
    auto* label = new QLabel(QString::fromUtf8(caption));
    label->setBuddy(field);
    grid->addWidget(label, at, 0);
    grid->addWidget(field, at, 1);
    if (unit) grid->addWidget(new QLabel(QString::fromUtf8(unit)), at, 2);
    if (message) grid->addWidget(message, at, 3);
  };

  topMarginEdit = edit("topMarginEdit", "Oberer Papier-Rand");
  topMarginMessage = rejectionLabel("topMarginMessage");
  row(0, "Oberer Papier-Rand", topMarginEdit, "cm (Standard: 2,5 cm)", topMarginMessage);
  bottomMarginEdit = edit("bottomMarginEdit", "Unterer Papier-Rand");
  bottomMarginMessage = rejectionLabel("bottomMarginMessage");
  row(1, "Unterer Papier-Rand", bottomMarginEdit, "cm (Standard: 28 cm)", bottomMarginMessage);
  const QString frameLines = QStringLiteral("Druckergraphik: Rahmenlinien beim Aussdruck");
  frameLinesBox = named(new QCheckBox(frameLines), "frameLinesBox", frameLines);
  frameLinesBox->setChecked(true);
  grid->addWidget(frameLinesBox, 2, 0, 1, 4);
  scaleEdit = edit("scaleEdit", "Bildschirmgröße ");
  scaleMessage = rejectionLabel("scaleMessage");
  row(3, "Bildschirmgröße ", scaleEdit, "% (Standard: 100 %)", scaleMessage);
  screenFontEdit = edit("screenFontEdit", "Schriftgröße bei Bildschirm-Ausdruck (15)");
  row(4, "Schriftgröße bei Bildschirm-Ausdruck (15)", screenFontEdit, nullptr, nullptr);
  printFontEdit = edit("printFontEdit", "Schriftgröße beim Ausdruck (15)");
  row(5, "Schriftgröße beim Ausdruck (15)", printFontEdit, nullptr, nullptr);
  auto* fontNote = new QLabel(QString::fromUtf8("   5 = sehr groß / 30 = sehr klein   "));
  fontNote->setObjectName(QStringLiteral("fontNote"));
  QPalette grey = fontNote->palette();
  grey.setColor(QPalette::WindowText, QColor(110, 110, 110));
  fontNote->setPalette(grey);
  grid->addWidget(fontNote, 6, 0, 1, 4);
  grid->setColumnStretch(3, 1);
  // Keeps room for the rejection texts, which are empty at first.
  grid->setColumnMinimumWidth(3, 320);

  endButton = named(new QPushButton(QStringLiteral("&Ende")), "endButton", QStringLiteral("Ende"));
  // Enter on "Ende" presses it; Enter in the edits never does (it moves on instead).
  endButton->setAutoDefault(false);
  endButton->setDefault(true);
  connect(endButton, &QPushButton::clicked, this, [this] { finish(); });

  auto* outer = new QVBoxLayout(this);
  outer->addStretch(1);
  auto* middle = new QHBoxLayout;
  middle->addStretch(1);
  middle->addWidget(pagePanel);
  middle->addStretch(1);
  outer->addLayout(middle);
  auto* bottom = new QHBoxLayout;
  bottom->addStretch(1);
  bottom->addWidget(endButton);
  bottom->addStretch(1);
  outer->addLayout(bottom);
  outer->addStretch(2);

  resize(800, 500);
  // Comes after the layout is built and the size is set, since scaleWindow measures both. The
  // maximised state is added last, so the scaled size is what the window returns to when restored.
  scaleWindow(*this, values_.scale);
  setWindowState(windowState() | Qt::WindowMaximized);
  // Registered only once the edits exist, because the guard's queries read them.
  PendingEditGuard::add(this);
}

SettingsWindow::~SettingsWindow() { PendingEditGuard::remove(this); }

// Also forgets both exit markers: the texts now match the stored values, so no earlier exit may
// still run. A focused edit counts as open again.
void SettingsWindow::activate() {
  setHelpContext(this, help::kSettingsWindow);
  const QLocale locale = data::numberLocale();
  topMarginEdit->setText(marginText(values_.pageTop, locale));
  bottomMarginEdit->setText(marginText(values_.pageBottom, locale));
  scaleEdit->setText(QString::number(values_.scale));
  screenFontEdit->setText(data::fromCp1252(values_.screenFont));
  printFontEdit->setText(data::fromCp1252(values_.printerFont));
  frameLinesBox->setChecked(values_.frameLines == "1");
  for (QLabel* message : {topMarginMessage, bottomMarginMessage, scaleMessage}) message->clear();
  pending_ = nullptr;
  left_ = nullptr;
}

void SettingsWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A spontaneous show comes from the window system, for example after minimising. Taking the
  // snapshot again then would make Esc keep the changes made so far.
  if (event->spontaneous()) return;
  atOpen_ = values_;
  activate();
  // The first field takes what is typed in place of what it holds.
  topMarginEdit->setFocus(Qt::OtherFocusReason);
  topMarginEdit->selectAll();
}

void SettingsWindow::cancel() {
  // Nothing typed since the window opened stays, and no exit runs on the way out.
  pending_ = nullptr;
  // Marking the focused edit as already left keeps its exit from running when closing moves the
  // focus, which would write the typed text over the restored values.
  left_ = focusedEdit();
  // Copied member by member, so that only the values this window edits are set back and the rest
  // of values_ stays untouched.
  values_.pageTop = atOpen_.pageTop;
  values_.pageBottom = atOpen_.pageBottom;
  values_.frameLines = atOpen_.frameLines;
  values_.scale = atOpen_.scale;
  values_.screenFont = atOpen_.screenFont;
  values_.printerFont = atOpen_.printerFont;
  done(QDialog::Rejected);
}

void SettingsWindow::finish() {
  // False means that the exit showed a message, so this attempt to close ends here. After a
  // changed scale, the timer set in leaveScale() closes the window.
  if (!leavePending()) return;
  values_.frameLines = frameLinesBox->isChecked() ? "1" : "0";
  // The exits store each margin on its own; only here are the two checked together.
  if (marginsAcceptable(values_.pageTop, values_.pageBottom)) {
    done(QDialog::Accepted);
    return;
  }
  prompter().showMessage(QString::fromUtf8(kMarginsMessage));
  activate();
}

// margin is a reference to the stored value and changes only when the text can be read. Otherwise
// the edit gets the stored value back: typing "abc" puts the „abc“ sentence in the label and
// restores the old number.
void SettingsWindow::leaveMargin(QLineEdit* edit, QLabel* message, int& margin) {
  const QLocale locale = data::numberLocale();
  if (const std::optional<int> typed = marginFromText(edit->text(), locale)) {
    margin = *typed;
    message->clear();
    return;
  }
  const QString kept = marginText(margin, locale);
  // The message is built first, because the next line overwrites the rejected text it quotes.
  message->setText(rejectionText(edit->text(), kept + QStringLiteral(" cm")));
  edit->setText(kept);
}

void SettingsWindow::leaveTopMargin() { leaveMargin(topMarginEdit, topMarginMessage, values_.pageTop); }

void SettingsWindow::leaveBottomMargin() {
  leaveMargin(bottomMarginEdit, bottomMarginMessage, values_.pageBottom);
}

// Returns true only where a message box was shown. A text that is no number is answered in the
// label beside the edit, so it counts as false and the user's press still goes through.
bool SettingsWindow::leaveScale() {
  const QString typed = scaleEdit->text();
  scaleMessage->clear();
  switch (applyScale(values_.scale, typed)) {
    case ScaleInput::NotANumber:
      scaleMessage->setText(rejectionText(typed, QString::number(values_.scale) + QStringLiteral(" %")));
      scaleEdit->setText(QString::number(values_.scale));
      return false;
    case ScaleInput::Changed:
      prompter().showMessage(QString::fromUtf8(kRestartMessage));
      // Closed once the focus change that ran this exit is over.
      QTimer::singleShot(0, this, [this] {
        if (isVisible()) done(QDialog::Accepted);
      });
      return true;
    case ScaleInput::OutOfRange:
      prompter().showMessage(QString::fromUtf8(kScaleRangeMessage));
      return true;
    case ScaleInput::Unchanged:
      break;
  }
  return false;
}

void SettingsWindow::leaveScreenFont() {
  values_.screenFont = fontNumberFromText(screenFontEdit->text());
}

void SettingsWindow::leavePrintFont() { values_.printerFont = fontNumberFromText(printFontEdit->text()); }

// Turns the result of leaveScale() round: true here means that nothing interrupted the user. The
// other four exits show no message box and so give true.
bool SettingsWindow::leave(QLineEdit* edit) {
  if (edit == topMarginEdit) leaveTopMargin();
  if (edit == bottomMarginEdit) leaveBottomMargin();
  if (edit == screenFontEdit) leaveScreenFont();
  if (edit == printFontEdit) leavePrintFont();
  return edit == scaleEdit ? !leaveScale() : true;
}

QLineEdit* SettingsWindow::focusedEdit() const {
  // The window's own focus widget: the edit keeps it while a message is shown.
  QWidget* focus = focusWidget();
  for (QLineEdit* edit : {topMarginEdit, bottomMarginEdit, scaleEdit, screenFontEdit, printFontEdit}) {
    if (focus == edit) return edit;
  }
  return nullptr;
}

bool SettingsWindow::leavePending() {
  QLineEdit* edit = pending_;
  // Cleared before the exit runs: a message box shown by the exit runs its own event loop, in
  // which the waiting timer could otherwise run the same exit again.
  pending_ = nullptr;
  return edit ? leave(edit) : true;
}

// Open is either an edit the focus has just left or the focused one, unless its exit has run
// already. A hidden window has nothing to commit.
bool SettingsWindow::hasPendingEdit() const {
  const QLineEdit* edit = focusedEdit();
  return isVisible() && (pending_ || (edit && edit != left_));
}

bool SettingsWindow::isPendingEditWidget(const QWidget* widget) const { return widget == focusedEdit(); }

// pending_ goes first: when it is set, the focus has already moved on, and the focused edit is the
// one just entered.
bool SettingsWindow::commitPendingEdit() {
  if (pending_) return leavePending();
  QLineEdit* edit = focusedEdit();
  if (!edit || edit == left_) return true;
  // Set before the exit, so a commit or close arriving while its message is up does not run it
  // again.
  left_ = edit;
  return leave(edit);
}

bool SettingsWindow::eventFilter(QObject* watched, QEvent* event) {
  auto* edit = qobject_cast<QLineEdit*>(watched);
  if (!edit) return QDialog::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::FocusIn:
      // Entering an edit opens it anew, since its text can change again.
      left_ = nullptr;
      break;
    case QEvent::FocusOut: {
      // Another window taking the activation (a message, a menu) does not leave the edit.
      const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
      if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) break;
      if (edit != left_) {
        // pending_ holds one edit only, so an older one still waiting runs its exit before it is
        // replaced.
        leavePending();
        pending_ = edit;
        // A press that moved the focus runs the exit first (PendingEditGuard); else it runs now.
        QTimer::singleShot(0, this, [this] { leavePending(); });
      }
      // The mark is valid for one visit. If the exit had already run, this focus change does no
      // more than clear it.
      left_ = nullptr;
      break;
    }
    case QEvent::KeyPress: {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key != Qt::Key_Return && key != Qt::Key_Enter) break;
      // Both branches move the focus, and the resulting FocusOut runs the edit's exit; nothing is
      // stored here.
      if (edit == scaleEdit || edit == screenFontEdit || edit == printFontEdit)
        endButton->setFocus();
      else
        focusNextChild();  // the margins: on to the next field, as Tab does
      // The key is used up here; passed on, it would reach QDialog, which presses the default
      // button.
      return true;
    }
    default:
      break;
  }
  return QDialog::eventFilter(watched, event);
}

void SettingsWindow::keyPressEvent(QKeyEvent* event) {
  // Esc cancels: every value goes back to what it was when the window opened.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    // QDialog would answer Esc with reject(), which closes the window without restoring the
    // values.
    event->accept();
    cancel();
    return;
  }
  QDialog::keyPressEvent(event);
}

void SettingsWindow::closeEvent(QCloseEvent* event) {
  // The event itself never closes the window; finish() does so through done() once the margins are
  // acceptable.
  event->ignore();
  if (!leavePending()) return;
  // Closing from the title bar need not move the focus, so the exit of the focused edit may still
  // be due.
  if (QLineEdit* edit = focusedEdit(); edit && edit != left_) {
    left_ = edit;
    if (!leave(edit)) return;
  }
  // An exit that showed nothing leaves the window open, but it may have been closed during the
  // steps above.
  if (isVisible()) finish();
}

}  // namespace util
