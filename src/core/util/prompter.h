#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "core/util/dialoglanguage.h"

class QPrinter;

namespace util {

// Every question, message box, file dialog and print dialog of the program goes through this
// interface, so that tests answer by script and never block.
class Prompter {
 public:
  virtual ~Prompter() = default;

  // The toolkit's message dialog with the captions and buttons of setDialogLanguage; returns the
  // button pressed (Cancel, or No when there is no Cancel, when the dialog is closed otherwise).
  virtual DialogButton messageDialog(DialogType type, const QString& text,
                                     const std::vector<DialogButton>& buttons) = 0;
  // A plain message under the application title with one OK button.
  virtual void showMessage(const QString& text) = 0;

  // File dialogs: the chosen path, or nullopt when cancelled.
  virtual std::optional<QString> openFileName(const QString& caption, const QString& dir,
                                              const QString& filter) = 0;
  virtual std::optional<QString> saveFileName(const QString& caption, const QString& dir,
                                              const QString& filter) = 0;
  virtual std::optional<QString> directory(const QString& caption, const QString& dir) = 0;
  // The print dialog on printer; true when confirmed.
  virtual bool printDialog(QPrinter& printer) = 0;

  // A yes/no question; true for yes.
  bool question(const QString& text, DialogType type = DialogType::Information) {
    return messageDialog(type, text, {DialogButton::Yes, DialogButton::No}) == DialogButton::Yes;
  }
  // A question before something is deleted or overwritten: "&Nein" is the default button, so
  // that Enter keeps the data. True for yes.
  bool confirmLoss(const QString& text, DialogType type = DialogType::Confirmation) {
    return messageDialog(type, text, {DialogButton::No, DialogButton::Yes}) == DialogButton::Yes;
  }
  // An error box with the failure's message.
  void showError(const QString& text) { messageDialog(DialogType::Error, text, {DialogButton::Ok}); }
};

// The one prompter of the program; the application installs the window prompter at start,
// tests a scripted one. Never null after setPrompter.
Prompter& prompter();
void setPrompter(Prompter* prompter);

}  // namespace util
