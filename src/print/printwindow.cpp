#include "print/printwindow.h"

#include <QPointer>

#include "print/fdrucken.h"
#include "util/modal.h"

namespace print {

TFDrucken& printWindow(QWidget* parent) {
  static QPointer<TFDrucken> window;
  if (!window) window = new TFDrucken(parent);
  return *window;
}

int showPrintWindow(QWidget* parent, const util::ProgramValues& values) {
  TFDrucken& window = printWindow(parent);
  window.setProgramValues(values);
  return util::execModal(window);
}

}  // namespace print
