#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "core/print/surface.h"

namespace print {

// Keeps every drawing call, page by page, so that tests can read what a list drew.
// Widths come from a fixed table of character widths, so results do not depend on fonts.
class Recorder : public Surface {
 public:
  struct Op {
    enum class Kind { Text, Line } kind = Kind::Text;
    int x = 0, y = 0, x2 = 0, y2 = 0;
    QString text;
    QString font;
    int size = 0;
    bool bold = false;
    int pen = 1;
  };
  struct Page {
    std::vector<Op> ops;
    std::vector<const Op*> texts() const;
    std::vector<const Op*> lines() const;
    // The texts of the page as rows, top to bottom, each row's texts left to right joined by " | ".
    QStringList rows() const;
    bool printer = true;
  };

  // Paper: tenths of a millimetre, 254 units per inch. Screen: pixels at 96 per inch.
  static Recorder printer();
  static Recorder screen(int width, int height);

  const std::vector<Page>& pages() const { return pages_; }
  // All rows of all pages, pages separated by a row "=== page N".
  QStringList dump() const;
  bool finished() const { return finished_; }

  void setFontName(const QString& family) override { font_ = family; }
  void setFontSize(int points) override { size_ = points; }
  void setBold(bool bold) override { bold_ = bold; }
  int fontSize() const override { return size_; }
  bool bold() const override { return bold_; }
  void setPenWidth(int width) override { pen_ = width; }
  int textWidth(const QString& text) override;
  int emHeight() override;
  void text(int x, int y, const QString& text) override;
  void line(int x1, int y1, int x2, int y2) override;
  void newPage() override;
  void clear() override;
  int pageNumber() const override { return static_cast<int>(pages_.size()); }
  void finish() override { finished_ = true; }
  int screenWidth() const override { return width_; }
  int screenHeight() const override { return height_; }

 private:
  Recorder(bool printer, int unitsPerInch, int width, int height);

  bool printer_ = true;
  int unitsPerInch_ = 254;
  int width_ = 0, height_ = 0;
  QString font_;
  int size_ = 10;
  bool bold_ = false;
  int pen_ = 1;
  bool finished_ = false;
  std::vector<Page> pages_;
};

}  // namespace print
