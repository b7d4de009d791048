/*
 * Delivers events inside a try block, so that an exception from a handler ends in an error box,
 * with a general text if it is no std::exception, and the event counts as not handled.
 */
#include "gui/utilities/application.h"

#include <exception>

#include "core/util/prompter.h"

namespace util {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

void reportUnhandled(const std::exception* failure) {
  const QString text = failure ? QString::fromUtf8(failure->what())
                               : QString::fromUtf8("Ein unerwarteter Fehler ist aufgetreten.");
  prompter().showError(text);
}

bool Application::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& failure) {
    reportUnhandled(&failure);
  } catch (...) {
    reportUnhandled(nullptr);
  }
  return false;
}

}  // namespace util
