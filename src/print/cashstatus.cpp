/*
 * Lists entries by account: each run of rows sharing the first six characters of the code gets a
 * head, its rows and a subtotal, and a grand total ends the list. The rows must arrive sorted,
 * since a code that comes back later would open a second group.
 */
#include "print/cashstatus.h"

#include "print/listlines.h"

namespace print {

namespace {

// One group per account: cash account (CODD) or account (COD), as the query is ordered.
void groups(PageEngine& e, const PlanLookup& plan, const AccountQuery& query, bool byCashAccount) {
  const Entries& rows = query.rows;
  size_t i = 0;
  while (i < rows.size()) {
    const std::string gruppencode = (byCashAccount ? rows[i].codd : rows[i].cod).substr(0, 6);
    size_t end = i;
    while (end < rows.size() && (byCashAccount ? rows[end].codd : rows[end].cod).substr(0, 6) == gruppencode)
      ++end;
    zeileukxy(e, gruppencode, plan.linkedText(gruppencode));
    // Rows before the start date are added up but not listed. Dates ascend within a group, so with
    // a start of 1 March the January and February rows are taken here and the loop below begins
    // with March.
    if (query.startdatum && dateBefore(rows[i].datum, query.startdatum)) {
      while (i < end && dateBefore(rows[i].datum, query.startdatum)) {
        e.summeUnter.add(rows[i].einnahme, rows[i].ausgabe);
        e.summeTotal.add(rows[i].einnahme, rows[i].ausgabe);
        ++i;
      }
      zeilezz(e);
    }
    for (; i < end; ++i) {
      if (query.detailansicht) zeilez(e, rows[i]);
      e.summeUnter.add(rows[i].einnahme, rows[i].ausgabe);
      e.summeTotal.add(rows[i].einnahme, rows[i].ausgabe);
    }
    i = end;
    zeileus(e);
    // Only the subtotal starts again; summeTotal runs on across the groups.
    e.summeUnter.clear();
  }
  zeilets(e);
  e.finishScreenList();
}

}  // namespace

void kontoauswahl(PageEngine& e, const PlanLookup& plan, const AccountQuery& query) {
  e.surface().clear();
  Kopfformulare(e);
  if (query.hauptgruppenwahl) {
    kontoauswahl_konto(e, plan, query);
    return;
  }
  groups(e, plan, query, true);
}

void kontoauswahl_konto(PageEngine& e, const PlanLookup& plan, const AccountQuery& query) {
  groups(e, plan, query, false);
}

}  // namespace print
