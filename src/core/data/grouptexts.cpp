/*
 * Walks the main groups of an account plan in code order and copies each TEXT, less its no-break
 * spaces, into the TEXTH of the sub groups below it. Two views on the same table hold separate
 * positions, so the inner walk does not move the outer one.
 */
#include "core/data/grouptexts.h"

#include "core/data/accountcode.h"
#include "core/data/cp1252.h"
#include "core/data/planedit.h"
#include "core/data/plantable.h"
#include "dbase/view.h"

namespace data {

void restoreGroupTexts(const std::shared_ptr<dbase::Table>& plan) {
  dbase::View mains(plan);
  dbase::View subs(plan);
  mains.setOrder("cod");
  subs.setOrder("cod");
  const CodeRange mainRange = mainGroupRecords();
  mains.setRange(mainRange.lo, mainRange.hi);

  for (bool more = mains.first(); more; more = mains.next()) {
    const std::string m = withoutNoBreakSpaces(mains.current().text(plan::kText));
    const std::string code = mains.current().text(plan::kCod);
    const std::string g(kindAndMain(code));
    // a record that is only "H" would otherwise match every sub group of the plan
    if (g.size() != 3 || g.find(kCarryOver) != std::string::npos) continue;

    const CodeRange subRange = subGroupsOf(g);
    subs.setRange(subRange.lo, subRange.hi);
    for (bool sub = subs.first(); sub; sub = subs.next()) {
      // t is cut before its first no-break space: "Haus", a no-break space and "alt" compare as
      // "Haus". m lost only the spaces themselves.
      std::string t = subs.current().text(plan::kTextH);
      while (t.find(static_cast<char>(kNoBreakSpace)) != std::string::npos) t.pop_back();
      // Only TEXTH changes, so the row keeps its place in the COD order and subs.next() goes on
      // from there.
      if (t != m) changeCurrent(subs, [&](dbase::Record& r) { r.setText(plan::kTextH, m); });
    }
  }
}

void restoreGroupTexts(const std::string& planPath) {
  restoreGroupTexts(dbase::Table::open(planPath, dbase::OpenMode::Exclusive));
}

}  // namespace data
