#pragma once

#include <QString>
#include <QStringList>
#include <deque>
#include <functional>

#include "core/util/prompter.h"

namespace util {

// Answers from a script, for tests: each dialog takes the next answer. A message dialog is
// answered by a button text as shown ("&Ja", "&Nein"), a file dialog by a path ("" cancels),
// the print dialog by "OK" (anything else cancels); a plain message takes no answer.
// A dialog without a scripted answer is declined and counted in unanswered().
class ScriptedPrompter : public Prompter {
 public:
  struct Shown {
    QString kind;  // "dialog", "message", "open", "save", "directory", "print"
    QString caption;
    QString text;
    QStringList buttons;
    QString answer;
  };

  ScriptedPrompter& answer(const QString& text) {
    answers_.push_back(text);
    return *this;
  }
  // Answers computed from what is shown, consulted when the script is empty.
  void setResponder(std::function<QString(const Shown&)> responder) { responder_ = std::move(responder); }

  const std::vector<Shown>& shown() const { return shown_; }
  QStringList texts() const;
  int unanswered() const { return unanswered_; }
  size_t pending() const { return answers_.size(); }
  void clear() {
    shown_.clear();
    answers_.clear();
    unanswered_ = 0;
  }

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
  std::optional<QString> next(Shown& shown);
  std::optional<QString> fileAnswer(const QString& kind, const QString& caption);

  std::deque<QString> answers_;
  std::function<QString(const Shown&)> responder_;
  std::vector<Shown> shown_;
  int unanswered_ = 0;
};

}  // namespace util
