#include "gui/utilities/scalewindow.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "core/util/windowscale.h"

namespace util {

void scaleWindow(QWidget& window, int skala) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  scaleWindow(window, skala, screen->geometry(), screen->availableGeometry());
}

void scaleWindow(QWidget& window, int skala, const QRect& screen, const QRect& available) {
  // A frame around the window takes some room too.
  const int m = fittedScale(windowScale(screen.height(), skala), window.width(), window.height(),
                            available.width() - 16, available.height() - 40);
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
