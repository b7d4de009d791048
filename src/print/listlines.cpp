/*
 * Draws the lines that the lists have in common: page head, group heads, entry rows, and carry and
 * sum lines. Each line function asks `contr` first, which may start a new page and so change
 * `zeilenpos`, then draws there and moves on. The sums are only read here; the list producers must
 * add to them and clear them. Heads that change the font size go back to size 10 for the rows that
 * follow.
 */
#include "print/listlines.h"

#include "data/accountcode.h"
#include "data/amount.h"
#include "data/cp1252.h"
#include "data/datetext.h"
#include "print/rounding.h"

namespace print {

namespace {

// Removes characters from the end while the text is wider than width.
QString cut(PageEngine& e, QString text, int width) {
  while (!text.isEmpty() && e.breite(text) > width) text.chop(1);
  // May be empty when not even one character fits; the engine's `text` then draws nothing.
  return text;
}

// `exchanged` swaps the columns and not the values: with `zeilez1` an `einnahme` of 5000 cents
// stands right-aligned on `xAusgaben`.
void row(PageEngine& e, const data::JournalEntry& entry, bool exchanged) {
  if (!e.contr()) return;
  // Read after `contr`, because a page change resets the position.
  const int y = e.zeilenpos;
  e.rechts(e.xNummer, y, data::numberLocale().toString(static_cast<qlonglong>(entry.nummer)));
  e.text(e.xDatum, y, data::formatDate(entry.datum));
  e.text(e.xCode, y,
         data::fromCp1252(data::editText(entry.cod)) + QStringLiteral(" - (") +
             data::fromCp1252(data::editText(entry.codd)) + QStringLiteral(")"));
  QString text = data::fromCp1252(entry.text) + QStringLiteral(" ");
  // The mark goes in front before the text is cut, so a long description loses its end and not the
  // mark.
  if (entry.eroeffnung == 1) text.prepend(QStringLiteral("(Eröffnung) - "));
  e.text(e.xText, y, cut(e, text, e.xDif - e.xText));
  e.rechts(exchanged ? e.xAusgaben : e.xEinnahmen, y, e.euro(entry.einnahme));
  e.rechts(exchanged ? e.xEinnahmen : e.xAusgaben, y, e.euro(entry.ausgabe));
  if (e.cellRules()) e.linien();
  e.zeilenpos += e.zeile();
}

void amounts(PageEngine& e, const SumPair& sums) {
  e.rechts(e.xEinnahmen, e.zeilenpos, e.euro(sums.einnahme));
  e.rechts(e.xAusgaben, e.zeilenpos, e.euro(sums.ausgabe));
}

}  // namespace

// On the screen `contr` calls this function itself after a page change. It has set `zeilenpos` to
// 1 by then, so the inner `contr` returns at once and the calls don't go on.
void Kopfformulare(PageEngine& e) {
  if (!e.contr()) return;
  e.surface().setFontName(QStringLiteral("arial"));
  e.groesse(13);
  e.fett(true);
  e.zeilenpos += rnd(e.zeile() / 2.0);
  e.text(e.xLinks, e.zeilenpos, e.header.titelzeile);
  // Measured while the title font is still set; at size 7 the width would be too small and the
  // date would run into the title.
  const int titleWidth = e.breite(e.header.titelzeile);
  e.groesse(7);
  const QDateTime& at = e.header.printedAt;
  e.text(e.xLinks + titleWidth, e.zeilenpos + rnd(e.zeile() / 3.0),
         QStringLiteral("    (Datum des Ausdrucks: ") + at.toString(QStringLiteral("dd.MM.yyyy")) +
             QStringLiteral(" - ") + at.toString(QStringLiteral("HH:mm:ss")) + QStringLiteral(")"));
  // The line step follows the current font, so the title size is restored before moving down two
  // lines.
  e.groesse(13);
  e.zeilenpos += 2 * e.zeile();
  e.fett(false);
  e.groesse(10);
}

void zeilehk(PageEngine& e, const PlanLookup& plan, std::string_view code) {
  if (!e.contr()) return;
  e.groesse(12);
  e.fett(true);
  e.zeilenpos += rnd(e.zeile() / 2.0);
  // Blanks are dropped for display only, " E01" becoming "E01"; the plan is asked with the code as
  // it came.
  std::string plain;
  for (char c : code)
    if (c != ' ') plain += c;
  e.text(e.xLinks, e.zeilenpos,
         QStringLiteral("(") + data::fromCp1252(plain) + QStringLiteral(") - Hauptgruppe: ") +
             data::fromCp1252(plan.codtext(code)));
  e.zeilenpos += e.zeile();
  e.fett(false);
  e.groesse(10);
}

namespace {

void subGroupHead(PageEngine& e, std::string_view code, const std::string& name) {
  if (!e.contr()) return;
  e.groesse(11);
  e.fett(true);
  e.zeilenpos += rnd(e.zeile() / 2.0);
  e.text(e.xLinks, e.zeilenpos,
         QStringLiteral("(") + data::fromCp1252(data::editText(code)) + QStringLiteral(") - Untergruppe: ") +
             data::fromCp1252(name));
  e.zeilenpos += e.zeile();
  e.groesse(10);
  // `kopf` runs while bold is still on, which makes the column titles bold, and it makes its own
  // `contr` check.
  if (e.listenart == kAlleBewegungen || e.listenart == kAbrechnung) e.kopf();
  e.fett(false);
}

}  // namespace

void zeileuk(PageEngine& e, const PlanLookup& plan, std::string_view code) {
  subGroupHead(e, code, plan.codtext1(code));
}

void zeileukxy(PageEngine& e, std::string_view gruppencode, const std::string& linkedText) {
  subGroupHead(e, gruppencode, linkedText);
}

void zeileus(PageEngine& e) {
  if (!e.contr()) return;
  if (e.listenart == kAlleBewegungen) {
    const int y = e.zeilenpos - e.linienversatz;
    e.surface().line(e.xLinks, y, e.xAusgaben + 10, y);
  }
  e.fett(true);
  e.text(e.xLinks, e.zeilenpos, QStringLiteral("Summe: U-Gruppe:"));
  // The difference is shown only in the listings chosen through `kassenwahl`; `zeilets` prints it
  // in every case.
  if (e.kassenwahl == 1) e.difText(e.summeUnter.diff());
  amounts(e, e.summeUnter);
  e.fett(false);
  e.liniensumme();
  e.zeilenpos += e.zeile();
}

void zeilehs(PageEngine& e, const QString& haupttext) {
  if (!e.contr()) return;
  e.fett(true);
  e.text(e.xLinks, e.zeilenpos,
         cut(e, QStringLiteral("Summe: H-Gruppe: ") + haupttext + QStringLiteral(" "), e.xDif));
  e.rechts(e.xEinnahmen, e.zeilenpos, e.euro(e.summeHaupt.einnahme));
  e.rechts(e.xAusgaben, e.zeilenpos, e.euro(e.summeHaupt.ausgabe));
  e.fett(false);
  e.liniensumme();
  e.zeilenpos += e.zeile();
}

// Carry line for the account listings, with the sub-group's amounts but no difference, unlike the
// engine's `ubertrag`.
void zeilezz(PageEngine& e) {
  if (!e.contr()) return;
  e.text(e.xText, e.zeilenpos, cut(e, QStringLiteral("ÜBERTRAG "), e.xDif - e.xText));
  amounts(e, e.summeUnter);
  if (e.cellRules()) e.linien();
  e.zeilenpos += e.zeile();
}

void zeilez(PageEngine& e, const data::JournalEntry& entry) { row(e, entry, false); }

void zeilez1(PageEngine& e, const data::JournalEntry& entry) { row(e, entry, true); }

void zeilets(PageEngine& e) {
  if (!e.contr()) return;
  e.fett(true);
  e.text(e.xLinks, e.zeilenpos, QStringLiteral("TOTAL: "));
  e.difText(e.summeTotal.diff());
  amounts(e, e.summeTotal);
  e.fett(false);
  e.liniensumme();
  e.zeilenpos += e.zeile();
}

}  // namespace print
