#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QPainter>
#include <optional>
#include <unordered_map>

#include "core/print/surface.h"

namespace print {

// Draws on a QPainter. Engine units are multiplied by `scale` to give device pixels; on paper
// the engine's y grows upward, so it is negated.
class PainterSurface : public Surface {
 public:
  // unitsPerInch: 254 on paper (tenths of a millimetre), the screen's dots per inch on screen.
  PainterSurface(double scale, bool yUp, double unitsPerInch);

  void setFontName(const QString& family) override;
  void setFontSize(int points) override;
  void setBold(bool bold) override;
  int fontSize() const override { return size_; }
  bool bold() const override { return font_.bold(); }
  void setPenWidth(int width) override;
  int textWidth(const QString& text) override;
  int emHeight() override;
  void text(int x, int y, const QString& text) override;
  void line(int x1, int y1, int x2, int y2) override;

 protected:
  // The painter in use; subclasses set it when their device is ready.
  void setPainter(QPainter* painter);
  QPainter* painter() const { return painter_; }
  // The device whose resolution text is measured at while no painter is active.
  void setMeasureDevice(QPaintDevice* device) { measureDevice_ = device; }
  QPaintDevice* device() const { return painter_ ? painter_->device() : measureDevice_; }
  void applyFont();

 private:
  // Lists draw the same codes, dates, heads and texts again and again; their shaped glyphs are
  // kept per font as set, so each is shaped once. No run: drawn through drawText instead.
  struct FontShapes {
    explicit FontShapes(const QFontMetricsF& m) : metrics(m) {}
    // Built once per font: at a printer's resolution each new one resolves the font anew.
    QFontMetricsF metrics;
    QHash<QString, std::optional<QGlyphRun>> runs;
    // Numbers, amounts and dates rarely recur whole; their characters shape alone, each to one
    // glyph of a fixed advance, so they are set from these glyphs. Empty run: not for this font.
    bool figuresChecked = false;
    QGlyphRun figures;
    QList<quint32> figureGlyphs;  // by position in the set of figure characters
    QList<double> figureAdvances;
  };
  // The run of a text made of figure characters only, set glyph by glyph; none otherwise.
  std::optional<QGlyphRun> setFigures(FontShapes& shapes, const QString& text);
  // Its width in device pixels, the sum of those glyphs' advances; none if not all figures.
  std::optional<double> figuresWidth(FontShapes& shapes, const QString& text);
  // Whether this font sets figures one by one; learns their glyphs and advances once.
  bool figuresSetAlone(FontShapes& shapes);
  FontShapes& currentShapes();
  const std::optional<QGlyphRun>& shapedRun(FontShapes& shapes, const QString& text);
  void forgetShapes();

  double scale_;
  bool yUp_;
  double unitsPerInch_;
  QFont font_;
  int size_ = 10;
  int pen_ = 1;
  QPainter* painter_ = nullptr;
  QPaintDevice* measureDevice_ = nullptr;
  std::unordered_map<QString, FontShapes> shapes_;  // by QFont::key(); nodes stay put
  FontShapes* currentShapes_ = nullptr;
  int shapedCount_ = 0;
};

// The print font "Arial" is served by the metric-compatible Liberation Sans.
void registerFontSubstitutes();

}  // namespace print
