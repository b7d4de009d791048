#pragma once

#include <QDialog>
#include <functional>

namespace util {

// Shows a dialog modally (QDialog::exec). A test installs a driver that runs once the dialog's
// own event loop is running, and so works the dialog without blocking.
int execModal(QDialog& dialog);

using ModalDriver = std::function<void(QDialog&)>;
// The driver is called for every dialog shown through execModal until it is replaced; an
// empty driver restores plain exec.
void setModalDriver(ModalDriver driver);

}  // namespace util
