#pragma once

#include "util/programvalues.h"

class QWidget;

namespace print {

class TFDrucken;

// The print window of the program ("Dru&ckmenü", "&Anzeige-Druck" of the main window):
// created once with the main window as parent, shown modally for the open year.
TFDrucken& printWindow(QWidget* parent, int skala);
int showPrintWindow(QWidget* parent, const util::ProgramValues& values);

}  // namespace print
