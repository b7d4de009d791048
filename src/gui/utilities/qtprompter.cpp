/*
 * Puts the program's questions to the user through Qt dialogs and turns the outcome into plain
 * values. Message boxes and the print dialog run through execModal, so an installed driver can
 * work them; the file dialogs use QFileDialog's static functions and bypass it. A closed or
 * cancelled dialog also yields an answer: a button value, nullopt or false.
 */
#include "gui/utilities/qtprompter.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPushButton>
#include <utility>
#include <vector>

#include "gui/utilities/modal.h"

namespace util {

namespace {

// Custom has no icon of its own and drops to the NoIcon return, as would a value outside the enum.
QMessageBox::Icon iconFor(DialogType type) {
  switch (type) {
    case DialogType::Warning:
      return QMessageBox::Warning;
    case DialogType::Error:
      return QMessageBox::Critical;
    case DialogType::Information:
      return QMessageBox::Information;
    case DialogType::Confirmation:
      return QMessageBox::Question;
    case DialogType::Custom:
      break;
  }
  return QMessageBox::NoIcon;
}

// The role decides where the platform places a button, and a sole RejectRole button is what Esc
// presses. Retry and Ignore share the neutral ActionRole.
QMessageBox::ButtonRole roleFor(DialogButton button) {
  switch (button) {
    case DialogButton::Yes:
    case DialogButton::YesToAll:
    case DialogButton::All:
      return QMessageBox::YesRole;
    case DialogButton::No:
    case DialogButton::NoToAll:
      return QMessageBox::NoRole;
    case DialogButton::Ok:
      return QMessageBox::AcceptRole;
    case DialogButton::Cancel:
    case DialogButton::Abort:
      return QMessageBox::RejectRole;
    case DialogButton::Help:
      return QMessageBox::HelpRole;
    case DialogButton::Retry:
    case DialogButton::Ignore:
      break;
  }
  return QMessageBox::ActionRole;
}

}  // namespace

DialogButton QtPrompter::messageDialog(DialogType type, const QString& text,
                                       const std::vector<DialogButton>& buttons) {
  // parent_ is a QPointer and turns null when the widget is destroyed, so the box is then shown
  // without a parent.
  QMessageBox box(parent_);
  box.setIcon(iconFor(type));
  const QString caption = dialogCaption(type);
  box.setWindowTitle(caption.isEmpty() ? QApplication::applicationName() : caption);
  box.setText(text);
  std::vector<std::pair<QAbstractButton*, DialogButton>> pushed;
  for (DialogButton button : buttons) {
    QPushButton* push = box.addButton(dialogButtonText(button), roleFor(button));
    // The mnemonic mark is taken out for screen readers: "&Ja" is announced as "Ja".
    push->setAccessibleName(dialogButtonText(button).remove(QLatin1Char('&')));
    pushed.emplace_back(push, button);
  }
  // Enter answers with the first button given: "&Ja" for a question, "&Nein" before a loss.
  if (!pushed.empty()) box.setDefaultButton(static_cast<QPushButton*>(pushed.front().first));
  execModal(box);
  // The buttons are compared by pointer, since several can share a role, such as Yes and YesToAll.
  for (const auto& [push, button] : pushed) {
    if (push == box.clickedButton()) return button;
  }
  // No listed button was clicked. Cancel is the answer if it was offered, otherwise No, even when
  // No was not among the buttons: {Yes, Cancel} gives Cancel, {Yes, YesToAll} gives No.
  for (DialogButton button : buttons) {
    if (button == DialogButton::Cancel) return button;
  }
  return DialogButton::No;
}

void QtPrompter::showMessage(const QString& text) {
  QMessageBox box(parent_);
  box.setWindowTitle(QApplication::applicationName());
  box.setText(text);
  box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
  execModal(box);
}

std::optional<QString> QtPrompter::openFileName(const QString& caption, const QString& dir,
                                                const QString& filter) {
  const QString path = QFileDialog::getOpenFileName(parent_, caption, dir, filter);
  // QFileDialog reports a cancelled choice as an empty path; callers get nullopt instead.
  if (path.isEmpty()) return std::nullopt;
  return path;
}

std::optional<QString> QtPrompter::saveFileName(const QString& caption, const QString& dir,
                                                const QString& filter) {
  const QString path = QFileDialog::getSaveFileName(parent_, caption, dir, filter);
  if (path.isEmpty()) return std::nullopt;
  return path;
}

std::optional<QString> QtPrompter::directory(const QString& caption, const QString& dir) {
  const QString path = QFileDialog::getExistingDirectory(parent_, caption, dir);
  if (path.isEmpty()) return std::nullopt;
  return path;
}

bool QtPrompter::printDialog(QPrinter& printer) {
  // The dialog works on the caller's printer, so the accepted settings are already in it when this
  // returns true.
  QPrintDialog dialog(&printer, parent_);
  return execModal(dialog) == QDialog::Accepted;
}

}  // namespace util
