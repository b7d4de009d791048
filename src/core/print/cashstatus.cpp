/*
 * Draws the chosen entries account by account, with a sum after each account and a total at the
 * end. Both listings share one loop and differ in the code they group by: CODD for cash accounts,
 * COD for main groups. The loop compares neighbouring rows, so an account whose rows are not
 * adjacent would get several heads and sums.
 */
#include "core/print/cashstatus.h"

#include "core/print/listlines.h"

namespace print {

namespace {

// One group per account: cash account (CODD) or account (COD), as the query is ordered.
void groups(PageEngine& e, const data::PlanLookup& plan, const AccountQuery& query, bool byCashAccount) {
  const data::Entries& rows = query.rows;
  size_t i = 0;
  while (i < rows.size()) {
    const std::string groupCode = (byCashAccount ? rows[i].codd : rows[i].cod).substr(0, 6);
    size_t end = i;
    while (end < rows.size() && (byCashAccount ? rows[end].codd : rows[end].cod).substr(0, 6) == groupCode)
      ++end;
    drawAccountHead(e, groupCode, plan.linkedText(groupCode));
    // Dates ascend within an account, so the earlier rows come first and fold into one row. With
    // receipts of 100 and 50 before startDate and 30 after, the carry-over shows 150 and the sum
    // 180.
    if (query.startDate && data::dateBefore(rows[i].datum, query.startDate)) {
      while (i < end && data::dateBefore(rows[i].datum, query.startDate)) {
        e.subGroupSum.add(rows[i].einnahme, rows[i].ausgabe);
        e.totalSum.add(rows[i].einnahme, rows[i].ausgabe);
        ++i;
      }
      drawCarryOverRow(e);
    }
    for (; i < end; ++i) {
      if (query.withDetails) drawEntryRow(e, rows[i]);
      e.subGroupSum.add(rows[i].einnahme, rows[i].ausgabe);
      e.totalSum.add(rows[i].einnahme, rows[i].ausgabe);
    }
    i = end;
    drawSubGroupSum(e);
    e.subGroupSum.clear();
  }
  drawTotalLine(e);
  e.finishScreenList();
}

}  // namespace

void drawCashStatus(PageEngine& e, const data::PlanLookup& plan, const AccountQuery& query) {
  e.surface().clear();
  drawListingHead(e);
  if (query.byMainGroup) {
    drawMainGroupListing(e, plan, query);
    return;
  }
  groups(e, plan, query, true);
}

void drawMainGroupListing(PageEngine& e, const data::PlanLookup& plan, const AccountQuery& query) {
  groups(e, plan, query, false);
}

}  // namespace print
