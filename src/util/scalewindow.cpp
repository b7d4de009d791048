/*
 * Enlarges or shrinks a window's font and size by one percentage derived from the primary screen's
 * height and Skala. Without a screen, or with a factor of 100, zero or less, the window stays as
 * it was built.
 */
#include "util/scalewindow.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "util/windowscale.h"

namespace util {

void scaleWindow(QWidget& window, int skala) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  const int m = windowScale(screen->geometry().height(), skala);
  if (m == 100 || m <= 0) return;
  QFont font = window.font();
  if (font.pointSize() > 0)
    font.setPointSize(std::max(1, scaled(font.pointSize(), m)));
  else if (font.pixelSize() > 0)
    font.setPixelSize(std::max(1, scaled(font.pixelSize(), m)));
  window.setFont(font);
  window.resize(scaled(window.width(), m), scaled(window.height(), m));
}

}  // namespace util
