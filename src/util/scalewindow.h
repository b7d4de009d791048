#pragma once

class QWidget;

namespace util {

// Scales a window at its creation by the window scale factor of the primary screen and Skala:
// its font and its size grow by M / 100.
void scaleWindow(QWidget& window, int skala);

}  // namespace util
