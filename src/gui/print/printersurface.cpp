#include "gui/print/printersurface.h"

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>

namespace print {

PrinterSurface::PrinterSurface(QPrinter& printer)
    : PainterSurface(printer.resolution() / 254.0, true, 254.0), printer_(printer) {
  printer_.setDocName(QStringLiteral("Varevozeroduriv"));
  printer_.setPageOrientation(QPageLayout::Portrait);
  // Text is measured at the printer's resolution before the document begins, so the set-up can
  // refuse a list before a sheet is started.
  setMeasureDevice(&printer_);
}

bool PrinterSurface::begin() {
  if (!open_) open_ = painter_.begin(&printer_);
  if (open_) setPainter(&painter_);
  return open_;
}

PrinterSurface::~PrinterSurface() { finish(); }

void PrinterSurface::newPage() {
  if (!open_) return;
  printer_.newPage();
  ++page_;
  // The new sheet starts with the painter's state intact; nothing to restore.
}

void PrinterSurface::finish() {
  if (!open_) return;
  painter_.end();
  open_ = false;
  setPainter(nullptr);
}

std::unique_ptr<QPrinter> PrinterSurface::pdfPrinter(const QString& path) {
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  printer->setOutputFormat(QPrinter::PdfFormat);
  printer->setOutputFileName(path);
  printer->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(5, 5, 5, 5),
                                     QPageLayout::Millimeter));
  return printer;
}

}  // namespace print
