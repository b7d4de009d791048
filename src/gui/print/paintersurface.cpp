#include "gui/print/paintersurface.h"

#include <QFontMetricsF>
#include <QPen>
#include <QTextLayout>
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
  // Shapes hold the font engine of the device they were shaped for.
  forgetShapes();
  if (!painter_) return;
  painter_->setRenderHint(QPainter::Antialiasing, true);
  painter_->setRenderHint(QPainter::TextAntialiasing, true);
  setPenWidth(pen_);
  applyFont();
}

void PainterSurface::applyFont() {
  currentShapes_ = nullptr;
  if (painter_) painter_->setFont(font_);
}

void PainterSurface::forgetShapes() {
  currentShapes_ = nullptr;
  shapes_.clear();
  shapedCount_ = 0;
}

PainterSurface::FontShapes& PainterSurface::currentShapes() {
  if (currentShapes_) return *currentShapes_;
  auto [it, added] = shapes_.try_emplace(font_.key());
  if (added) it->second.ascent = QFontMetricsF(font_, device()).ascent();
  currentShapes_ = &it->second;
  return it->second;
}

namespace {

// The glyphs drawText would draw for `text`, placed from a baseline origin; none where the
// result could differ from drawText: control characters, several runs (fallback fonts), or
// glyphs that do not map one to one onto characters (ligatures, which the PDF writer marks
// with the characters they stand for).
std::optional<QGlyphRun> shape(const QString& text, const QFont& font, QPaintDevice* device) {
  if (text.isEmpty()) return std::nullopt;
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    if (u < 0x20 || (u >= 0x7f && u < 0xa0) || c.isSurrogate()) return std::nullopt;
  }
  QTextLayout layout(text, font, device);
  QTextOption option;
  option.setWrapMode(QTextOption::NoWrap);
  layout.setTextOption(option);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  layout.endLayout();
  if (!line.isValid() || line.textLength() != text.size()) return std::nullopt;
  const QList<QGlyphRun> runs = layout.glyphRuns();
  if (runs.size() != 1) return std::nullopt;
  QGlyphRun run = runs.front();
  if (run.glyphIndexes().size() != text.size()) return std::nullopt;
  QList<QPointF> positions = run.positions();
  if (positions.size() != text.size()) return std::nullopt;
  const double baseline = positions.front().y();
  for (QPointF& p : positions) {
    if (p.y() != baseline) return std::nullopt;
    p.setY(0);
  }
  run.setPositions(positions);
  return run;
}

// Enough for a list's recurring texts; the amounts that never recur are what fill it.
constexpr int kShapesKept = 8192;

}  // namespace

const std::optional<QGlyphRun>& PainterSurface::shapedRun(FontShapes& shapes, const QString& text) {
  auto it = shapes.runs.constFind(text);
  if (it != shapes.runs.constEnd()) return *it;
  if (shapedCount_ >= kShapesKept) {
    for (auto& [key, font] : shapes_) font.runs.clear();
    shapedCount_ = 0;
  }
  ++shapedCount_;
  return *shapes.runs.insert(text, shape(text, font_, device()));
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
  FontShapes& shapes = currentShapes();
  const double top = (yUp_ ? -y : y) * scale_;
  const QPointF origin(x * scale_, top + shapes.ascent);
  const std::optional<QGlyphRun>& run = shapedRun(shapes, text);
  if (run)
    painter_->drawGlyphRun(origin, *run);
  else
    painter_->drawText(origin, text);
}

void PainterSurface::line(int x1, int y1, int x2, int y2) {
  if (!painter_) return;
  const double s = yUp_ ? -scale_ : scale_;
  painter_->drawLine(QPointF(x1 * scale_, y1 * s), QPointF(x2 * scale_, y2 * s));
}

}  // namespace print
