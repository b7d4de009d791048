/*
 * Draws the journal as a grouped listing: five sections, within them main groups, and within those
 * sub accounts with their entries. gesamtausdruck sorts a copy of the journal once, filters it per
 * section and walks the rows with one index shared by three nested loops. Each entry is added to
 * four sums held in the page engine, and each level prints and clears its own when its group ends.
 * The grand total runs on across sections and feeds the balance lines between them.
 */
#include "print/groupedlist.h"

#include <functional>

#include "data/accountcode.h"
#include "data/cp1252.h"
#include "print/listlines.h"

namespace print {

namespace {

struct Section {
  QString title;
  std::function<bool(const data::JournalEntry&)> select;
  // Multiplies both amounts before they are summed: with -1, an entry of 100 in and 30 out adds
  // -100 and -30.
  int factor;
  bool selectable;  // the text or date selection applies
};

// Expects a blank and then the kind letter; the length test keeps empty or one-character codes
// from being indexed.
bool startsWithKind(const std::string& code, char kind) {
  return code.size() >= 2 && code[0] == ' ' && code[1] == kind;
}

// The order is fixed, because gesamtausdruck places its balance lines by index 1, 2 and 4.
// Sections may overlap: a liability booked against a cash account with 500 in counts +500 in the
// third and -500 in the fifth, so it raises the liquidity total but leaves the final one
// unchanged.
std::vector<Section> sections() {
  auto cash = [](const data::JournalEntry& r) { return data::isCashAccount(r.codd); };
  return {
      {QStringLiteral("Einnahmen"),
       [cash](const data::JournalEntry& r) { return startsWithKind(r.cod, data::kIncome) && cash(r); }, 1,
       true},
      {QStringLiteral("Ausgaben"),
       [cash](const data::JournalEntry& r) { return startsWithKind(r.cod, data::kExpense) && cash(r); }, 1,
       true},
      {QStringLiteral("Weitere flüssige Mittel"),
       [cash](const data::JournalEntry& r) {
         return (startsWithKind(r.cod, data::kAssets) || startsWithKind(r.cod, data::kLiabilities)) &&
                cash(r);
       },
       1, false},
      {QStringLiteral("AKTIVA (Obligationen, Wertpapieren usw."),
       [](const data::JournalEntry& r) {
         return startsWithKind(r.cod, data::kAssets) && !data::isCashGroup(r.cod);
       },
       -1, false},
      {QStringLiteral("PASSIVA (Aufgenommene Darlehen und Rückstellungen als Verbindlichkeiten)"),
       [](const data::JournalEntry& r) { return startsWithKind(r.cod, data::kLiabilities); }, -1, false},
  };
}

// A bold total line: the text filled with "." up to the amount column, the amount on `xEinnahmen`.
QString filled(PageEngine& e, QString text, int w) {
  while (e.breite(text) < e.xEinnahmen - e.xLinks - w) text += u'.';
  // Text that is already wide enough comes back without dots. Widths depend on the current font,
  // so callers set weight and size first.
  return text;
}

void totalLine(PageEngine& e, const QString& text, const QString& amount) {
  if (!e.contr()) return;
  e.text(e.xLinks, e.zeilenpos, text);
  e.rechts(e.xEinnahmen, e.zeilenpos, amount);
}

}  // namespace

bool passes(const data::JournalEntry& entry, int auswahlart, const Selection& selection) {
  // Both sides are upper-cased in code page 1252, so case is ignored for umlauts too. An empty
  // search text matches every entry.
  if (auswahlart == 1) {
    const std::string needle = data::upperCp1252(data::toCp1252(selection.text));
    return data::upperCp1252(entry.text).find(needle) != std::string::npos;
  }
  if (auswahlart == 2) {
    // An entry without a date, or a range with a missing bound, never matches; otherwise both end
    // days count as inside.
    if (!entry.datum || !selection.from || !selection.to) return false;
    return *selection.from <= *entry.datum && *entry.datum <= *selection.to;
  }
  return true;
}

void gesamtausdruck(PageEngine& e, const PlanLookup& plan, const Entries& journal,
                    const Selection& selection) {
  e.groesse(11);
  // Room kept free for the amount, measured once at size 11 and reused by every total line.
  const int w = e.breite(QStringLiteral("100.000.000.000"));
  e.surface().clear();
  Kopfformulare(e);
  e.summeTotal.clear();
  e.summeArt.clear();
  e.summeHaupt.clear();
  e.summeUnter.clear();

  const bool selected = e.auswahlart == 1 || e.auswahlart == 2;
  // The journal is const, so a copy is sorted. The loops below detect groups by a change of code
  // and would print one twice if its entries were not adjacent.
  Entries ordered = journal;
  sortByCodeDateNumber(ordered, false);
  const std::vector<Section> all = sections();
  for (size_t s = 0; s < all.size(); ++s) {
    const Section& section = all[s];
    Entries rows;
    for (const data::JournalEntry& r : ordered)
      if (section.select(r) && (!section.selectable || passes(r, e.auswahlart, selection))) rows.push_back(r);

    // An empty section gets no title, but the balance lines further down still appear.
    if (!rows.empty()) {
      e.fett(true);
      e.groesse(15);
      if (e.contr()) e.text(e.xLinks, e.zeilenpos, section.title);
      e.fett(false);
    }
    QString haupttext;
    size_t i = 0;
    while (i < rows.size()) {
      const std::string mainCode(data::groupKey(rows[i].cod));
      e.zeilenpos += e.zeile();
      e.fett(true);
      zeilehk(e, plan, mainCode);
      e.fett(false);
      while (i < rows.size() && data::groupKey(rows[i].cod) == mainCode) {
        const std::string subCode = rows[i].cod.substr(0, 6);
        if (e.listenart != kNurHauptgruppen) zeileuk(e, plan, subCode);
        // The sub code comes from the current row, so this loop consumes at least one entry and
        // the outer loops always advance.
        for (; i < rows.size() && rows[i].cod.substr(0, 6) == subCode; ++i) {
          const int64_t in = section.factor * rows[i].einnahme;
          const int64_t out = section.factor * rows[i].ausgabe;
          // Feeding all four levels at once means a level can be cleared without losing the
          // amounts of those above it.
          for (SumPair* sum : {&e.summeTotal, &e.summeArt, &e.summeHaupt, &e.summeUnter}) sum->add(in, out);
          // Overwritten by each row, so the main group's sum line receives the text of its last
          // sub account.
          haupttext = data::fromCp1252(plan.codtext(subCode));
          if (e.listenart == kAlleBewegungen) zeilez(e, rows[i]);
        }
        if (!e.summeUnter.isZero() && e.listenart != kNurHauptgruppen) zeileus(e);
        // Cleared even when no line was drawn, or the amounts would run into the next sub account.
        e.summeUnter.clear();
      }
      // This level goes by diff() alone, while the sub account and section levels ask isZero().
      if (e.summeHaupt.diff() != 0) {
        e.fett(true);
        zeilehs(e, haupttext);
        e.fett(false);
      }
      e.summeHaupt.clear();
    }
    if (!e.summeArt.isZero()) {
      // Taken before the sum is cleared on the next line.
      const QString amount = e.euro(e.summeArt.diff());
      e.summeArt.clear();
      e.fett(true);
      e.groesse(12);
      const QString text = filled(e, QStringLiteral("SUMME   "), w);
      e.zeilenpos += e.zeile();
      totalLine(e, text, amount);
      e.fett(false);
      e.zeilenpos += 2 * e.zeile();
    }
    // A text or date selection applies only to income and expenses, so the listing ends here
    // without balance lines.
    if (selected && s == 1) break;
    // The total is not cleared between balance lines: 1000 in and 700 out here, plus 500 in from
    // the next section, gives 1500 and 700 at the liquidity line.
    if (s == 1) {
      e.zeilenpos += e.zeile();
      e.fett(true);
      e.groesse(12);
      totalLine(e, filled(e, QStringLiteral("SALDO EINNAHME / AUSGABE"), w), e.euro(e.summeTotal.diff()));
      e.fett(false);
      e.zeilenpos += 2 * e.zeile();
    }
    if (s == 2) {
      e.fett(true);
      e.groesse(12);
      e.zeilenpos += 2 * e.zeile();
      totalLine(e, filled(e, QStringLiteral("GESAMTSUMME LIQUIDITÄT"), w), e.euro(e.summeTotal.diff()));
      e.fett(false);
      e.zeilenpos += 2 * e.zeile();
    }
    if (s == 4) {
      const QString amount = e.euro(e.summeTotal.diff());
      e.summeTotal.clear();
      e.fett(true);
      e.groesse(15);
      const QString text = filled(e, QStringLiteral("GESAMTSUMME VERMÖGEN"), w);
      e.zeilenpos += 2 * e.zeile();
      totalLine(e, text, amount);
      e.fett(false);
      e.zeilenpos += 2 * e.zeile();
    }
  }
  // Printer output and an aborted screen list skip this. The clear also covers a filtered listing,
  // which leaves the loop before the last section resets the total.
  if (!e.printing() && e.blaetterstatus < kAbbruch) {
    e.finishScreenList();
    e.summeTotal.clear();
  }
}

}  // namespace print
