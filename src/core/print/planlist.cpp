/*
 * Prints the account plan in one pass over the plan records, with a bold heading when the kind or
 * main group changes and one indented line per listed account. A change is found by comparing each
 * code with the listed one before it, so records of a group must stand together or its heading is
 * repeated.
 */
#include "core/print/planlist.h"

#include "core/data/accountcode.h"
#include "core/data/cp1252.h"

namespace print {

namespace {

// Records that fail this test are skipped entirely; headings take their text from the first listed
// record of their kind or group.
bool isListed(const data::PlanRecord& r) {
  if (data::recordType(r.cod) != data::RecordType::SubGroup) return false;
  const char kind = data::kindLetter(r.cod);
  return kind == data::kIncome || kind == data::kExpense || kind == data::kAssets ||
         kind == data::kLiabilities || kind == data::kCarryOver;
}

QString q(std::string_view bytes) { return data::fromCp1252(bytes); }

void head(PageEngine& e, const data::PlanLookup& plan) {
  e.surface().clear();
  QString parish, place;
  // Without a header record both names stay empty and only their labels are printed.
  if (const data::PlanRecord* h = plan.headerRecord()) {
    parish = q(data::upperCp1252(h->text));
    place = q(h->texth);
  }
  e.setSize(12);
  e.setBold(true);
  e.text(e.xLeft, e.linePos, QStringLiteral("Ort: ") + place);
  e.linePos += e.lineStep();
  e.text(e.xLeft, e.linePos, QStringLiteral("Pfarrei: ") + parish);
  e.textRight(e.xExpense, e.linePos, QStringLiteral("Kontenplan ") + e.header.yearText);
  e.setSize(11);
  e.linePos += 2 * e.lineStep();
  e.surface().line(e.xLeft, e.linePos, e.xExpense, e.linePos);
  e.linePos += e.lineStep();
  e.setBold(false);
}

}  // namespace

void drawAccountPlan(PageEngine& e, const data::PlanLookup& plan) {
  head(e, plan);
  std::string kind, group;
  for (const data::PlanRecord& r : plan.records()) {
    if (!isListed(r)) continue;
    const std::string code = r.cod;
    if (code.substr(0, 2) != kind) {
      kind = code.substr(0, 2);
      // Forces a main-group heading under each new kind.
      group.clear();
      e.setBold(true);
      e.linePos += e.lineStep();
      if (e.ensureRoom()) e.text(e.xLeft, e.linePos, q(data::upperCp1252(r.texta)));
      e.setBold(false);
      e.linePos += 2 * e.lineStep();
    }
    if (std::string(data::groupKey(code)) != group) {
      group = data::groupKey(code);
      e.setBold(true);
      e.linePos += e.lineStep();
      if (e.ensureRoom())
        e.text(e.xLeft, e.linePos, q(data::kindAndMain(code)) + QStringLiteral(" ") + q(r.texth));
      e.setBold(false);
      e.linePos += e.lineStep();
    }
    // After an abort this stays false: the loop runs to its end without drawing, and
    // finishScreenList returns at once.
    if (e.ensureRoom())
      e.text(e.xLeft + e.textWidth(q(data::groupKey(code))), e.linePos,
             q(data::subGroup(code)) + QStringLiteral(". ") + q(r.text));
    e.linePos += e.lineStep();
  }
  e.finishScreenList();
}

}  // namespace print
