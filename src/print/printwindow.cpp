/*
 * Keeps one print window for reuse, creates it again only when none is alive, and hands it the
 * current program values before each modal showing.
 */
#include "print/printwindow.h"

#include <QPointer>

#include "print/fdrucken.h"
#include "util/modal.h"

namespace print {

TFDrucken& printWindow(QWidget* parent, int skala) {
  static QPointer<TFDrucken> window;
  if (!window) window = new TFDrucken(parent, skala);
  return *window;
}

int showPrintWindow(QWidget* parent, const util::ProgramValues& values) {
  TFDrucken& window = printWindow(parent, values.skala);
  window.setProgramValues(values);
  return util::execModal(window);
}

}  // namespace print
