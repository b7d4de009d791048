/*
 * Stands in for real dialogs by taking answers from a queue and recording what would have been
 * shown. The dialog methods fill a Shown, pass it to next for an answer and append it to the
 * record; showMessage only records. next takes the queue first and asks the responder only when
 * that is empty. Each method then turns the answer text into its own result, and a missing answer
 * becomes a refusal.
 */
#include "core/util/scriptedprompter.h"

namespace util {

QStringList ScriptedPrompter::texts() const {
  QStringList result;
  for (const Shown& shown : shown_) result << shown.text;
  return result;
}

std::optional<QString> ScriptedPrompter::next(Shown& shown) {
  std::optional<QString> answer;
  if (!answers_.empty()) {
    answer = answers_.front();
    answers_.pop_front();
  } else if (responder_) {
    // The responder always yields a string, so even an empty one counts as an answer and leaves
    // unanswered_ alone.
    answer = responder_(shown);
  }
  if (!answer) ++unanswered_;
  shown.answer = answer.value_or(QString());
  return answer;
}

DialogButton ScriptedPrompter::messageDialog(DialogType type, const QString& text,
                                             const std::vector<DialogButton>& buttons) {
  Shown shown{"dialog", dialogCaption(type), text, {}, {}};
  for (DialogButton button : buttons) shown.buttons << dialogButtonText(button);
  // The record is appended after next, which fills in the answer; a responder that looks at
  // shown() does not yet find this dialog there.
  const std::optional<QString> answer = next(shown);
  shown_.push_back(shown);
  for (DialogButton button : buttons) {
    // Compares with the text in the current language, ampersand included: in German "Abbrechen" is
    // Cancel, but "&Abbrechen" is Abort.
    if (answer && dialogButtonText(button) == *answer) return button;
  }
  if (answer) ++unanswered_;  // an answer that names no button of this dialog
  for (DialogButton button : buttons) {
    if (button == DialogButton::Cancel) return button;
  }
  // No is returned even when the dialog does not offer it, as with a box that has only an OK
  // button.
  return DialogButton::No;
}

void ScriptedPrompter::showMessage(const QString& text) {
  shown_.push_back(Shown{"message", {}, text, {QStringLiteral("OK")}, {}});
}

std::optional<QString> ScriptedPrompter::fileAnswer(const QString& kind, const QString& caption) {
  Shown shown{kind, caption, {}, {}, {}};
  std::optional<QString> answer = next(shown);
  shown_.push_back(shown);
  // An empty path cancels like a missing answer, but only the missing one was counted by next.
  if (!answer || answer->isEmpty()) return std::nullopt;
  return answer;
}

std::optional<QString> ScriptedPrompter::openFileName(const QString& caption, const QString&,
                                                      const QString&) {
  return fileAnswer(QStringLiteral("open"), caption);
}

std::optional<QString> ScriptedPrompter::saveFileName(const QString& caption, const QString&,
                                                      const QString&) {
  return fileAnswer(QStringLiteral("save"), caption);
}

std::optional<QString> ScriptedPrompter::directory(const QString& caption, const QString&) {
  return fileAnswer(QStringLiteral("directory"), caption);
}

bool ScriptedPrompter::printDialog(QPrinter&) {
  Shown shown{"print", {}, {}, {}, {}};
  const std::optional<QString> answer = next(shown);
  shown_.push_back(shown);
  return answer && *answer == QStringLiteral("OK");
}

}  // namespace util
