/*
 * Enlarges or shrinks a window by changing its font, measuring whether its layout still fits the
 * screen, and then resizing it. The window must already hold its controls and its design size,
 * because both are measured here.
 */
#include "gui/utilities/scalewindow.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLayout>
#include <QScreen>
#include <QWidget>
#include <algorithm>

#include "core/util/windowscale.h"

namespace util {

void scaleWindow(QWidget& window, int scale) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  scaleWindow(window, scale, screen->geometry(), screen->availableGeometry());
}

void scaleWindow(QWidget& window, int scale, const QRect& screen, const QRect& available) {
  const int wanted = windowScale(screen.height(), scale);
  if (wanted == 100 || wanted <= 0) return;
  // A frame around the window takes some room too.
  const QSize room(available.width() - 16, available.height() - 40);
  // Size and font are kept before the first trial, so each trial starts from the design values and
  // scales do not multiply.
  const QSize designed = window.size();
  const QFont base = window.font();
  const auto setScale = [&](int m) {
    QFont font = base;
    if (font.pointSize() > 0)
      font.setPointSize(std::max(1, scaled(base.pointSize(), m)));
    else if (font.pixelSize() > 0)
      font.setPixelSize(std::max(1, scaled(base.pixelSize(), m)));
    window.setFont(font);
  };
  // The layout must be activated after the font change, or the minimum size would still be that of
  // the previous trial.
  const auto fits = [&](int m) {
    setScale(m);
    if (QLayout* layout = window.layout()) layout->activate();
    const QSize least = window.minimumSizeHint();
    return !least.isValid() || (least.width() <= room.width() && least.height() <= room.height());
  };
  const int m = largestFittingScale(wanted, std::min(wanted, 100), fits);
  // The last trial need not be the chosen scale, so its font is set again.
  setScale(m);
  // Rows set in pixels for the design font grow by what the text grows; their padding stays.
  const int taller = QFontMetrics(window.font()).height() - QFontMetrics(base).height();
  // If the text grows from 16 to 24 pixels, a 20 pixel row becomes 28.
  for (QHeaderView* rows : window.findChildren<QHeaderView*>())
    if (rows->orientation() == Qt::Vertical)
      rows->setDefaultSectionSize(std::max(1, rows->defaultSectionSize() + taller));
  if (QLayout* layout = window.layout()) layout->activate();
  QSize size(std::min(scaled(designed.width(), m), room.width()), std::min(scaled(designed.height(), m), room.height()));
  const QSize least = window.minimumSizeHint();
  // The minimum size wins over the screen limit.
  if (least.isValid()) size = size.expandedTo(least);
  window.resize(size);
}

}  // namespace util
