#pragma once

#include <QApplication>

namespace util {

// The program's application object. A failure that a handler lets through reaches the user in
// the standard German error box and the program goes on, instead of ending in the event loop.
class Application : public QApplication {
 public:
  Application(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
};

// Shows a failure that escaped a handler; also used where a handler catches to clean up first.
void reportUnhandled(const std::exception* failure);

}  // namespace util
