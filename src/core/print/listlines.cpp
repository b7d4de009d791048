/*
 * Draws the single lines from which the lists are built: heads, entry rows, carry-overs and sums.
 * The line functions ask ensureRoom before anything else, draw at linePos and then move it on, so
 * callers can stack lines without tracking positions. The sums are only read here; adding to them
 * and clearing them stays with the listing that calls. Heads end in size 10 without bold, ready
 * for the rows that follow.
 */
#include "core/print/listlines.h"

#include "core/data/accountcode.h"
#include "core/data/amount.h"
#include "core/data/cp1252.h"
#include "core/data/datetext.h"
#include "core/print/rounding.h"

namespace print {

namespace {

// Removes characters from the end while the text is wider than width.
QString cut(PageEngine& e, QString text, int width) {
  while (!text.isEmpty() && e.textWidth(text) > width) text.chop(1);
  return text;
}

// Shared by both entry rows; exchanged swaps the positions of the two amounts and nothing else.
// Income of 250 stands at xIncome in a normal row and at xExpense in an exchanged one.
void row(PageEngine& e, const data::JournalEntry& entry, bool exchanged) {
  if (!e.ensureRoom()) return;
  const int y = e.linePos;
  e.textRight(e.xNumber, y, data::numberLocale().toString(static_cast<qlonglong>(entry.nummer)));
  e.text(e.xDate, y, data::formatDate(entry.datum));
  e.text(e.xCode, y,
         data::fromCp1252(data::editText(entry.cod)) + QStringLiteral(" - (") +
             data::fromCp1252(data::editText(entry.codd)) + QStringLiteral(")"));
  QString text = data::fromCp1252(entry.text) + QStringLiteral(" ");
  // Added before the cut, so a long text loses its end rather than the opening mark.
  if (entry.eroeffnung == 1) text.prepend(QStringLiteral("(Eröffnung) - "));
  e.text(e.xText, y, cut(e, text, e.xDifference - e.xText));
  e.textRight(exchanged ? e.xExpense : e.xIncome, y, e.amountText(entry.einnahme));
  e.textRight(exchanged ? e.xIncome : e.xExpense, y, e.amountText(entry.ausgabe));
  if (e.cellRules()) e.drawCellRules();
  e.linePos += e.lineStep();
}

// Writes on the current line without moving linePos, so a label or box can share the line.
void amounts(PageEngine& e, const SumPair& sums) {
  e.textRight(e.xIncome, e.linePos, e.amountText(sums.income));
  e.textRight(e.xExpense, e.linePos, e.amountText(sums.expense));
}

}  // namespace

void drawListingHead(PageEngine& e) {
  if (!e.ensureRoom()) return;
  e.setFontName(QStringLiteral("arial"));
  e.setSize(13);
  e.setBold(true);
  e.linePos += roundHalfEven(e.lineStep() / 2.0);
  e.text(e.xLeft, e.linePos, e.header.titleLine);
  // Measured while size 13 is in force; after the change to 7 the width would be too small and the
  // date would run into the title.
  const int titleWidth = e.textWidth(e.header.titleLine);
  e.setSize(7);
  const QDateTime& at = e.header.printedAt;
  e.text(e.xLeft + titleWidth, e.linePos + roundHalfEven(e.lineStep() / 3.0),
         QStringLiteral("    (Datum des Ausdrucks: ") + at.toString(QStringLiteral("dd.MM.yyyy")) +
             QStringLiteral(" - ") + at.toString(QStringLiteral("HH:mm:ss")) + QStringLiteral(")"));
  e.setSize(13);
  e.linePos += 2 * e.lineStep();
  e.setBold(false);
  e.setSize(10);
}

void drawMainGroupHead(PageEngine& e, const data::PlanLookup& plan, std::string_view code) {
  if (!e.ensureRoom()) return;
  e.setSize(12);
  e.setBold(true);
  e.linePos += roundHalfEven(e.lineStep() / 2.0);
  // Blanks are left out for display, " E01" becoming "E01", while the plan lookup below gets the
  // code unchanged.
  std::string plain;
  for (char c : code)
    if (c != ' ') plain += c;
  e.text(e.xLeft, e.linePos,
         QStringLiteral("(") + data::fromCp1252(plain) + QStringLiteral(") - Hauptgruppe: ") +
             data::fromCp1252(plan.mainGroupText(code)));
  e.linePos += e.lineStep();
  e.setBold(false);
  e.setSize(10);
}

namespace {

// Takes the name ready made, because its callers get it differently: the sub-group head looks it
// up with accountText, the account head is handed the linked text.
void subGroupHead(PageEngine& e, std::string_view code, const std::string& name) {
  if (!e.ensureRoom()) return;
  e.setSize(11);
  e.setBold(true);
  e.linePos += roundHalfEven(e.lineStep() / 2.0);
  e.text(e.xLeft, e.linePos,
         QStringLiteral("(") + data::fromCp1252(data::editText(code)) + QStringLiteral(") - Untergruppe: ") +
             data::fromCp1252(name));
  e.linePos += e.lineStep();
  e.setSize(10);
  // Drawn after the return to size 10 but while bold is still on.
  if (e.listKind == kAllMovements || e.listKind == kAnnualStatement) e.drawColumnHead();
  e.setBold(false);
}

}  // namespace

void drawSubGroupHead(PageEngine& e, const data::PlanLookup& plan, std::string_view code) {
  subGroupHead(e, code, plan.accountText(code));
}

void drawAccountHead(PageEngine& e, std::string_view groupCode, const std::string& linkedText) {
  subGroupHead(e, groupCode, linkedText);
}

void drawSubGroupSum(PageEngine& e) {
  if (!e.ensureRoom()) return;
  if (e.listKind == kAllMovements) {
    const int y = e.linePos - e.ruleOffset;
    e.surface().line(e.xLeft, y, e.xExpense + 10, y);
  }
  e.setBold(true);
  e.text(e.xLeft, e.linePos, QStringLiteral("Summe: U-Gruppe:"));
  // The difference appears only when accountListing is 1; drawTotalLine shows its own without this
  // test.
  if (e.accountListing == 1) e.drawDifference(e.subGroupSum.diff());
  amounts(e, e.subGroupSum);
  e.setBold(false);
  e.drawSumBox();
  e.linePos += e.lineStep();
}

void drawMainGroupSum(PageEngine& e, const QString& mainText) {
  if (!e.ensureRoom()) return;
  e.setBold(true);
  e.text(e.xLeft, e.linePos,
         cut(e, QStringLiteral("Summe: H-Gruppe: ") + mainText + QStringLiteral(" "), e.xDifference));
  e.textRight(e.xIncome, e.linePos, e.amountText(e.mainGroupSum.income));
  e.textRight(e.xExpense, e.linePos, e.amountText(e.mainGroupSum.expense));
  e.setBold(false);
  e.drawSumBox();
  e.linePos += e.lineStep();
}

void drawCarryOverRow(PageEngine& e) {
  if (!e.ensureRoom()) return;
  e.text(e.xText, e.linePos, cut(e, QStringLiteral("ÜBERTRAG "), e.xDifference - e.xText));
  // Shows what the caller has added so far, so the call must come before the first listed entry
  // joins the sum.
  amounts(e, e.subGroupSum);
  if (e.cellRules()) e.drawCellRules();
  e.linePos += e.lineStep();
}

void drawEntryRow(PageEngine& e, const data::JournalEntry& entry) { row(e, entry, false); }

void drawExchangedEntryRow(PageEngine& e, const data::JournalEntry& entry) { row(e, entry, true); }

void drawTotalLine(PageEngine& e) {
  if (!e.ensureRoom()) return;
  e.setBold(true);
  e.text(e.xLeft, e.linePos, QStringLiteral("TOTAL: "));
  e.drawDifference(e.totalSum.diff());
  amounts(e, e.totalSum);
  e.setBold(false);
  e.drawSumBox();
  e.linePos += e.lineStep();
}

}  // namespace print
