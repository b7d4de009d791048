#pragma once

#include <QPointer>
#include <QWidget>

#include "core/util/prompter.h"

namespace util {

// The prompter of the running program: Qt's message boxes and dialogs.
class QtPrompter : public Prompter {
 public:
  // Dialogs are owned by parent's window (may be null).
  void setParent(QWidget* parent) { parent_ = parent; }

  DialogButton messageDialog(DialogType type, const QString& text,
                             const std::vector<DialogButton>& buttons) override;
  void showMessage(const QString& text) override;
  std::optional<QString> openFileName(const QString& caption, const QString& dir,
                                      const QString& filter) override;
  std::optional<QString> saveFileName(const QString& caption, const QString& dir,
                                      const QString& filter) override;
  std::optional<QString> directory(const QString& caption, const QString& dir) override;
  bool printDialog(QPrinter& printer) override;

 private:
  QPointer<QWidget> parent_;
};

}  // namespace util
