#pragma once

#include <QPainter>
#include <QString>
#include <memory>

#include "gui/print/paintersurface.h"

class QPrinter;

namespace print {

// Paper output: tenths of a millimetre from the top-left corner of the printable area, y upward.
class PrinterSurface : public PainterSurface {
 public:
  // Measures on printer at once (job title, portrait); nothing is printed before begin().
  explicit PrinterSurface(QPrinter& printer);
  ~PrinterSurface() override;
  // Begins the document; false when the printer refuses.
  bool begin();

  void newPage() override;
  void clear() override {}
  int pageNumber() const override { return page_; }
  void finish() override;
  int screenWidth() const override { return 0; }
  int screenHeight() const override { return 0; }

  // A printer that writes a PDF file at path (A4, 5 mm margins), for tests and the tool.
  static std::unique_ptr<QPrinter> pdfPrinter(const QString& path);

 private:
  QPrinter& printer_;
  QPainter painter_;
  bool open_ = false;
  int page_ = 1;
};

}  // namespace print
