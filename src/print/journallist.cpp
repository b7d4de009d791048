/*
 * Builds the day journal in three steps: `prepareJournal` splits the entries into those before the
 * range and those inside it, `openingSums` turns the first part into carried sums, and `journal`
 * prints the second part, the total and up to two appendix sections. The sums live in the page
 * engine, so `openingSums` has to run first: it clears them, and `journal` only adds to them. Both
 * send each entry through `classify`, so the carried sums follow the same rules as the printed
 * rows.
 */
#include "print/journallist.h"

#include <cstdlib>

#include "data/accountcode.h"
#include "data/datetext.h"
#include "print/error.h"
#include "print/listlines.h"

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
  // The class sums also take entries that are then refused as main rows. A non-cash liability is
  // therefore absent from the main list and its total, but still counts in the appendix.
  if (isLiability(entry)) e.summeArt.add(entry.einnahme, entry.ausgabe);
  if (data::isOtherAssetGroup(entry.cod)) e.summeAnlagen.add(entry.einnahme, entry.ausgabe);
  return !isNonCash(entry);
}

// The whole trimmed text must be a number: " 12 " gives 12, while "12a" or an empty field throws.
int64_t readNumber(const QString& typed) {
  bool ok = false;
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

// Draws the heading without moving `zeilenpos`; the caller adds the line step.
void sectionHeading(PageEngine& e, const QString& title) {
  if (!e.contr()) return;
  e.text(e.xLinks, e.zeilenpos, title);
  if (e.cellRules()) {
    const int y = e.zeilenpos + e.zeile() - e.linienversatz;
    e.surface().line(e.xLinks, y, e.xAusgaben + 10, y);
  }
}

// The amount is printed without its sign, and `xRight` chooses the column it stands in.
void sectionSum(PageEngine& e, const QString& title, int64_t cents, int xRight) {
  e.fett(true);
  if (e.contr()) {
    e.text(e.xLinks, e.zeilenpos, title);
    e.rechts(xRight, e.zeilenpos, e.euro(std::llabs(cents)));
    e.fett(false);
    e.liniensumme();
  }
  e.fett(false);
}

}  // namespace

// Both limits are inclusive and later entries are dropped: with 10 to 20, number 9 goes to
// `before`, 20 to `range`, and 21 to neither. If the limits are reversed, `range` stays empty.
JournalData prepareJournal(const Entries& journal, const JournalRange& range) {
  JournalData out;
  if (range.byDate) {
    const dbase::Date from = readDate(range.von);
    const dbase::Date to = readDate(range.bis);
    for (const data::JournalEntry& entry : journal) {
      // An undated entry can't be placed in a date range and is left out of both parts; a number
      // range still takes it.
      if (!entry.datum) continue;
      if (*entry.datum < from)
        out.before.push_back(entry);
      else if (*entry.datum <= to)
        out.range.push_back(entry);
    }
    sortByDate(out.before);
    sortByDate(out.range);
  } else {
    const int64_t from = readNumber(range.von);
    const int64_t to = readNumber(range.bis);
    for (const data::JournalEntry& entry : journal) {
      if (entry.nummer < from)
        out.before.push_back(entry);
      else if (entry.nummer <= to)
        out.range.push_back(entry);
    }
    sortByNumber(out.before);
    sortByNumber(out.range);
  }
  return out;
}

void openingSums(PageEngine& e, const Entries& before) {
  e.zeroSums();
  for (const data::JournalEntry& entry : before) {
    if (!classify(e, entry)) continue;
    e.summeUnter.add(entry.einnahme, entry.ausgabe);
    e.summeTotal.add(entry.einnahme, entry.ausgabe);
  }
}

void journal(PageEngine& e, const Entries& range) {
  e.kopf();
  if (e.summeUnter.diff() != 0 || e.summeTotal.diff() != 0) {
    e.uebertragtext = QStringLiteral("ÜBERTRAG");
    e.ubertrag();
  }
  e.uebertragtext = QStringLiteral("SUMME");
  for (const data::JournalEntry& entry : range) {
    if (!classify(e, entry)) continue;
    zeilez(e, entry);
    // Added only after the row is drawn, because `zeilez` may change the page and the carry line
    // there must cover just the rows already printed.
    e.summeUnter.add(entry.einnahme, entry.ausgabe);
    e.summeTotal.add(entry.einnahme, entry.ausgabe);
  }
  e.fett(true);
  zeilets(e);
  // From here on `contr` changes pages without carry lines, title and column heads. The flag must
  // be cleared at the end, or the next journal would lose them too.
  e.anhangmodus = true;

  // The sum also holds the entries before the range, while the rows below come from the range
  // alone.
  if (e.summeArt.diff() > 0) {
    e.zeilenpos += 2 * e.zeile();
    e.fett(false);
    sectionHeading(e, QStringLiteral("PASSIVA (aufgenommene Darlehen, Rückstellungen usw.)"));
    e.zeilenpos += e.zeile();
    for (const data::JournalEntry& entry : range)
      if (isLiability(entry)) zeilez1(e, entry);
    sectionSum(e, QStringLiteral("SUMME aufgenommene Darlehen, Rückstellungen usw."), e.summeArt.diff(),
               e.xAusgaben);
    e.zeilenpos += 2 * e.zeile();
  }
  if (e.summeAnlagen.diff() != 0) {
    e.zeilenpos += e.zeile();
    e.fett(false);
    sectionHeading(e, QStringLiteral(" AKTIVA (Wertpapiere, Darlehen, Kautionen usw.)"));
    e.zeilenpos += e.zeile();
    for (const data::JournalEntry& entry : range)
      if (data::isOtherAssetGroup(entry.cod)) zeilez1(e, entry);
    sectionSum(e, QStringLiteral("SUMME Wertpapiere, Darlehen, Kautionen usw."), e.summeAnlagen.diff(),
               e.xEinnahmen);
  }
  e.fett(false);
  e.anhangmodus = false;
  e.finishScreenList();
}

JournalBounds journalBounds(const Entries& journal) {
  JournalBounds b;
  bool any = false;
  for (const data::JournalEntry& entry : journal) {
    // `any` lets the first entry set the number whatever its value; an empty journal keeps the
    // defaults of `JournalBounds`.
    if (!any || entry.nummer > b.lastNumber) b.lastNumber = entry.nummer;
    any = true;
    if (!entry.datum) continue;
    if (!b.firstDate || *entry.datum < *b.firstDate) b.firstDate = entry.datum;
    if (!b.lastDate || *entry.datum > *b.lastDate) b.lastDate = entry.datum;
  }
  return b;
}

}  // namespace print
