/*
 * Puts a display and a keypad in front of a Calculator object, which holds the state and does the
 * arithmetic. Clicks arrive through clickKey() and typed keys through eventFilter(); both end in
 * pressKey(), which passes on one character and copies the calculator's display to the label. The
 * label is therefore only a view of the calculator, and changes have to go through it. OK presses
 * '=' before accepting, while Abbruch simply rejects.
 */
#include "gui/utilities/calculatorwindow.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/data/amount.h"
#include "gui/utilities/accessible.h"

namespace util {

// With CustomizeWindowHint only the listed parts are requested, here a title bar without a close
// button.
CalculatorWindow::CalculatorWindow(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      calculator_(data::numberLocale()) {
  setObjectName(QStringLiteral("CalculatorWindow"));
  setWindowTitle(QStringLiteral("Rechner"));
  calculator_.setBeep([] { QApplication::beep(); });

  displayPanel = new QFrame;
  displayPanel->setObjectName(QStringLiteral("displayPanel"));
  displayPanel->setFrameShape(QFrame::StyledPanel);
  displayPanel->setFrameShadow(QFrame::Sunken);
  displayPanel->setAutoFillBackground(true);
  QPalette white = displayPanel->palette();
  white.setColor(QPalette::Window, Qt::white);
  displayPanel->setPalette(white);
  auto* displayLayout = new QHBoxLayout(displayPanel);
  resultLabel = named(new QLabel(QStringLiteral("0")), "resultLabel", QStringLiteral("Anzeige"));
  resultLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  QFont big = resultLabel->font();
  big.setPointSize(big.pointSize() + 6);
  big.setBold(true);
  resultLabel->setFont(big);
  // Measured after the enlarged font is set, with as many eights as the display may hold, so that
  // the window does not change its width as digits are entered.
  resultLabel->setMinimumWidth(
      resultLabel->fontMetrics().horizontalAdvance(QString(Calculator::kMaxDisplay, u'8')));
  displayLayout->addWidget(resultLabel);

  auto* mainPanel = new QWidget;
  mainPanel->setObjectName(QStringLiteral("mainPanel"));
  auto* keys = new QGridLayout(mainPanel);
  for (int d = 0; d < 10; ++d) {
    const QString digit = QString::number(d);
    // The index in the array equals the digit, which the grid placement below relies on; for d = 7
    // the button sends u'7'.
    digitButtons[static_cast<size_t>(d)] = key(QChar(u'0' + d), digit, digit);
    digitButtons[static_cast<size_t>(d)]->setObjectName(QStringLiteral("digitButton%1").arg(d));
  }
  // Caption and character differ here: the key shows a comma but sends '.'. The minus and sign
  // keys below likewise show something other than the '-' and '#' they send.
  commaButton = key(u'.', QStringLiteral(","), QStringLiteral("Komma"));
  commaButton->setObjectName(QStringLiteral("commaButton"));
  addButton = key(u'+', QStringLiteral("+"), QStringLiteral("Plus"));
  addButton->setObjectName(QStringLiteral("addButton"));
  subtractButton = key(u'-', QStringLiteral("--"), QStringLiteral("Minus"));
  subtractButton->setObjectName(QStringLiteral("subtractButton"));
  multiplyButton = key(u'*', QStringLiteral("*"), QStringLiteral("Mal"));
  multiplyButton->setObjectName(QStringLiteral("multiplyButton"));
  divideButton = key(u'/', QStringLiteral("/"), QStringLiteral("Geteilt durch"));
  divideButton->setObjectName(QStringLiteral("divideButton"));
  signButton = key(u'#', QString::fromUtf8("±"), QStringLiteral("Vorzeichen wechseln"));
  signButton->setObjectName(QStringLiteral("signButton"));
  clearButton = key(u'C', QStringLiteral("C"), QString::fromUtf8("Löschen"));
  clearButton->setObjectName(QStringLiteral("clearButton"));
  equalsButton = key(u'=', QStringLiteral("="), QStringLiteral("Gleich"));
  equalsButton->setObjectName(QStringLiteral("equalsButton"));

  keys->addWidget(clearButton, 0, 0);
  keys->addWidget(signButton, 0, 1);
  keys->addWidget(divideButton, 0, 2);
  keys->addWidget(multiplyButton, 0, 3);
  const int digitRows[3][3] = {{7, 8, 9}, {4, 5, 6}, {1, 2, 3}};
  for (int r = 0; r < 3; ++r) {
    // Grid row 0 already holds the clear, sign, divide and multiply keys, hence r + 1: the 7 lands
    // in row 1, column 0 and the 3 in row 3, column 2.
    for (int c = 0; c < 3; ++c) keys->addWidget(digitButtons[static_cast<size_t>(digitRows[r][c])], r + 1, c);
  }
  keys->addWidget(subtractButton, 1, 3);
  keys->addWidget(addButton, 2, 3);
  keys->addWidget(equalsButton, 3, 3, 2, 1);
  keys->addWidget(digitButtons[0], 4, 0, 1, 2);
  keys->addWidget(commaButton, 4, 2);
  // A push button does not grow in height by default; without this the key would not fill the two
  // rows it spans.
  equalsButton->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);

  auto* bottomPanel = new QWidget;
  bottomPanel->setObjectName(QStringLiteral("bottomPanel"));
  auto* bottom = new QHBoxLayout(bottomPanel);
  noteLabel = new QLabel(QString::fromUtf8("OK: Eingabe wird übernommen"));
  noteLabel->setObjectName(QStringLiteral("noteLabel"));
  okButton = named(new QPushButton(QStringLiteral("OK")), "okButton", QStringLiteral("OK"));
  cancelButton = named(new QPushButton(QStringLiteral("Abbruch")), "cancelButton", QStringLiteral("Abbruch"));
  okButton->setDefault(true);
  // An auto-default button takes over as the default when it gets the focus. Turning this off
  // here, and in key() for the keypad, leaves OK as the default.
  cancelButton->setAutoDefault(false);
  bottom->addWidget(noteLabel, 1);
  bottom->addWidget(okButton);
  bottom->addWidget(cancelButton);
  connect(okButton, &QPushButton::clicked, this, [this] { confirm(); });
  connect(cancelButton, &QPushButton::clicked, this, [this] { reject(); });

  auto* outer = new QVBoxLayout(this);
  outer->addWidget(displayPanel);
  outer->addWidget(mainPanel);
  outer->addWidget(bottomPanel);
  installEventFilter(this);
  // This has to follow the layout calls above, which make the panels children of the dialog;
  // findChildren() would miss them earlier. A widget added later needs the filter installed
  // separately.
  for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);
  // Ties the dialog to the size its layout asks for, so the user cannot resize it.
  layout()->setSizeConstraint(QLayout::SetFixedSize);
}

