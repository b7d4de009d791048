#include <QApplication>
#include <QMainWindow>

#include "util/programinfo.h"

namespace app {
QMainWindow* createMainWindow();
}

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QApplication::setApplicationName(QString::fromUtf8(util::kApplicationTitle));
  QMainWindow* window = app::createMainWindow();
  window->show();
  return QApplication::exec();
}
