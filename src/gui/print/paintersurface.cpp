#include "gui/print/paintersurface.h"

#include <QFontMetricsF>
#include <QPen>
#include <cmath>

#include "core/print/rounding.h"

namespace print {

void registerFontSubstitutes() {
  QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
  QFont::insertSubstitution(QStringLiteral("arial"), QStringLiteral("Liberation Sans"));
}

PainterSurface::PainterSurface(double scale, bool yUp, double unitsPerInch)
    : scale_(scale), yUp_(yUp), unitsPerInch_(unitsPerInch) {
  registerFontSubstitutes();
  font_.setFamily(QStringLiteral("Arial"));
  font_.setPointSize(size_);
  // Widths must add up as the engine measures them: no hinting of advances.
  font_.setHintingPreference(QFont::PreferNoHinting);
  font_.setKerning(false);
}

void PainterSurface::setPainter(QPainter* painter) {
  painter_ = painter;
  if (!painter_) return;
  painter_->setRenderHint(QPainter::Antialiasing, true);
  painter_->setRenderHint(QPainter::TextAntialiasing, true);
  setPenWidth(pen_);
  applyFont();
}

void PainterSurface::applyFont() {
  if (painter_) painter_->setFont(font_);
}

void PainterSurface::setFontName(const QString& family) {
  font_.setFamily(family);
  applyFont();
}

void PainterSurface::setFontSize(int points) {
  size_ = points > 0 ? points : 1;
  font_.setPointSize(size_);
  applyFont();
}

void PainterSurface::setBold(bool bold) {
  font_.setBold(bold);
  applyFont();
}

void PainterSurface::setPenWidth(int width) {
  pen_ = width;
  if (!painter_) return;
  QPen pen(Qt::black);
  pen.setWidthF(width * scale_);
  pen.setCapStyle(Qt::FlatCap);
  painter_->setPen(pen);
}

int PainterSurface::textWidth(const QString& text) {
  const QFontMetricsF metrics(font_, device());
  return roundHalfEven(metrics.horizontalAdvance(text) / scale_);
}

int PainterSurface::emHeight() { return roundHalfEven(size_ * unitsPerInch_ / 72.0); }

void PainterSurface::text(int x, int y, const QString& text) {
  if (!painter_) return;
  const QFontMetricsF metrics(font_, device());
  const double top = (yUp_ ? -y : y) * scale_;
  painter_->drawText(QPointF(x * scale_, top + metrics.ascent()), text);
}

void PainterSurface::line(int x1, int y1, int x2, int y2) {
  if (!painter_) return;
  const double s = yUp_ ? -scale_ : scale_;
  painter_->drawLine(QPointF(x1 * scale_, y1 * s), QPointF(x2 * scale_, y2 * s));
}

}  // namespace print
