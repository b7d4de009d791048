/*
 * Keeps the page as an off-screen image that is painted into between begin() and end() and copied
 * to the widget when it repaints. The inherited surface does the drawing with the painter that
 * begin() hands it; the overrides here add the repaint request.
 */
#include "gui/print/screenpage.h"

#include <QPaintEvent>
#include <QScreen>

namespace print {

namespace {
const QColor kAqua(0, 255, 255);
// The page is drawn at the resolution the engine's line step assumes, whatever the screen's.
constexpr double kDotsPerInch = 96.0;
}  // namespace

ScreenPage::ScreenPage(QWidget* parent) : QWidget(parent), PainterSurface(1.0, false, kDotsPerInch) {
  setObjectName(QStringLiteral("screenPage"));
  setAutoFillBackground(false);
  // This promises Qt that paintEvent() covers every exposed pixel, which its fill does.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::StrongFocus);
}

ScreenPage::~ScreenPage() { end(); }

int ScreenPage::screenWidth() const {
  if (screenSize_.isValid()) return screenSize_.width();
  return screen() ? screen()->geometry().width() : width();
}

int ScreenPage::screenHeight() const {
  if (screenSize_.isValid()) return screenSize_.height();
  return screen() ? screen()->geometry().height() : height();
}

void ScreenPage::begin() {
  end();
  // An image without width or height is null and cannot be painted on, so an empty widget still
  // gets one pixel.
  image_ = QImage(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
  // QImage counts per metre: 96 / 0.0254 rounds to 3780.
  image_.setDotsPerMeterX(qRound(kDotsPerInch / 0.0254));
  image_.setDotsPerMeterY(qRound(kDotsPerInch / 0.0254));
  image_.fill(kAqua);
  painter_.begin(&image_);
  setPainter(&painter_);
  // Rules one pixel wide and sharp, as a list box draws them; texts stay smooth.
  painter_.setRenderHint(QPainter::Antialiasing, false);
  update();
}

void ScreenPage::end() {
  // The painter must finish before its image is replaced below.
  if (painter_.isActive()) painter_.end();
  setPainter(nullptr);
  image_ = QImage();
  update();
}

void ScreenPage::clear() {
  if (!painter_.isActive()) return;
  painter_.fillRect(image_.rect(), kAqua);
  update();
}

void ScreenPage::text(int x, int y, const QString& text) {
  PainterSurface::text(x, y, text);
  update();
}

void ScreenPage::line(int x1, int y1, int x2, int y2) {
  PainterSurface::line(x1, y1, x2, y2);
  update();
}

void ScreenPage::paintEvent(QPaintEvent* event) {
  QPainter p(this);
  // The image keeps its size from begin(), so a widget enlarged since then needs the rest filled.
  p.fillRect(event->rect(), kAqua);
  if (!image_.isNull()) p.drawImage(0, 0, image_);
}

}  // namespace print
