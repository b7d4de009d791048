#include <QMainWindow>

#include "util/programinfo.h"

namespace app {

// Plain window until the journal window lands.
QMainWindow* createMainWindow() {
  auto* window = new QMainWindow;
  window->setWindowTitle(QString::fromUtf8(util::kMainCaption));
  window->resize(1000, 700);
  return window;
}

}  // namespace app
