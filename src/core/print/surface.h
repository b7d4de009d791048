#pragma once

#include <QString>

namespace print {

// The drawing calls the lists need, on paper or on the screen page. Coordinates are those of
// the engine: on paper tenths of a millimetre with y growing upward from the top of the
// printable area (so y is negative on the page); on the screen pixels with y growing downward.
// A text is placed with the top-left corner of its cell at (x, y).
class Surface {
 public:
  virtual ~Surface() = default;

  virtual void setFontName(const QString& family) = 0;
  virtual void setFontSize(int points) = 0;
  virtual void setBold(bool bold) = 0;
  virtual int fontSize() const = 0;
  virtual bool bold() const = 0;
  virtual void setPenWidth(int width) = 0;

  // Width of text in the current font, in surface units.
  virtual int textWidth(const QString& text) = 0;
  // Em height of the current font, in surface units (always positive).
  virtual int emHeight() = 0;

  virtual void text(int x, int y, const QString& text) = 0;
  virtual void line(int x1, int y1, int x2, int y2) = 0;

  // Paper: ends the sheet and begins the next. Screen: never called.
  virtual void newPage() = 0;
  // Screen: wipes the page. Paper: nothing.
  virtual void clear() = 0;
  // Paper: number of the sheet being drawn, from 1.
  virtual int pageNumber() const = 0;
  // Paper: ends the document. Screen: nothing.
  virtual void finish() = 0;

  // Screen size in pixels (the screen page's columns and page height follow it); 0 on paper.
  virtual int screenWidth() const = 0;
  virtual int screenHeight() const = 0;
  // The smallest point size of a list's body text this surface shows legibly; 0 sets no floor.
  virtual int smallestBodySize() const { return 0; }
};

}  // namespace print
