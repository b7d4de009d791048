/*
 * Lets the user pick the account and cash account of the current journal row from five lists, each
 * a view of its own on the plan. accountCode_ and cashCode_ hold the state: a choice in a list
 * changes one of them, and refreshLists then sets all ranges and positions anew. start opens the
 * views and keeps the row as it was; finish writes the codes shown in the lists, cancel puts the
 * kept fields back, and both close the views. The search runs on a separate view and moves
 * accountCode_ from hit to hit.
 */
#include "core/journal/accountchoice.h"

#include "core/data/accountcode.h"
#include "core/data/cp1252.h"
#include "core/data/journaltable.h"
#include "core/data/plantable.h"
#include "core/data/tablefields.h"

namespace app {

namespace jf = data::journal;
namespace pf = data::plan;

namespace {

bool containsKind(const std::string& code, const std::string& kind) {
  // find reports an empty string in every code, so an empty kind is ruled out first.
  return !kind.empty() && code.find(kind) != std::string::npos;
}
bool equalCode(const std::string& code, const std::string& wanted) { return code == wanted; }

// The calculated first column of each list.
std::string listText(AccountChoice::List list, const data::PlanRecord& r) {
  switch (list) {
    case AccountChoice::KindList:
      return std::string(1, data::kindLetter(r.cod)) + "-" + r.texta;
    case AccountChoice::MainGroupList:
      return std::string(data::mainGroup(r.cod)) + "-" + r.texth;
    case AccountChoice::CashGroupList:
      return std::string(data::kindAndMain(r.cod)) + "-" + r.text;
    case AccountChoice::SubGroupList:
    case AccountChoice::CashSubGroupList:
      // Both sub group lists share the return below: " A0612" shows as "12-" and its text, while
      // the main group record "HA0600" shows as "06-" and its TEXTH.
      break;
  }
  return std::string(data::subGroup(r.cod)) + "-" + r.text;
}

// The fields cancel copies back; the row's other fields keep what they hold at that time.
const std::array<std::string_view, 6> kRestored = {jf::kCod,      jf::kCodd,    jf::kEa,
                                                   jf::kEinnahme, jf::kAusgabe, jf::kEroeffnung};

}  // namespace

AccountChoice::AccountChoice(EntryLogic& entry, JournalViews& views) : entry_(entry), views_(views) {}

// Uses a view of its own, so the lists keep their positions. Records in the range that are not sub
// groups are skipped; empty when none is left.
std::string AccountChoice::firstSubGroup(const std::string& from, const std::string& to) {
  dbase::View lookup(views_.planTable());
  lookup.setOrder("COD");
  lookup.setRange(from, to);
  for (bool ok = lookup.first(); ok; ok = lookup.next()) {
    const std::string code = data::readText(lookup.current(), pf::kCod);
    if (data::recordType(code) == data::RecordType::SubGroup) return code;
  }
  return {};
}

// Falls back step by step: the code itself, the first sub group of its main group, the first of
// its kind, then the default. If " A0645" is missing, " A0601" is taken where the plan has it. The
// result is never empty, but the default is returned even if the plan lacks it.
std::string AccountChoice::nearestAccount(const std::string& code) {
  if (data::recordType(code) == data::RecordType::SubGroup && views_.planHasCode(code)) return code;
  const char kind = data::kindLetter(code);
  const std::string mg4(data::groupKey(code));
  std::string found = firstSubGroup(mg4, mg4 + "9");
  // Without a kind letter there is no kind to search, so this step is left out.
  if (found.empty() && kind != ' ' && kind != '\0')
    found = firstSubGroup(" " + std::string(1, kind), " " + std::string(1, kind) + "9");
  if (found.empty() && views_.planHasCode(std::string(data::kDefaultAccount)))
    found = std::string(data::kDefaultAccount);
  return found.empty() ? std::string(data::kDefaultAccount) : found;
}

std::string AccountChoice::nearestCash(const std::string& code) {
  // A code without a main group number counts as group 0 and so fails the test below.
  const int group = data::mainGroupNumber(code).value_or(0);
  const bool cashGroup = data::kindLetter(code) == data::kAssets && group >= 1 && group <= 4;
  if (!cashGroup) return std::string(data::kDefaultCashAccount);  // only C01 to C04 hold cash
  if (views_.planHasCode(code)) return code;
  const std::string mg4(data::groupKey(code));
  // Looks in the same main group only and then takes the default; other groups of the kind are not
  // tried.
  const std::string found = firstSubGroup(mg4, mg4 + "9");
  return found.empty() ? std::string(data::kDefaultCashAccount) : found;
}

void AccountChoice::start(const std::string& wantedAccount, const std::string& wantedCash) {
  const auto plan = views_.planTable();
  if (!plan) return;
  for (int i = 0; i < kLists; ++i) {
    lists_[static_cast<size_t>(i)].emplace(plan);
    lists_[static_cast<size_t>(i)]->setOrder(i == KindList ? "K" : "COD");
  }
  active_ = true;
  // Cleared first, so that cancel cannot put back a row kept by an earlier start.
  before_.reset();
  if (entry_.hasRow()) before_ = views_.journal().current();
  entryCode_ = entry_.cod();
  // A wanted account goes before the one in the row, and the default comes last; the cash account
  // follows the same order.
  accountCode_ = !wantedAccount.empty() ? wantedAccount
                 : entryCode_.empty()   ? std::string(data::kDefaultAccount)
                                        : entryCode_;
  accountCode_ = nearestAccount(accountCode_);
  const std::string codd = entry_.codd();
  cashCode_ = !wantedCash.empty() ? wantedCash : codd.empty() ? std::string(data::kDefaultCashAccount) : codd;
  cashCode_ = nearestCash(cashCode_);
  // cashListsVisible and finish both read this flag back, so it has to be set before either is
  // asked.
  entry_.setChoiceOpening(entry_.panelOpening());
  refreshLists();
}

// An opening entry on an asset or liability account needs no separate cash account: finish writes
// the same code to both fields. The condition here must stay the same as the one there.
bool AccountChoice::cashListsVisible() const {
  const char kind = data::kindLetter(accountCode_);
  return !((kind == data::kLiabilities || kind == data::kAssets) && entry_.choiceOpening());
}

// Walks the list's current range, so the range must be set before. Without a match the first row
// becomes current, which leaves a list without a current row only when its range is empty.
void AccountChoice::positionOn(List list, bool (*match)(const std::string&, const std::string&),
                               const std::string& wanted) {
  dbase::View& v = view(list);
  for (bool ok = v.first(); ok; ok = v.next()) {
    if (match(data::readText(v.current(), pf::kCod), wanted)) return;
  }
  v.first();
}

void AccountChoice::refreshLists() {
  if (!active_) return;
  const std::string kind(1, data::kindLetter(accountCode_));
  const std::string mg4(data::groupKey(accountCode_));
  view(KindList).setRange(std::string("10"), std::string("90"));
  // For " A0612" the main groups run from "HA" to "HA9" and the sub groups from " A06" to " A069";
  // the lists are then placed on "HA0600" and " A0612".
  view(MainGroupList).setRange("H" + kind, "H" + kind + "9");
  view(SubGroupList).setRange(mg4, mg4 + "9");
  // The main group records of C01 to C04 (HC05.. are other assets).
  view(CashGroupList).setRange(std::string("HC01"), std::string("HC04\xFF"));
  const std::string codd = entry_.codd();
  const char cashKind = data::kindLetter(codd);
  if (cashKind == data::kLiabilities ||
      (cashKind == data::kAssets && data::mainGroupNumber(codd).value_or(0) > 4))
    cashCode_ = std::string(data::kDefaultCashAccount);
  const std::string cash4(data::groupKey(cashCode_));
  view(CashSubGroupList).setRange(cash4 + "00", cash4 + "90");

  positionOn(KindList, containsKind, kind);
  positionOn(MainGroupList, equalCode, "H" + kind + std::string(data::mainGroup(accountCode_)) + "00");
  positionOn(SubGroupList, equalCode, accountCode_);
  positionOn(CashGroupList, equalCode, "H" + std::string(data::kindAndMain(cashCode_)) + "00");
  positionOn(CashSubGroupList, equalCode, cashCode_);
}

std::vector<AccountChoice::Row> AccountChoice::rows(List list) {
  std::vector<Row> result;
  if (!active_) return result;
  dbase::View& v = view(list);
  // Reading the rows moves the list's own view, so its place is noted and restored below. 0 stands
  // for no current row, as record numbers start at 1.
  const uint32_t saved = v.hasCurrent() ? v.recno() : 0;
  for (bool ok = v.first(); ok; ok = v.next()) {
    const data::PlanRecord record = data::readPlanRecord(v.current());
    result.push_back(Row{v.recno(), record.cod, listText(list, record)});
  }
  // Where the old place is gone or there was none, the list goes to its first row.
  if (saved == 0 || !v.gotoRecord(saved)) v.first();
  return result;
}

uint32_t AccountChoice::current(List list) {
  if (!active_) return 0;
  return view(list).hasCurrent() ? view(list).recno() : 0;
}

void AccountChoice::setCurrent(List list, uint32_t recno) {
  // Moves the list only; the codes follow when chosen is called for it.
  if (active_) view(list).gotoRecord(recno);
}

// The callers here check active_ first, as the list views exist only between start and closeViews.
std::string AccountChoice::currentCode(List list) {
  dbase::View& v = view(list);
  return v.hasCurrent() ? data::readText(v.current(), pf::kCod) : std::string();
}

// Takes over the list's current row. A choice that changes nothing keeps the code, so picking the
// same main group again doesn't throw away the sub group.
void AccountChoice::chosen(List list) {
  if (!active_) return;
  const std::string row = currentCode(list);
  if (row.empty()) return;
  switch (list) {
    case KindList:
      // Another kind starts at its first account: E gives " E0101".
      if (data::kindLetter(row) != data::kindLetter(accountCode_))
        accountCode_ = data::subGroupCode(data::kindLetter(row), 1, 1);
      break;
    case MainGroupList:
      // Another main group starts at sub group 01: from " A0612", choosing "HA0900" gives "
      // A0901". If the plan lacks that code, the sub group list falls to its first row, and finish
      // takes the code from there.
      if (data::mainGroup(row) != data::mainGroup(accountCode_))
        accountCode_ = " " + std::string(1, data::kindLetter(currentCode(KindList))) +
                       std::string(data::mainGroup(row)) + "01";
      break;
    case SubGroupList:
      if (data::subGroup(row) != data::subGroup(accountCode_))
        accountCode_ = " " + std::string(1, data::kindLetter(currentCode(KindList))) +
                       std::string(data::mainGroup(currentCode(MainGroupList))) +
                       std::string(data::subGroup(row));
      break;
    case CashGroupList:
      if (data::kindAndMain(row) != data::kindAndMain(cashCode_))
        cashCode_ = " " + std::string(data::kindAndMain(row)) + "01";
      break;
    case CashSubGroupList:
      if (data::subGroup(row) != data::subGroup(cashCode_))
        cashCode_ =
            " " + std::string(data::kindAndMain(currentCode(CashGroupList))) + std::string(data::subGroup(row));
      break;
  }
  // The ranges of the dependent lists derive from the codes, so they are set again after each
  // choice.
  refreshLists();
}

void AccountChoice::closeViews() {
  search_.reset();
  for (auto& list : lists_) list.reset();
  // From here on the other methods return early until start is called again.
  active_ = false;
}

bool AccountChoice::canFinish() { return active_ && !currentCode(SubGroupList).empty(); }

// Writes to the journal's current row, which must still be the one start saw. Without a row or a
// chosen account nothing is written, but the views are closed all the same.
void AccountChoice::finish() {
  if (!active_) return;
  // Both codes are read from the lists before closeViews drops them.
  const std::string a = currentCode(SubGroupList);
  const char kind = data::kindLetter(a);
  const std::string codd = (entry_.choiceOpening() && (kind == data::kAssets || kind == data::kLiabilities))
                               ? a
                               : currentCode(CashSubGroupList);
  if (entry_.hasRow() && !a.empty()) {
    dbase::View& journal = views_.journal();
    journal.edit();
    // An empty cash list leaves the stored cash account as it is.
    if (!codd.empty()) data::writeText(journal.record(), jf::kCodd, codd);
    data::writeText(journal.record(), jf::kCod, a);
    journal.post();
  }
  closeViews();
}

void AccountChoice::cancel() {
  if (before_ && entry_.hasRow()) {
    dbase::View& journal = views_.journal();
    journal.edit();
    for (std::string_view field : kRestored) {
      const int index = journal.record().fieldIndex(field);
      // Copies the stored content without converting it to a number or text. The index fits both
      // records, since they come from the same table.
      if (index >= 0) journal.record().setRaw(index, before_->raw(index));
    }
    journal.post();
    // Comes after the post, so that it shows the row with its old values.
    entry_.showRowState();
  }
  accountCode_ = entryCode_;
  closeViews();
}

void AccountChoice::startSearch() {
  if (!active_) return;
  // Kept for cancelSearch, because each hit overwrites accountCode_.
  searchStartCode_ = accountCode_;
  searchFound_ = false;
  search_.emplace(views_.planTable());
  search_->setOrder("cod");
  // The leading blank keeps the H records out of the search.
  search_->setRange(std::string(" A"), std::string(" E9"));
}

bool AccountChoice::findNext(const std::string& term) {
  if (!search_) return false;
  // After a hit the view still stands on the found record; without this step the same record would
  // be found again.
  if (searchFound_) search_->next();
  // Term and texts are both put in upper case, so case doesn't matter, for umlauts either. An
  // empty term matches each record.
  const std::string wanted = data::upperCp1252(term);
  for (bool ok = search_->hasCurrent() && !search_->eof(); ok; ok = search_->next()) {
    const data::PlanRecord record = data::readPlanRecord(search_->current());
    if (data::upperCp1252(record.texth).find(wanted) != std::string::npos ||
        data::upperCp1252(record.text).find(wanted) != std::string::npos) {
      searchFound_ = true;
      accountCode_ =
          data::subGroupCode(data::kindLetter(record.cod), data::mainGroupNumber(record.cod).value_or(0),
                             data::subGroupNumber(record.cod).value_or(0));
      refreshLists();
      return true;
    }
  }
  // After the last hit the search goes back to the top, so the next call starts over. accountCode_
  // stays at the last hit.
  searchFound_ = false;
  search_->first();
  return false;
}

// Goes back to the account from before the search, whereas endSearch alone keeps the one found.
void AccountChoice::cancelSearch() {
  accountCode_ = searchStartCode_;
  refreshLists();
  endSearch();
}

void AccountChoice::endSearch() { search_.reset(); }

}  // namespace app
