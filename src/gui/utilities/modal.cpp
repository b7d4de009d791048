#include "gui/utilities/modal.h"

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
  return dialog.exec();
}

void setModalDriver(ModalDriver newDriver) { driver() = std::move(newDriver); }

}  // namespace util
