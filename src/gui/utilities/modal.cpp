#include "gui/utilities/modal.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>

namespace util {

namespace {
ModalDriver& driver() {
  static ModalDriver current;
  return current;
}
}  // namespace

int execModal(QDialog& dialog) {
  if (driver()) {
    QPointer<QDialog> guard(&dialog);
    ModalDriver run = driver();
    QTimer::singleShot(0, &dialog, [guard, run] {
      if (guard && guard->isVisible()) run(*guard);
    });
  }
  QPointer<QWidget> owner = dialog.parentWidget() ? dialog.parentWidget()->window() : nullptr;
  const int result = dialog.exec();
  // The keys go back to the window the dialog belongs to, unless another window took them.
  if (owner && owner->isVisible() && !QApplication::activeWindow()) {
    owner->activateWindow();
    QApplication::setActiveWindow(owner);
  }
  return result;
}

void setModalDriver(ModalDriver newDriver) { driver() = std::move(newDriver); }

}  // namespace util
