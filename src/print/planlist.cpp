/*
 * Prints the chart of accounts from the plan's records. After the head, one pass over the records
 * writes a heading whenever the kind or the main group changes, and a line for each listed
 * sub-group. The records must come in code order, as a code that returns later would get its
 * headings again.
 */
#include "print/planlist.h"

#include "data/accountcode.h"
#include "data/cp1252.h"

namespace print {

namespace {

bool isListed(const data::PlanRecord& r) {
  if (data::recordType(r.cod) != data::RecordType::SubGroup) return false;
  const char kind = data::kindLetter(r.cod);
  return kind == data::kIncome || kind == data::kExpense || kind == data::kAssets ||
         kind == data::kLiabilities || kind == data::kCarryOver;
}

QString q(std::string_view bytes) { return data::fromCp1252(bytes); }

void head(PageEngine& e, const PlanLookup& plan) {
  e.surface().clear();
  QString parish, place;
  // Without a header record, place and parish stay empty and the labels stand alone.
  if (const data::PlanRecord* h = plan.headerRecord()) {
    parish = q(data::upperCp1252(h->text));
    place = q(h->texth);
  }
  e.groesse(12);
  e.fett(true);
  e.text(e.xLinks, e.zeilenpos, QStringLiteral("Ort: ") + place);
  e.zeilenpos += e.zeile();
  e.text(e.xLinks, e.zeilenpos, QStringLiteral("Pfarrei: ") + parish);
  e.rechts(e.xAusgaben, e.zeilenpos, QStringLiteral("Kontenplan ") + e.header.yearText);
  e.groesse(11);
  e.zeilenpos += 2 * e.zeile();
  e.surface().line(e.xLinks, e.zeilenpos, e.xAusgaben, e.zeilenpos);
  e.zeilenpos += e.zeile();
  e.fett(false);
}

}  // namespace

void kontenplan(PageEngine& e, const PlanLookup& plan) {
  head(e, plan);
  std::string kind, group;
  for (const data::PlanRecord& r : plan.records()) {
    if (!isListed(r)) continue;
    const std::string code = r.cod;
    if (code.substr(0, 2) != kind) {
      kind = code.substr(0, 2);
      // Forgetting the group makes the test below print a main-group heading under the new kind as
      // well.
      group.clear();
      e.fett(true);
      // Moves down before asking `contr`, so that the check applies to the line where the heading
      // will stand.
      e.zeilenpos += e.zeile();
      if (e.contr()) e.text(e.xLinks, e.zeilenpos, q(data::upperCp1252(r.texta)));
      e.fett(false);
      e.zeilenpos += 2 * e.zeile();
    }
    if (std::string(data::groupKey(code)) != group) {
      group = data::groupKey(code);
      e.fett(true);
      e.zeilenpos += e.zeile();
      if (e.contr())
        e.text(e.xLinks, e.zeilenpos, q(data::kindAndMain(code)) + QStringLiteral(" ") + q(r.texth));
      e.fett(false);
      e.zeilenpos += e.zeile();
    }
    // Sub-groups are indented by the width of their group key in the current font.
    if (e.contr())
      e.text(e.xLinks + e.breite(q(data::groupKey(code))), e.zeilenpos,
             q(data::subGroup(code)) + QStringLiteral(". ") + q(r.text));
    e.zeilenpos += e.zeile();
  }
  e.finishScreenList();
}

}  // namespace print
