/*
 * Lists the journal in up to five sections, grouped by main group and sub group, and tests entries
 * against a text or date selection. One list of references is sorted by account code and the
 * sections pick from it in turn, so equal codes stay together. Entries feed four running sums in
 * the engine at once; the sub-group, main-group and section sums are cleared as their block ends,
 * while the grand total runs on through the sections.
 */
#include "core/print/groupedlist.h"

#include <functional>

#include "core/data/accountcode.h"
#include "core/data/cp1252.h"
#include "core/print/listlines.h"

namespace print {

namespace {

struct Section {
  QString title;
  std::function<bool(const data::JournalEntry&)> select;
  // Multiplies amounts before they are summed; -1 reverses their sign.
  int factor;
  bool selectable;  // the text or date selection applies
};

// drawGroupedListing places its totals by position in this list (1, 2 and 4), so inserting or
// reordering sections moves them. An asset entry outside the cash groups but booked on a cash
// account falls into both the third and the fourth section: an expense of 500 adds 500, then -500,
// and leaves the grand total as it was.
std::vector<Section> sections() {
  auto cash = [](const data::JournalEntry& r) { return data::isCashAccount(r.codd); };
  return {
      {QStringLiteral("Einnahmen"),
       [cash](const data::JournalEntry& r) { return data::isAccountOfKind(r.cod, data::kIncome) && cash(r); },
       1, true},
      {QStringLiteral("Ausgaben"),
       [cash](const data::JournalEntry& r) {
         return data::isAccountOfKind(r.cod, data::kExpense) && cash(r);
       },
       1, true},
      {QStringLiteral("Weitere flüssige Mittel"),
       [cash](const data::JournalEntry& r) {
         return (data::isAccountOfKind(r.cod, data::kAssets) ||
                 data::isAccountOfKind(r.cod, data::kLiabilities)) &&
                cash(r);
       },
       1, false},
      {QStringLiteral("AKTIVA (Obligationen, Wertpapieren usw."),
       [](const data::JournalEntry& r) {
         return data::isAccountOfKind(r.cod, data::kAssets) && !data::isCashGroup(r.cod);
       },
       -1, false},
      {QStringLiteral("PASSIVA (Aufgenommene Darlehen und Rückstellungen als Verbindlichkeiten)"),
       [](const data::JournalEntry& r) { return data::isAccountOfKind(r.cod, data::kLiabilities); }, -1,
       false},
  };
}

// A bold total line: the text filled with "." up to the amount column, the amount on `xIncome`.
QString filled(PageEngine& e, QString text, int w) {
  while (e.textWidth(text) < e.xIncome - e.xLeft - w) text += u'.';
  return text;
}

void totalLine(PageEngine& e, const QString& text, const QString& amount) {
  if (!e.ensureRoom()) return;
  e.text(e.xLeft, e.linePos, text);
  e.textRight(e.xIncome, e.linePos, amount);
}

}  // namespace

bool passesSelection(const data::JournalEntry& entry, int selectionKind, const Selection& selection) {
  if (selectionKind == 1) {
    const std::string needle = data::upperCp1252(data::toCp1252(selection.text));
    // Both sides are in capitals, so case does not matter; an empty search text matches every
    // entry.
    return data::upperCp1252(entry.text).find(needle) != std::string::npos;
  }
  if (selectionKind == 2) {
    // An undated entry or a missing limit fails the date selection.
    if (!entry.datum || !selection.from || !selection.to) return false;
    return *selection.from <= *entry.datum && *entry.datum <= *selection.to;
  }
  return true;
}

void drawGroupedListing(PageEngine& e, const data::PlanLookup& plan, const data::Entries& journal,
                        const Selection& selection) {
  e.setSize(11);
  // Room kept for the amount when total lines are filled with dots; measured once, in size 11.
  const int w = e.textWidth(QStringLiteral("100.000.000.000"));
  e.surface().clear();
  drawListingHead(e);
  e.totalSum.clear();
  e.kindSum.clear();
  e.mainGroupSum.clear();
  e.subGroupSum.clear();

  const bool selected = e.selectionKind == 1 || e.selectionKind == 2;
  data::EntryRefs ordered = data::refsTo(journal);
  data::sortByCodeDateNumber(ordered, false);
  const std::vector<Section> all = sections();
  for (size_t s = 0; s < all.size(); ++s) {
    const Section& section = all[s];
    data::EntryRefs rows;
    for (const data::JournalEntry* r : ordered)
      if (section.select(*r) && (!section.selectable || passesSelection(*r, e.selectionKind, selection)))
        rows.push_back(r);

    if (!rows.empty()) {
      e.setBold(true);
      e.setSize(15);
      if (e.ensureRoom()) e.text(e.xLeft, e.linePos, section.title);
      e.setBold(false);
    }
    QString mainText;
    size_t i = 0;
    while (i < rows.size()) {
      const std::string mainCode(data::groupKey(rows[i]->cod));
      e.linePos += e.lineStep();
      e.setBold(true);
      drawMainGroupHead(e, plan, mainCode);
      e.setBold(false);
      while (i < rows.size() && data::groupKey(rows[i]->cod) == mainCode) {
        // A code shorter than six characters stays whole and still equals itself below, so the
        // loop always moves on.
        const std::string subCode = rows[i]->cod.substr(0, 6);
        if (e.listKind != kMainGroupsOnly) drawSubGroupHead(e, plan, subCode);
        mainText = data::fromCp1252(plan.mainGroupText(subCode));
        for (; i < rows.size() && rows[i]->cod.compare(0, 6, subCode) == 0; ++i) {
          // The factor reaches the sums only; drawEntryRow prints the entry's amounts as booked.
          const int64_t in = section.factor * rows[i]->einnahme;
          const int64_t out = section.factor * rows[i]->ausgabe;
          for (SumPair* sum : {&e.totalSum, &e.kindSum, &e.mainGroupSum, &e.subGroupSum}) sum->add(in, out);
          if (e.listKind == kAllMovements) drawEntryRow(e, *rows[i]);
        }
        if (!e.subGroupSum.isZero() && e.listKind != kMainGroupsOnly) drawSubGroupSum(e);
        e.subGroupSum.clear();
      }
      // A main group whose income and expense cancel gets no sum line.
      if (e.mainGroupSum.diff() != 0) {
        e.setBold(true);
        drawMainGroupSum(e, mainText);
        e.setBold(false);
      }
      e.mainGroupSum.clear();
    }
    if (!e.kindSum.isZero()) {
      // Formatted before the clear, which would leave 0.
      const QString amount = e.amountText(e.kindSum.diff());
      e.kindSum.clear();
      e.setBold(true);
      e.setSize(12);
      // filled measures in the font in force, so weight and size must be set before it.
      const QString text = filled(e, QStringLiteral("SUMME   "), w);
      e.linePos += e.lineStep();
      totalLine(e, text, amount);
      e.setBold(false);
      e.linePos += 2 * e.lineStep();
    }
    // A text or date selection covers only income and expenses, so neither the balance nor the
    // later totals follow.
    if (selected && s == 1) break;
    if (s == 1) {
      e.linePos += e.lineStep();
      e.setBold(true);
      e.setSize(12);
      totalLine(e, filled(e, QStringLiteral("SALDO EINNAHME / AUSGABE"), w), e.amountText(e.totalSum.diff()));
      e.setBold(false);
      e.linePos += 2 * e.lineStep();
    }
    // totalSum was not cleared after the balance, so this total adds the third section to income
    // and expenses.
    if (s == 2) {
      e.setBold(true);
      e.setSize(12);
      e.linePos += 2 * e.lineStep();
      totalLine(e, filled(e, QStringLiteral("GESAMTSUMME LIQUIDITÄT"), w), e.amountText(e.totalSum.diff()));
      e.setBold(false);
      e.linePos += 2 * e.lineStep();
    }
    if (s == 4) {
      const QString amount = e.amountText(e.totalSum.diff());
      e.totalSum.clear();
      e.setBold(true);
      e.setSize(15);
      const QString text = filled(e, QStringLiteral("GESAMTSUMME VERMÖGEN"), w);
      e.linePos += 2 * e.lineStep();
      totalLine(e, text, amount);
      e.setBold(false);
      e.linePos += 2 * e.lineStep();
    }
  }
  // Printing and an aborted screen list skip this closing step.
  if (!e.printing() && e.paging < kAborted) {
    e.finishScreenList();
    e.totalSum.clear();
  }
}

}  // namespace print
