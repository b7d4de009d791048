/*
 * Moves the line position and fits text into given widths for the statement forms. The helpers
 * measure in the font set at the time of the call, so callers must choose size and bold first.
 */
#include "core/statement/formlines.h"

#include "core/data/cp1252.h"
#include "core/print/rounding.h"

namespace statement::detail {

QString capitals(std::string_view bytes) { return data::fromCp1252(data::upperCp1252(bytes)); }

void advance(print::PageEngine& e, int lines) { e.linePos += lines * e.lineStep(); }

// Keeps the sign of the line step. Halves go to the even number: a step of 15 gives 8, a step of
// 13 gives 6.
int halfLine(print::PageEngine& e) { return print::roundHalfEven(e.lineStep() / 2.0); }

QString cut(print::PageEngine& e, QString text, int width) {
  while (!text.isEmpty() && e.textWidth(text) > width) text.chop(1);
  // Empty when not even one character fits, as with a negative width.
  return text;
}

int blank(print::PageEngine& e) { return e.textWidth(QStringLiteral(" ")); }

void drawAmount(print::PageEngine& e, int xRight, int leftLimit, const QString& amount) {
  print::Surface& surface = e.surface();
  const int size = surface.fontSize();
  // One point at a time: the largest type that keeps the amount clear of its neighbour.
  for (int smaller = size; smaller > 1 && e.textWidth(amount) > xRight - leftLimit;)
    surface.setFontSize(--smaller);
  e.textRight(xRight, e.linePos, amount);
  // Restored because line steps and later texts depend on the font size.
  surface.setFontSize(size);
}

void drawFormHead(print::PageEngine& e, const FormTitle& title, const QString& formNumber,
                  const QString& caption, int linesAfter) {
  e.setSize(12);
  e.setBold(true);
  e.text(e.xLeft, e.linePos,
         cut(e, QStringLiteral("Ort: ") + data::fromCp1252(title.place), e.xExpense - e.xLeft));
  advance(e, 1);
  // A long parish name stops short of the form number.
  const int room = e.xExpense - e.textWidth(formNumber + QStringLiteral("  ")) - e.xLeft;
  e.text(e.xLeft, e.linePos, cut(e, QStringLiteral("Pfarrei: ") + capitals(title.parish), room));
  e.textRight(e.xExpense, e.linePos, formNumber);
  advance(e, 2);
  e.surface().line(e.xLeft, e.linePos, e.xExpense, e.linePos);
  advance(e, 1);
  e.text(print::roundHalfEven((e.xExpense - e.textWidth(caption)) / 2.0), e.linePos, caption);
  // Set before the last advance, so linesAfter counts line steps of the 11 point font.
  e.setSize(11);
  e.setBold(false);
  advance(e, linesAfter);
}

}  // namespace statement::detail
