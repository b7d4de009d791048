#pragma once

#include <QHash>
#include <QString>
#include <cstdint>
#include <functional>

#include "core/data/yeardata.h"
#include "core/print/printsettings.h"
#include "core/print/sums.h"
#include "core/print/surface.h"

namespace print {

// How the page engine frames a list's lines: the day journal repeats its title, column head and
// carry-over at every page break; the three grouped listings (and the accounts chosen for the cash
// status or by main group) repeat their head on every screen page; the plan and the forms of the
// annual statement draw their own pages. Which list is which: the table in menuchoice.h.
enum ListKind : int {
  kDayJournal,
  kAllMovements,
  kMainAndSubGroups,
  kMainGroupsOnly,
  kAnnualStatement,
  kAccountPlan,
};

// The menu's "Auswahl": none, "Textauswahl" or "Datumauswahl".
enum SelectionKind : int { kNoSelection, kTextSelection, kDateSelection };

// Where a list goes; cancelled after the print dialog was cancelled.
enum Output : int { kScreen, kPrinter, kCancelled };

// The paging state: drawing (or waiting at a full screen page), next page asked for, aborted
// (also at the end of a screen list), or printing. In this order: "aborted or printing" is
// `paging >= kAborted`.
enum Paging : int { kDrawing, kNextPage, kAborted, kPrinting };

// What the screen page waits for: the next page of a list, or the end of a list.
enum class WaitKind { NextPage, EndOfList };

// The page engine of the print window: one instance, its state shared by every list.
// Producers ask `ensureRoom` before each line, draw at `linePos` and add `lineStep`.
class PageEngine {
 public:
  PageEngine();

  // Menu and list state, set by applyChoice (menuchoice.h). `accountListing` for the lists of
  // chosen accounts (the cash status and the main-group listing); `inSections` while the journal
  // draws its sections after the total (no carry-over at page breaks then).
  ListKind listKind = kAllMovements;
  bool accountListing = false;
  SelectionKind selectionKind = kNoSelection;
  Output output = kScreen;
  Paging paging = kDrawing;
  bool inSections = false;

  // Page state: y of the next line; how far a line's rules lie above its top; the sheet being
  // printed; the font scale of the calibration; the width of one amount column; the columns.
  int linePos = 0;
  int ruleOffset = 0;
  int pageNumber = 1;
  double fontScale = 1.0;
  int amountWidth = 0;
  int xLeft = 0, xNumber = 0, xDate = 0, xCode = 0, xText = 0, xDifference = 0, xIncome = 0, xExpense = 0;
  SumPair totalSum, kindSum, mainGroupSum, subGroupSum, otherAssetsSum;
  QString carryOverLabel;

  PrintSettings settings;
  data::ListHeader header;

  // Runs the screen page's message loop until `paging` is no longer kDrawing; the button
  // handlers below end it. Without one, a screen list ends at its first full page.
  std::function<void(WaitKind)> wait;

  // Set-up of printed output and of the screen page (fonts, columns, sums, first line) on a
  // surface that stays valid until the list ends. On paper, margins that lie on no sheet or that
  // leave no room for the repeated page head and one line throw print::Error (BadMargins).
  void beginPrinter(Surface& surface);
  void beginScreen(Surface& surface);
  Surface& surface() const { return *surface_; }
  bool printing() const { return output == kPrinter; }

  // The line step of the current font: negative on paper, positive on the screen.
  int lineStep();
  // True when the caller may draw a line at `linePos`, after breaking the page if the line does
  // not fit; false once a screen list was aborted. A page that holds no line of the list yet is
  // never broken, nor is the page whose head a break is drawing.
  bool ensureRoom();
  // Whether `lines` line steps from `linePos` stay on this page: the page check would not break
  // before any of them.
  bool roomFor(int lines);
  // Breaks the page here: on paper with the page number; on the screen once the user asks for the
  // next page. False once the screen list was aborted.
  bool breakPage();
  // The forms' page check before a new part: on the screen the part begins a new screen page,
  // on paper the page simply continues (the ordinary page check).
  bool ensureRoomOnNewScreenPage();
  // Paper: ends the sheet, with its page number when `numbered`, and begins the next at the top
  // margin; the forms of one print job follow each other so.
  void newSheet(bool numbered);
  // An amount with thousands separators and two decimals; nothing for 0.
  QString amountText(int64_t cents) const;
  static QString repeated(QChar c, int n) { return QString(n, c); }
  // The vertical rules of the current line's cells, and the box around its two amounts.
  void drawCellRules();
  void drawSumBox();
  // The journal's column head, page title and carry-over line.
  void drawColumnHead();
  void drawJournalTitle();
  void drawCarryOver();
  // End of a screen list: wait for "ENDE DER LISTE" unless aborted.
  void finishScreenList();
  // End of a printed list: the last page number, then the document is closed.
  void endPrinted();
  void zeroSums();

  // Button handlers: "Weiterblättern", "Abbruch", "ENDE DER LISTE".
  void nextPage();
  void abortList();
  void endList();

  // Drawing helpers in the engine's coordinates and fonts. The font family is set here, not on
  // the surface: widths are remembered per family, size and weight.
  void setFontName(const QString& family);
  void setSize(int k);  // font size roundHalfEven(k × fontScale)
  void setBold(bool bold);
  int textWidth(const QString& text);
  void text(int x, int y, const QString& text);
  void textRight(int xRight, int y, const QString& text);  // right-aligned on xRight
  void drawPageNumber(int number);
  // Left edge of "(Dif.:" and its amount right-aligned on `xDifference`, at `linePos`.
  void drawDifference(int64_t cents);
  bool frameLinesOn() const { return settings.frameLines != "0"; }
  bool cellRules() const { return settings.frameLines == "1"; }

 private:
  void calibrate(int size, int letters, double target);
  void checkMargins();
  // Height that a printed page break repeats at the top of the next page (negative, as steps are).
  int pageHeadHeight();
  void breakPrinterPage();
  bool breakScreenPage();
  struct WidthKey {
    QString family;
    int size;
    bool bold;
    QString text;
    bool operator==(const WidthKey&) const = default;
    friend size_t qHash(const WidthKey& k, size_t seed = 0) {
      return qHashMulti(seed, k.text, k.size, k.bold, k.family);
    }
  };
  Surface* surface_ = nullptr;
  // Widths measured on surface_: every line measures the same heads, rules and amounts again.
  QHash<WidthKey, int> widths_;
  QString family_;
  bool freshPage_ = true;
  bool breakingPage_ = false;
};

}  // namespace print
