#pragma once

class QRect;
class QWidget;

namespace util {

// Scales a window at its creation by the window scale factor of the primary screen and Skala:
// its font and its size grow by M / 100.
// The factor is capped so that the window fits the screen's available area.
void scaleWindow(QWidget& window, int skala);
void scaleWindow(QWidget& window, int skala, const QRect& screen, const QRect& available);

}  // namespace util