// Creates the button without a parent; the grid layout gives it one when it is added. The
// character is captured by value, so each button keeps its own.
QPushButton* CalculatorWindow::key(QChar character, const QString& caption, const QString& spoken) {
  auto* button = new QPushButton(caption);
  button->setAccessibleName(spoken);
  button->setAutoDefault(false);
  button->setMinimumSize(48, 40);
  connect(button, &QPushButton::clicked, this, [this, character] { clickKey(character); });
  return button;
}

void CalculatorWindow::setDisplay(const QString& text) {
  calculator_.setDisplay(text);
  // Shows what the calculator made of the text, which need not be the text passed in.
  resultLabel->setText(calculator_.display());
}

void CalculatorWindow::pressKey(QChar key) {
  calculator_.press(key);
  resultLabel->setText(calculator_.display());
}

void CalculatorWindow::clickKey(QChar key) {
  // Takes the focus off the clicked button, so a key the filter lets through does not press that
  // button again.
  equalsButton->setFocus();
  pressKey(key);
}

void CalculatorWindow::confirm() {
  // Works out a calculation still open, such as 2 + 3, so that the dialog closes with the result
  // and not with the last number entered.
  pressKey(u'=');
  accept();
}

bool CalculatorWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && watched->isWidgetType() &&
      static_cast<QWidget*>(watched)->window() == this) {
    const auto* press = static_cast<QKeyEvent*>(event);
    // Combinations with Ctrl or Alt are left to Qt's normal handling and do not count as input.
    if (press->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
    // Backspace is recognised by its key code and passed on as '\b'; other keys go by the text
    // they produce.
    const std::optional<QChar> key = press->key() == Qt::Key_Backspace
                                         ? std::optional<QChar>(u'\b')
                                         : Calculator::keyFor(press->text(), data::numberLocale());
    if (!key) return false;
    pressKey(*key);
    // Ends the handling of this key press. Otherwise the focused button could react as well, and
    // the parent widgets, which carry the same filter, could enter the key a second time.
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace util
