/*
 * Walks one account plan through a fixed series of corrections, all on a single view in code
 * order. The language is read from the plan first and picks the text set that the later steps
 * write. Steps that add accounts look for their own text beforehand and take the new number from
 * the record just before a known code, so they depend on where the view stands. A step that
 * doesn't find its records leaves the plan as it is, and the next one still runs.
 */
#include "core/data/standardplanalignment.h"

#include <vector>

#include "core/data/accountcode.h"
#include "core/data/cp1252.h"
#include "core/data/planedit.h"
#include "core/data/plantable.h"
#include "dbase/view.h"

namespace data {

namespace {

using namespace literals;

// One text to write: the record's code, the field, and a pointer to the member of StandardTexts.
// The member pointer is resolved only when written, so one table serves both languages.
struct FixedText {
  std::string_view code;
  std::string_view field;
  std::string_view StandardTexts::*value;
};

// The second record in code order decides, as the first is the header. A plan with fewer than two
// records counts as German.
PlanLanguage detectLanguage(dbase::View& view) {
  if (!view.first() || !view.next()) return PlanLanguage::German;
  return planLanguageOf(view.current().text(plan::kText));
}

std::string blanksForNoBreakSpaces(std::string text) {
  for (char& c : text) {
    // Both sides must be char: where char is signed, a byte above 127 is negative in c and would
    // not equal its unsigned value.
    if (c == static_cast<char>(kNoBreakSpace)) c = ' ';
  }
  return text;
}

// Every record after the first in code order; the header record keeps its texts.
void cleanNoBreakSpaces(dbase::View& view) {
  std::vector<uint32_t> rows;
  // The loop starts at the second record, so an empty plan or one with just the header gives no
  // rows.
  for (bool more = view.first() && view.next(); more; more = view.next()) rows.push_back(view.recno());
  // by record number: a cleaned code moves within the code order while we walk
  for (const uint32_t recno : rows) {
    view.gotoRecord(recno);
    changeCurrent(view, [](dbase::Record& r) {
      // The code is cleaned too, because lookups such as " A0705" expect a plain blank in the
      // first place.
      for (const std::string_view field : {plan::kText, plan::kTextH, plan::kTextA, plan::kCod}) {
        r.setText(field, blanksForNoBreakSpaces(r.text(field)));
      }
    });
  }
}

// Turns the leading H of the record's code into a blank, which makes it a sub group: "HA1501"
// becomes " A1501". The two German texts are spelled out here, whatever language was recognised,
// and must follow any change of wording in the German text set.
void repairMiscodedMassStipends(dbase::View& view) {
  const bool found = locate(view, [](const dbase::Record& r) {
    return equalsIgnoreCaseCp1252(r.text(plan::kTextH), "Verrechnungskonto AUSGABEN"_cp) &&
           equalsIgnoreCaseCp1252(r.text(plan::kText), "Messintentionen"_cp);
  });
  if (!found) return;
  const std::string code = view.current().text(plan::kCod);
  // A code that already begins with a blank needs no repair, so a repeated run stops here.
  if (code.empty() || code[0] != 'H') return;
  changeCurrent(view, [&](dbase::Record& r) { r.setText(plan::kCod, " " + code.substr(1)); });
}

// The number after the one in the record before the first code with this prefix, as two digits;
// empty when there is no such record or its number leaves no room for a next one.
std::string nextNumberBefore(dbase::View& view, std::string_view prefix,
                             std::optional<int> (*number)(std::string_view)) {
  // On success the view stays on the record before the prefix; addDepositRefunds reads that record
  // afterwards.
  if (!locateCodePrefix(view, prefix) || !view.prior()) return {};
  const auto n = number(view.current().text(plan::kCod));
  // Codes have two digits per number, so nothing can follow 99.
  if (!n || *n >= 99) return {};
  return twoDigits(*n + 1);
}

// Adds the account as the next sub group of A06: if " A0606" stands before the first " A07" code,
// the new one is " A0607".
void addDepositRefunds(dbase::View& view, const StandardTexts& texts) {
  if (locateText(view, plan::kText, texts.depositRefunds)) return;
  const std::string s = nextNumberBefore(view, " A07", subGroupNumber);
  if (s.empty()) return;
  // Taken from the neighbour on which nextNumberBefore left the view, so it has to be read before
  // the append.
  const std::string texth = view.current().text(plan::kTextH);
  appendStandardRecord(view, " A06" + s, texts.depositRefunds, texth, texts.expenseKind);
}

// A new main group after the last sub group before anchor, with its sub group 01 for mass stipends.
void addClearingGroup(dbase::View& view, char kind, std::string_view anchor, std::string_view clearing,
                      std::string_view kindTextUpper, std::string_view massStipends) {
  // The clearing text marks the group as present; a plan that has it gets neither record.
  // Otherwise, for kind A with " A1503" as the last record before " C01", the number is 16 and the
  // records are "HA1600" and " A1601".
  if (locateText(view, plan::kText, clearing)) return;
  const std::string m = nextNumberBefore(view, anchor, mainGroupNumber);
  if (m.empty()) return;
  const std::string kindLetterText(1, kind);
  appendStandardRecord(view, "H" + kindLetterText + m + "00", clearing, clearing, kindTextUpper);
  appendStandardRecord(view, " " + kindLetterText + m + "01", massStipends, clearing, kindTextUpper);
}

// A code the plan lacks is passed over; no record is added for it.
void setTextOf(dbase::View& view, std::string_view code, std::string_view field, std::string_view value) {
  if (locateCode(view, code)) changeCurrent(view, [&](dbase::Record& r) { r.setText(field, value); });
}

// Runs once per plan: afterwards " A0705" reads "maintenance moved".
void moveMaintenanceAndRestoration(dbase::View& view, const StandardTexts& texts) {
  // The moved text in " A0705" is the mark that this step has run. A plan without " A0705" is left
  // alone as a whole.
  if (!locateCode(view, " A0705") || view.current().text(plan::kText) == texts.maintenanceMoved) return;
  setTextOf(view, " A0705", plan::kText, texts.maintenanceMoved);
  setTextOf(view, " A0905", plan::kText, texts.maintenance);
  setTextOf(view, " A1002", plan::kText, texts.restorationMoved);

  // The order of the tests matters: prior() steps back from " A1301", where locateCode has just
  // put the view. With " A1204" before it, the new account becomes " A1205".
  if (locateText(view, plan::kText, texts.restoration) || !locateCode(view, " A1301") || !view.prior())
    return;
  const std::string before = view.current().text(plan::kCod);
  const auto s = subGroupNumber(before);
  if (!s || *s >= 99) return;
  appendStandardRecord(view, std::string(groupKey(before)) + twoDigits(*s + 1), texts.restoration,
                       texts.extraordinaryExpenses, texts.expenseKind);
}

void writeFixedTexts(dbase::View& view, const StandardTexts& texts) {
  static constexpr FixedText kFixed[] = {
      {" E0501", plan::kText, &StandardTexts::municipalContributions},
      {" E0501", plan::kTextH, &StandardTexts::variousRegularIncome},
      {" E0502", plan::kText, &StandardTexts::bankContributions},
      {" E0502", plan::kTextH, &StandardTexts::variousRegularIncome},
      {"HE0500", plan::kText, &StandardTexts::variousRegularIncome},
      {"HE0500", plan::kTextH, &StandardTexts::variousRegularIncome},
      {" E0504", plan::kTextH, &StandardTexts::variousRegularIncome},
      {" E0503", plan::kTextH, &StandardTexts::variousRegularIncome},
      {" A0606", plan::kText, &StandardTexts::communication},
      {" A0701", plan::kText, &StandardTexts::rectoryCosts},
      {" A0703", plan::kText, &StandardTexts::churchCosts},
      {" A0704", plan::kText, &StandardTexts::parishHallCosts},
      {" E0201", plan::kTextH, &StandardTexts::liturgicalDonations},
      {" E0202", plan::kTextH, &StandardTexts::liturgicalDonations},
      {"HE0200", plan::kTextH, &StandardTexts::liturgicalDonations},
      {"HE0200", plan::kText, &StandardTexts::liturgicalDonations},
  };
  // The dashes are the same in both languages, so they stand outside the table, which can only
  // name members of StandardTexts.
  setTextOf(view, " A0909", plan::kText, "- - -");
  for (const FixedText& fixed : kFixed) setTextOf(view, fixed.code, fixed.field, texts.*fixed.value);
}

}  // namespace

PlanLanguage alignWithStandardPlan(const std::shared_ptr<dbase::Table>& plan) {
  dbase::View view(plan);
  // Must come before detectLanguage, which takes the second record in this order; the steps that
  // use prior() rely on it as well.
  view.setOrder("cod");
  const PlanLanguage language = detectLanguage(view);
  const StandardTexts& texts = standardTexts(language);

  // Comes before the lookups, since a no-break space in a code or text would hide the record from
  // them and an account could be added twice.
  cleanNoBreakSpaces(view);
  repairMiscodedMassStipends(view);
  addDepositRefunds(view, texts);
  addClearingGroup(view, kExpense, " C01", texts.clearingExpense, texts.expenseKind, texts.massStipends);
  addClearingGroup(view, kIncome, " P01", texts.clearingIncome, texts.incomeKind, texts.massStipends);
  moveMaintenanceAndRestoration(view, texts);
  writeFixedTexts(view, texts);
  return language;
}

PlanLanguage alignWithStandardPlan(const std::string& planPath) {
  // The temporary pointer keeps the table open until the alignment returns.
  return alignWithStandardPlan(dbase::Table::open(planPath, dbase::OpenMode::Exclusive));
}

}  // namespace data
