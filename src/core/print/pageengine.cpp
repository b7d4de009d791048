/*
 * Lays out list lines on a Surface, either paper or screen. beginPrinter or beginScreen must run
 * first, as it sets the surface, font scale, columns and first line position that the drawing
 * methods read. Drawing code then asks ensureRoom, draws at linePos and advances by lineStep;
 * going down means smaller numbers on paper and larger ones on the screen, so each limit test
 * exists in two directions. A full paper page breaks at once, while a full screen page waits until
 * a button handler changes paging; after kAborted, ensureRoom and breakPage return false.
 */
#include "core/print/pageengine.h"

#include <cstdint>
#include <cstdlib>
#include <utility>

#include "core/data/amount.h"
#include "core/print/error.h"
#include "core/print/listlines.h"
#include "core/print/rounding.h"

namespace print {

namespace {

const QString kCarryOverLabel = QStringLiteral("ÜBERTRAG");
const QString kSumLabel = QStringLiteral("SUMME");

// Enough for the heads, labels and recurring amounts and texts of a list; when full, the
// widths are forgotten and measured anew.
constexpr qsizetype kRememberedWidths = 4096;

// Margins beyond ten metres lie on no sheet; keeping them there also keeps positions in range.
constexpr int64_t kFarthestMargin = 100000;

}  // namespace

PageEngine::PageEngine() : carryOverLabel(kCarryOverLabel) {}

void PageEngine::calibrate(int size, int letters, double target) {
  // The key of a remembered width does not name the surface, so widths from the previous list's
  // surface would otherwise be used here.
  widths_.clear();
  setFontName(QStringLiteral("Arial"));
  surface_->setBold(false);
  surface_->setFontSize(size);
  // A font number that is no positive count would divide by zero, a huge one would measure an
  // endless text; the default stands in.
  if (letters <= 0 || letters > kMaxFontLetters) letters = kDefaultFontLetters;
  const int w = surface_->textWidth(repeated(u'a', letters));
  // If 15 letters measure 720 on paper, the scale is 1440 / 720 = 2.0 and setSize(10) asks for
  // font size 20. A width of 0 would divide by zero, so the scale stays 1.0.
  fontScale = w > 0 ? target / w : 1.0;
  setSize(10);
}

void PageEngine::beginPrinter(Surface& surface) {
  surface_ = &surface;
  // Must precede lineStep, which takes its sign from printing().
  output = kPrinter;
  paging = kPrinting;
  surface.setPenWidth(2);
  calibrate(55, settings.printerFont, 1440.0);
  // Negative like the step: a step of -40 gives -4, so `linePos - ruleOffset` lies 4 units above
  // the line.
  ruleOffset = roundHalfEven(lineStep() / 10.0);
  amountWidth = textWidth(QStringLiteral("999.999.999.999"));
  xLeft = 111;
  xNumber = 200;
  xDate = 225;
  xCode = 460;
  xText = 730;
  xExpense = 1860;
  // The amount columns are right edges, stepped leftwards from 1860: an amountWidth of 250 puts
  // income at 1610 and the difference at 1360.
  xIncome = 1860 - amountWidth;
  xDifference = 1860 - 2 * amountWidth;
  if (listKind != kDayJournal) zeroSums();
  pageNumber = 1;
  linePos = settings.pageTop;
  checkMargins();
  freshPage_ = true;
  breakingPage_ = false;
}

// Needs the font, ruleOffset and listKind to be set already. With the default margins, a step of
// -40 and no repeated head, -150 - 40 = -190 is compared with -2700 + 4 = -2696; it is not below
// that, so the margins pass.
void PageEngine::checkMargins() {
  // Widened to 64 bits so that negating the smallest int or taking its absolute value cannot
  // overflow.
  const int64_t top = settings.pageTop;
  const int64_t bottom = settings.pageBottom;
  const auto fail = [&](const QString& what) {
    throw Error(ErrorCode::BadMargins,
                QStringLiteral("%1 (kolv.INI: [Drucker] Seite-oben=%2, Seite-unten=%3, [Font] Druckfont=%4). "
                               "Bitte stellen Sie die Seitenränder oder die Schrift neu ein.")
                    .arg(what)
                    .arg(-top)
                    .arg(-bottom)
                    .arg(settings.printerFont)
                    .toStdString());
  };
  if (std::abs(top) > kFarthestMargin || std::abs(bottom) > kFarthestMargin)
    fail(QStringLiteral("Die Seitenränder liegen außerhalb jeder Seite"));
  // Every page must hold what a page break repeats and one line of the list below it.
  if (top + pageHeadHeight() + lineStep() < bottom - ruleOffset)
    fail(QStringLiteral("Zwischen dem oberen und dem unteren Seitenrand ist kein Platz für eine Zeile"));
}

// Must match what breakPrinterPage draws on the new page: two steps at size 12 for the title, one
// at size 10 for the carry-over and one more for the column head if frame lines are on. Steps of
// -48 and -40 give -96 - 80 = -176. Leaves the font at size 10.
int PageEngine::pageHeadHeight() {
  if (listKind != kDayJournal) return 0;
  setSize(12);
  const int title = 2 * lineStep();
  setSize(10);
  return title + (frameLinesOn() ? 2 : 1) * lineStep();
}

void PageEngine::beginScreen(Surface& surface) {
  surface_ = &surface;
  output = kScreen;
  paging = kDrawing;
  surface.setPenWidth(1);
  const int sw = surface.screenWidth();
  calibrate(130, settings.screenFont, sw);
  // On a small screen the calibration alone gives type too small to read (7 points at 1024 pixels).
  if (const int least = surface.smallestBodySize(); least > 0 && roundHalfEven(10 * fontScale) < least) {
    fontScale = least / 10.0;
    setSize(10);
  }
  // Whole pixels leave no room for the paper's offset of a tenth of a line: shifted up by it, the
  // bottom rule of a cell falls on the baseline and cuts the figures. On the screen the rules
  // lie on the line boundaries, in the gap between one line's text and the next.
  ruleOffset = 0;
  linePos = 1;
  // Measured only after the font scale is final, because the amount columns are placed from this
  // width.
  amountWidth = textWidth(QStringLiteral("999.999.999.999.999"));
  // The left columns are given for a width of 800 and scaled: at 1600 pixels u is 2.0 and xDate is
  // 110.
  const double u = sw / 800.0;
  const int m = roundHalfEven(0.05 * sw);
  xLeft = roundHalfEven(1 * u);
  xNumber = roundHalfEven(35 * u);
  xDate = roundHalfEven(55 * u);
  xCode = roundHalfEven(140 * u);
  xText = roundHalfEven(230 * u);
  xDifference = sw - 2 * amountWidth - m;
  xIncome = sw - amountWidth - m;
  xExpense = sw - m;
  if (listKind != kDayJournal) zeroSums();
  freshPage_ = true;
  breakingPage_ = false;
}

void PageEngine::zeroSums() {
  totalSum.clear();
  kindSum.clear();
  mainGroupSum.clear();
  subGroupSum.clear();
  otherAssetsSum.clear();
}

int PageEngine::lineStep() {
  const double c = surface_->emHeight();
  return printing() ? roundHalfEven(-1.2 * c) : roundHalfEven(1.2 * c);
}

// The first call on a fresh page uses up freshPage_ and returns true unmeasured; the next call is
// the first to test the position. During a page break the flag is not touched.
bool PageEngine::ensureRoom() {
  if (!printing() && paging == kAborted) return false;
  // The head that a page break draws stands on the new page whatever room it takes, and a page
  // that holds no line of the list yet is never broken: breaking it would only repeat its head.
  if (breakingPage_ || std::exchange(freshPage_, false)) return true;
  if (printing()) {
    if (linePos < settings.pageBottom - ruleOffset) breakPrinterPage();
    return true;
  }
  const int h = surface_->screenHeight();
  // The lowest quarter stays free: at a height of 800 the last line may start at 600.
  if (linePos <= h - roundHalfEven(h / 4.0)) return true;
  return breakScreenPage();
}

bool PageEngine::roomFor(int lines) {
  const int last = linePos + (lines - 1) * lineStep();
  if (printing()) return last >= settings.pageBottom - ruleOffset;
  const int h = surface_->screenHeight();
  return last <= h - roundHalfEven(h / 4.0);
}

bool PageEngine::breakPage() {
  if (!printing() && paging == kAborted) return false;
  freshPage_ = false;
  if (!printing()) return breakScreenPage();
  breakPrinterPage();
  return true;
}

bool PageEngine::ensureRoomOnNewScreenPage() { return printing() ? ensureRoom() : breakPage(); }

void PageEngine::newSheet(bool numbered) {
  linePos = settings.pageTop;
  // Drawn before newPage, while the ending sheet is still the current one.
  if (numbered) drawPageNumber(surface_->pageNumber());
  ++pageNumber;
  surface_->newPage();
  freshPage_ = true;
}

void PageEngine::breakPrinterPage() {
  const bool journalPage = listKind == kDayJournal && !inSections;
  // Lets the ensureRoom call in drawColumnHead pass, so that drawing the head cannot start another
  // break.
  breakingPage_ = true;
  if (journalPage) {
    carryOverLabel = kSumLabel;
    drawSumBox();
    linePos -= ruleOffset;
    drawCarryOver();
    carryOverLabel = kCarryOverLabel;
  }
  linePos = settings.pageTop;
  drawPageNumber(pageNumber);
  ++pageNumber;
  surface_->newPage();
  if (journalPage) {
    drawJournalTitle();
    drawColumnHead();
    drawCarryOver();
  }
  breakingPage_ = false;
}

bool PageEngine::breakScreenPage() {
  const bool journalPage = listKind == kDayJournal && !inSections;
  if (journalPage) {
    carryOverLabel = kCarryOverLabel;
    drawSumBox();
    drawCarryOver();
    carryOverLabel = kSumLabel;
  }
  if (wait) wait(WaitKind::NextPage);
  // Still kDrawing means that no wait function is set or that it returned without a button press;
  // the list is then aborted.
  if (paging == kDrawing) abortList();
  if (paging == kAborted) return false;
  surface_->clear();
  linePos = 1;
  // Without this reset, the wait at the next full page would find kNextPage already set.
  paging = kDrawing;
  breakingPage_ = true;
  if (journalPage) {
    drawJournalTitle();
    drawColumnHead();
    carryOverLabel = kCarryOverLabel;
    drawCarryOver();
  }
  if (listKind == kAllMovements || listKind == kMainAndSubGroups || listKind == kMainGroupsOnly)
    drawListingHead(*this);
  breakingPage_ = false;
  return true;
}

QString PageEngine::amountText(int64_t cents) const {
  if (cents == 0) return {};
  return data::formatAmount(cents);
}

void PageEngine::drawCellRules() {
  if (!frameLinesOn()) return;
  const int top = linePos - ruleOffset;
  const int bottom = linePos + lineStep() - ruleOffset;
  // Left rule of the income column, placed by the width of its heading in capitals. drawSumBox
  // uses the same formula, and both must change together or the box no longer meets the rules
  // above it.
  const int e = xIncome - textWidth(QStringLiteral("EINNAHMEN")) - 10;
  for (int x : {xLeft, xDate - 10, xCode - 10, xText - 10, e, xIncome + 10, xExpense + 10})
    surface_->line(x, top, x, bottom);
}

void PageEngine::drawSumBox() {
  if (!frameLinesOn()) return;
  const int top = linePos - ruleOffset;
  const int bottom = linePos + lineStep() - ruleOffset;
  const int e = xIncome - textWidth(QStringLiteral("EINNAHMEN")) - 10;
  for (int x : {e, xIncome + 10, xExpense + 10}) surface_->line(x, top, x, bottom);
  surface_->line(e, top, xExpense + 10, top);
  surface_->line(e, bottom, xExpense + 10, bottom);
}

// With frame lines "0" nothing is drawn and linePos stays; a value other than "0" and "1" gives
// the headings without rules.
void PageEngine::drawColumnHead() {
  if (!frameLinesOn() || !ensureRoom()) return;
  text(xLeft, linePos, QStringLiteral("  Nr."));
  text(xDate, linePos, QStringLiteral("Datum"));
  text(xCode, linePos, QStringLiteral("Code  -  (Kassa)"));
  text(xText, linePos, QStringLiteral("Beschreibung"));
  textRight(xIncome, linePos, QStringLiteral("Einnahmen"));
  textRight(xExpense, linePos, QStringLiteral("Ausgaben"));
  // Comes before the rules, because drawCellRules measures text in the current weight.
  setBold(false);
  if (cellRules()) {
    drawCellRules();
    const int top = linePos - ruleOffset;
    const int bottom = linePos + lineStep() - ruleOffset;
    surface_->line(xLeft, top, xExpense + 10, top);
    surface_->line(xLeft, bottom, xExpense + 10, bottom);
  }
  linePos += lineStep();
}

void PageEngine::drawJournalTitle() {
  surface_->clear();
  setSize(12);
  setBold(true);
  text(xLeft, linePos,
       QStringLiteral("Journal der Pfarrei: ") + header.parish + QStringLiteral(", ") + header.place +
           QStringLiteral(" - Rechnungsjahr ") + header.yearText);
  // The step follows the current font, so it must be taken before the size goes back to 10.
  linePos += 2 * lineStep();
  setBold(false);
  setSize(10);
}

// Shows subGroupSum as it stands at this moment. A page break draws it from inside ensureRoom, so
// amounts added before that call would be counted on a page that does not show their line.
void PageEngine::drawCarryOver() {
  text(xText, linePos, carryOverLabel);
  drawDifference(subGroupSum.diff());
  textRight(xIncome, linePos, amountText(subGroupSum.income));
  textRight(xExpense, linePos, amountText(subGroupSum.expense));
  drawCellRules();
  linePos += lineStep();
}

void PageEngine::drawDifference(int64_t cents) {
  text(xDifference - amountWidth - textWidth(QStringLiteral("Dif.:")), linePos, QStringLiteral("(Dif.:"));
  // For 0 the amount is empty but the bracket is still drawn, giving "(Dif.:" and ")".
  textRight(xDifference, linePos, amountText(cents) + QStringLiteral(")"));
}

void PageEngine::finishScreenList() {
  if (printing() || paging >= kAborted) return;
  // The wait lasts only while paging is kDrawing, so a kNextPage left from before would end it at
  // once.
  paging = kDrawing;
  if (wait) wait(WaitKind::EndOfList);
  if (paging == kDrawing) endList();
}

void PageEngine::endPrinted() {
  drawPageNumber(surface_->pageNumber());
  surface_->finish();
}

void PageEngine::drawPageNumber(int number) {
  // A place on paper only: with the default bottom limit the number stands at -2750, below the
  // last line.
  text(950, settings.pageBottom - 50, QStringLiteral("- %1 -").arg(number));
}

void PageEngine::nextPage() { paging = kNextPage; }

void PageEngine::abortList() {
  linePos = 1;
  paging = kAborted;
}

void PageEngine::endList() { abortList(); }

void PageEngine::setSize(int k) { surface_->setFontSize(roundHalfEven(k * fontScale)); }

void PageEngine::setBold(bool bold) { surface_->setBold(bold); }

void PageEngine::setFontName(const QString& family) {
  family_ = family;
  surface_->setFontName(family);
}

int PageEngine::textWidth(const QString& text) {
  WidthKey key{family_, surface_->fontSize(), surface_->bold(), text};
  if (const auto known = widths_.constFind(key); known != widths_.cend()) return *known;
  if (widths_.size() >= kRememberedWidths) widths_.clear();
  const int width = surface_->textWidth(text);
  widths_.insert(std::move(key), width);
  return width;
}

void PageEngine::text(int x, int y, const QString& text) {
  if (!text.isEmpty()) surface_->text(x, y, text);
}

void PageEngine::textRight(int xRight, int y, const QString& text) {
  // The width is that of the current font, so size and weight must be set before the call.
  if (!text.isEmpty()) surface_->text(xRight - textWidth(text), y, text);
}

}  // namespace print
