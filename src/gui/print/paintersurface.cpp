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
  auto it = shapes_.find(font_.key());
  if (it == shapes_.end()) it = shapes_.try_emplace(font_.key(), QFontMetricsF(font_, device())).first;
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

// Characters whose glyphs are set one after the other, without regard to their neighbours.
const QString kFigureCharacters = QStringLiteral("0123456789.,-+:/ ");

// Every ordered pair of figure characters: a font that treats any pair specially (contextual
// forms, fractions) is found out before its figures are set glyph by glyph.
QString figurePairs() {
  QString pairs;
  for (const QChar a : kFigureCharacters)
    for (const QChar b : kFigureCharacters) pairs.append(a).append(b);
  return pairs;
}

// Enough for a list's recurring texts; the amounts that never recur are what fill it.
constexpr int kShapesKept = 8192;

}  // namespace

bool PainterSurface::figuresSetAlone(FontShapes& shapes) {
  if (!shapes.figuresChecked) {
    shapes.figuresChecked = true;
    // The last character only closes the advance of the one before it.
    const std::optional<QGlyphRun> alone = shape(kFigureCharacters + QLatin1Char('0'), font_, device());
    if (!alone) return false;
    const QList<QPointF> positions = alone->positions();
    const QList<quint32> glyphs = alone->glyphIndexes();
    for (qsizetype i = 0; i < kFigureCharacters.size(); ++i) {
      shapes.figureGlyphs.append(glyphs[i]);
      shapes.figureAdvances.append(positions[i + 1].x() - positions[i].x());
    }
    shapes.figures = *alone;
    const QString pairs = figurePairs();
    const std::optional<QGlyphRun> shaped = shape(pairs, font_, device());
    const std::optional<QGlyphRun> set = setFigures(shapes, pairs);
    if (!shaped || !set || shaped->glyphIndexes() != set->glyphIndexes() ||
        shaped->positions() != set->positions() || shaped->rawFont() != set->rawFont() ||
        figuresWidth(shapes, pairs) != shapes.metrics.horizontalAdvance(pairs))
      shapes.figures = QGlyphRun();
  }
  return !shapes.figures.isEmpty();
}

std::optional<double> PainterSurface::figuresWidth(FontShapes& shapes, const QString& text) {
  if (!figuresSetAlone(shapes) || text.isEmpty()) return std::nullopt;
  // Advances are whole 64ths of a pixel, so the sum is exact, as the text engine's own.
  double width = 0;
  for (const QChar c : text) {
    const qsizetype at = kFigureCharacters.indexOf(c);
    if (at < 0) return std::nullopt;
    width += shapes.figureAdvances[at];
  }
  return width;
}

std::optional<QGlyphRun> PainterSurface::setFigures(FontShapes& shapes, const QString& text) {
  if (!figuresSetAlone(shapes) || text.isEmpty()) return std::nullopt;
  QList<quint32> glyphs;
  QList<QPointF> positions;
  glyphs.reserve(text.size());
  positions.reserve(text.size());
  double x = 0;
  for (const QChar c : text) {
    const qsizetype at = kFigureCharacters.indexOf(c);
    if (at < 0) return std::nullopt;
    glyphs.append(shapes.figureGlyphs[at]);
    positions.append(QPointF(x, 0));
    x += shapes.figureAdvances[at];
  }
  QGlyphRun run = shapes.figures;
  run.setGlyphIndexes(glyphs);
  run.setPositions(positions);
  return run;
}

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
  FontShapes& shapes = currentShapes();
  const std::optional<double> figures = figuresWidth(shapes, text);
  return roundHalfEven((figures ? *figures : shapes.metrics.horizontalAdvance(text)) / scale_);
}

int PainterSurface::emHeight() { return roundHalfEven(size_ * unitsPerInch_ / 72.0); }

void PainterSurface::text(int x, int y, const QString& text) {
  if (!painter_) return;
  FontShapes& shapes = currentShapes();
  const double top = (yUp_ ? -y : y) * scale_;
  const QPointF origin(x * scale_, top + shapes.metrics.ascent());
  if (const std::optional<QGlyphRun> figures = setFigures(shapes, text)) {
    painter_->drawGlyphRun(origin, *figures);
    return;
  }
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
