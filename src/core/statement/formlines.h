#pragma once

// Drawing steps the statement forms share.

#include <QString>
#include <string_view>

#include "core/print/pageengine.h"
#include "core/statement/forms.h"

namespace statement::detail {

// Windows-1252 text in capitals as Windows writes them, for the page.
QString capitals(std::string_view bytes);

// Adds n line steps of the current font to the line position.
void advance(print::PageEngine& e, int lines);
// Half a line step, rounded.
int halfLine(print::PageEngine& e);
// Removes characters from the end while the text is wider than width.
QString cut(print::PageEngine& e, QString text, int width);

// Draws an amount right-aligned on xRight. An amount that would reach left of `leftLimit` (into
// the text or the amount before it) is set in smaller type until it fits; the font stays as it was.
void drawAmount(print::PageEngine& e, int xRight, int leftLimit, const QString& amount);

// The width of a blank in the current font: the gap kept between neighbouring texts.
int blank(print::PageEngine& e);

// The head of a numbered form at the current line: place and parish, the form number right-aligned,
// a rule and the centred title in 12 bold; then 11 regular and `linesAfter` line steps.
void drawFormHead(print::PageEngine& e, const FormTitle& title, const QString& formNumber,
                  const QString& caption, int linesAfter);

}  // namespace statement::detail
