/*
 * Prepares and draws the day journal for a range of numbers or dates. prepareJournal splits the
 * entries into those before the range and those in it, openingSums resets the engine's sums and
 * adds the earlier ones, and drawJournal carries these sums on while it draws the range. The calls
 * must come in this order, because the sums live in the engine between them. Liabilities and other
 * assets collect in sums of their own and get sections after the total.
 */
#include "core/print/journallist.h"

#include <cstdlib>

#include "core/data/accountcode.h"
#include "core/data/datetext.h"
#include "core/print/error.h"
#include "core/print/listlines.h"

namespace print {

namespace {

bool isLiability(const data::JournalEntry& entry) {
  return data::kindLetter(entry.cod) == data::kLiabilities;
}

// An entry on an account other than a cash account, with itself as cash account, moves no cash.
bool isNonCash(const data::JournalEntry& entry) {
  return !data::isCashGroup(entry.cod) && entry.cod == entry.codd;
}

// Adds an entry to the sums of its classes; true when it is a row of the main list.
bool classify(PageEngine& e, const data::JournalEntry& entry) {
  // Runs for non-cash entries too, so their amounts reach the section sums although they give no
  // row in the main list. A second call for the same entry would count it twice.
  if (isLiability(entry)) e.kindSum.add(entry.einnahme, entry.ausgabe);
  if (data::isOtherAssetGroup(entry.cod)) e.otherAssetsSum.add(entry.einnahme, entry.ausgabe);
  return !isNonCash(entry);
}

int64_t readNumber(const QString& typed) {
  bool ok = false;
  // The whole text must be a number: empty input and "12a" both fail.
  const qlonglong n = typed.trimmed().toLongLong(&ok);
  if (!ok)
    throw Error(ErrorCode::BadRange,
                "Falsche Nummer für den Journalausdruck: \"" + typed.trimmed().toStdString() + "\"");
  return n;
}

dbase::Date readDate(const QString& typed) {
  const auto date = data::tryParseDate(typed);
  if (!date)
    throw Error(ErrorCode::BadRange,
                "Falsches Datum für den Journalausdruck: \"" + typed.trimmed().toStdString() + "\"");
  return *date;
}

void sectionHeading(PageEngine& e, const QString& title) {
  if (!e.ensureRoom()) return;
  e.text(e.xLeft, e.linePos, title);
  if (e.cellRules()) {
    const int y = e.linePos + e.lineStep() - e.ruleOffset;
    e.surface().line(e.xLeft, y, e.xExpense + 10, y);
  }
}

void sectionSum(PageEngine& e, const QString& title, int64_t cents, int xRight) {
  e.setBold(true);
  if (e.ensureRoom()) {
    e.text(e.xLeft, e.linePos, title);
    // The sign is dropped, so -500 and 500 print alike.
    e.textRight(xRight, e.linePos, e.amountText(std::llabs(cents)));
    e.setBold(false);
    e.drawSumBox();
  }
  e.setBold(false);
}

}  // namespace

JournalData prepareJournal(const data::Entries& journal, const JournalRange& range) {
  JournalData out;
  if (range.byDate) {
    const dbase::Date from = readDate(range.from);
    const dbase::Date to = readDate(range.to);
    for (const data::JournalEntry& entry : journal) {
      // Without a date an entry belongs neither before nor in the range, so the opening sums miss
      // it as well.
      if (!entry.datum) continue;
      if (*entry.datum < from)
        out.before.push_back(&entry);
      else if (*entry.datum <= to)
        out.range.push_back(&entry);
    }
    data::sortByDate(out.before);
    data::sortByDate(out.range);
  } else {
    const int64_t from = readNumber(range.from);
    const int64_t to = readNumber(range.to);
    // Both limits belong to the range: with 10 to 20, number 9 goes to before, 10 and 20 to range,
    // and 21 is left out. If from is greater than to, range stays empty while before still fills.
    for (const data::JournalEntry& entry : journal) {
      if (entry.nummer < from)
        out.before.push_back(&entry);
      else if (entry.nummer <= to)
        out.range.push_back(&entry);
    }
    data::sortByNumber(out.before);
    data::sortByNumber(out.range);
  }
  return out;
}

void openingSums(PageEngine& e, const data::EntryRefs& before) {
  e.zeroSums();
  for (const data::JournalEntry* ref : before) {
    const data::JournalEntry& entry = *ref;
    if (!classify(e, entry)) continue;
    e.subGroupSum.add(entry.einnahme, entry.ausgabe);
    e.totalSum.add(entry.einnahme, entry.ausgabe);
  }
}

void drawJournal(PageEngine& e, const data::EntryRefs& range) {
  e.drawColumnHead();
  // No carry-over row when both differences are 0, as when no entry lies before the range.
  if (e.subGroupSum.diff() != 0 || e.totalSum.diff() != 0) {
    e.carryOverLabel = QStringLiteral("ÜBERTRAG");
    e.drawCarryOver();
  }
  e.carryOverLabel = QStringLiteral("SUMME");
  for (const data::JournalEntry* ref : range) {
    const data::JournalEntry& entry = *ref;
    if (!classify(e, entry)) continue;
    drawEntryRow(e, entry);
    e.subGroupSum.add(entry.einnahme, entry.ausgabe);
    e.totalSum.add(entry.einnahme, entry.ausgabe);
  }
  e.setBold(true);
  drawTotalLine(e);
  e.inSections = true;

  // kindSum also holds liabilities from before the range, while the rows below come from the range
  // alone. With 400 before and 100 inside, the rows show 100 and the sum 500.
  if (e.kindSum.diff() > 0) {
    e.linePos += 2 * e.lineStep();
    e.setBold(false);
    sectionHeading(e, QStringLiteral("PASSIVA (aufgenommene Darlehen, Rückstellungen usw.)"));
    e.linePos += e.lineStep();
    for (const data::JournalEntry* entry : range)
      if (isLiability(*entry)) drawExchangedEntryRow(e, *entry);
    // The rows exchange the amount columns, so income stands at xExpense and the sum goes there
    // too.
    sectionSum(e, QStringLiteral("SUMME aufgenommene Darlehen, Rückstellungen usw."), e.kindSum.diff(),
               e.xExpense);
    e.linePos += 2 * e.lineStep();
  }
  if (e.otherAssetsSum.diff() != 0) {
    e.linePos += e.lineStep();
    e.setBold(false);
    sectionHeading(e, QStringLiteral(" AKTIVA (Wertpapiere, Darlehen, Kautionen usw.)"));
    e.linePos += e.lineStep();
    for (const data::JournalEntry* entry : range)
      if (data::isOtherAssetGroup(entry->cod)) drawExchangedEntryRow(e, *entry);
    sectionSum(e, QStringLiteral("SUMME Wertpapiere, Darlehen, Kautionen usw."), e.otherAssetsSum.diff(),
               e.xIncome);
  }
  e.setBold(false);
  e.inSections = false;
  e.finishScreenList();
}

JournalBounds journalBounds(const data::Entries& journal) {
  JournalBounds b;
  bool any = false;
  for (const data::JournalEntry& entry : journal) {
    // The first entry sets the number whatever it is; measured against the default 0, negative
    // numbers would be lost.
    if (!any || entry.nummer > b.lastNumber) b.lastNumber = entry.nummer;
    any = true;
    if (!entry.datum) continue;
    if (!b.firstDate || *entry.datum < *b.firstDate) b.firstDate = entry.datum;
    if (!b.lastDate || *entry.datum > *b.lastDate) b.lastDate = entry.datum;
  }
  return b;
}

}  // namespace print
