#pragma once

#include <QImage>
#include <QPainter>
#include <QWidget>

#include "gui/print/paintersurface.h"

namespace print {

// The screen page: an aqua drawing area in pixels, y downward.
class ScreenPage : public QWidget, public PainterSurface {
  Q_OBJECT
 public:
  explicit ScreenPage(QWidget* parent = nullptr);
  ~ScreenPage() override;

  // The screen size the columns and the page height follow; by default the widget's screen.
  void setScreenSize(QSize size) { screenSize_ = size; }

  // Starts drawing on a fresh page the size of the widget; end() stops and wipes it.
  void begin();
  void end();
  const QImage& image() const { return image_; }

  void newPage() override {}
  void clear() override;
  int pageNumber() const override { return 1; }
  void finish() override {}
  int screenWidth() const override;
  int screenHeight() const override;
  // From 1024 pixels on the list's fixed columns hold 8-point type (an em of 11 pixels at 96 dpi);
  // a narrower screen keeps the calibrated size.
  int smallestBodySize() const override { return screenWidth() >= kLegibleFromWidth ? kSmallestBodySize : 0; }
  static constexpr int kSmallestBodySize = 8;
  static constexpr int kLegibleFromWidth = 1024;
  void text(int x, int y, const QString& text) override;
  void line(int x1, int y1, int x2, int y2) override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QSize screenSize_;
  QImage image_;
  QPainter painter_;
};

}  // namespace print
