#pragma once

class QRect;
class QWidget;

namespace util {

// Scales a window at its creation by the window scale factor M of the primary screen and Skala:
// its text and controls grow by M / 100, the window as well up to the screen's available area.
// Only where its controls at that size would not fit on the screen at all is the text taken
// down, to the largest size at which they do; so every step of Skala shows, up to what the
// screen can hold.
void scaleWindow(QWidget& window, int scale);
void scaleWindow(QWidget& window, int scale, const QRect& screen, const QRect& available);

}  // namespace util
