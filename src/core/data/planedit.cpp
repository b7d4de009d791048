/*
 * Gives the plan upkeep its steps for finding, changing and adding rows through a view. The locate
 * functions end in one linear walk and leave the view on the row found, which is then the row that
 * changeCurrent works on.
 */
#include "core/data/planedit.h"

#include <algorithm>

#include "core/data/accountcode.h"
#include "core/data/cp1252.h"

namespace data {

bool changeCurrent(dbase::View& view, const std::function<void(dbase::Record&)>& change) {
  // The change is made on a copy, so the view enters edit mode only when the bytes differ, and not
  // at all if change throws.
  dbase::Record changed = view.current();
  change(changed);
  if (changed.bytes() == view.current().bytes()) return false;
  view.edit();
  view.record() = changed;
  view.post();
  return true;
}

void appendStandardRecord(dbase::View& view, std::string_view code, std::string_view text,
                          std::string_view texth, std::string_view texta) {
  // K and Z are not set here and are written empty.
  PlanRecord row;
  row.cod = code;
  row.text = text;
  row.texth = texth;
  row.texta = texta;
  row.codalfa = codalfa(code);
  row.close = "1";
  row.art = std::string(1, kindLetter(code));
  view.append();
  writePlanRecord(view.record(), row);
  view.post();
}

// On false the view has walked through all its rows and no longer stands where it was before the
// call.
bool locate(dbase::View& view, const std::function<bool(const dbase::Record&)>& pred) {
  for (bool ok = view.first(); ok; ok = view.next()) {
    if (pred(view.current())) return true;
  }
  return false;
}

bool locateText(dbase::View& view, std::string_view field, std::string_view value) {
  return locate(view, [&](const dbase::Record& r) { return equalsIgnoreCaseCp1252(r.text(field), value); });
}

bool locateCode(dbase::View& view, std::string_view code) { return locateText(view, plan::kCod, code); }

// An empty prefix matches the first row.
bool locateCodePrefix(dbase::View& view, std::string_view prefix) {
  return locate(view, [&](const dbase::Record& r) {
    const std::string code = r.text(plan::kCod);
    return code.size() >= prefix.size() &&
           equalsIgnoreCaseCp1252(std::string_view(code).substr(0, prefix.size()), prefix);
  });
}

std::string withoutNoBreakSpaces(std::string_view text) {
  std::string out(text);
  // The cast matters where char is signed: the byte is then -96 and would not equal the unsigned
  // 0xA0.
  std::erase(out, static_cast<char>(kNoBreakSpace));
  return out;
}

}  // namespace data
