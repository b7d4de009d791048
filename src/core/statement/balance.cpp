/*
 * Sorts journal entries into groups of liquid funds, other assets and liabilities, sums each
 * group's income and expense, and derives totals, net worth and the rows of the balance window.
 * groupsOf selects and sums; computeBalance drops the groups that net to zero and stores signed
 * totals, from which the Balance methods work out their figures on each call. An entry can count
 * in two kinds at once, since liquid funds are chosen by codd and the others by cod. Sums and
 * differences of amounts go through checked helpers that throw instead of wrapping.
 */
#include "core/statement/balance.h"

#include <algorithm>
#include <map>

#include "core/data/accountcode.h"
#include "core/data/cp1252.h"
#include "core/statement/error.h"

namespace statement {

namespace {

using namespace data::literals;

// Sums of amounts from foreign files could in theory leave 64 bits; never wrap silently.
[[noreturn]] void overflow() {
  throw Error(ErrorCode::Overflow,
              "Die Summen der Beträge sind zu groß für die Berechnung des Vermögensstandes.");
}

// The builtin returns true when the exact result does not fit into r, so a wrapped value never
// reaches the caller.
int64_t plus(int64_t a, int64_t b) {
  int64_t r = 0;
  if (__builtin_add_overflow(a, b, &r)) overflow();
  return r;
}

int64_t minus(int64_t a, int64_t b) {
  int64_t r = 0;
  if (__builtin_sub_overflow(a, b, &r)) overflow();
  return r;
}

// Negates through minus because the smallest 64-bit value has no positive counterpart; for it this
// throws Overflow.
int64_t absolute(int64_t a) { return a < 0 ? minus(0, a) : a; }

Figure absolute(const Figure& f) { return {absolute(f.opening), absolute(f.closing)}; }
Figure minus(const Figure& a, const Figure& b) {
  return {minus(a.opening, b.opening), minus(a.closing, b.closing)};
}
Figure plus(const Figure& a, const Figure& b) {
  return {plus(a.opening, b.opening), plus(a.closing, b.closing)};
}

// Codes are read without trailing blanks; the keys are the field's first characters as stored.
std::string padded(std::string_view code) {
  std::string out(code);
  // Only short codes grow: " P2" becomes " P2   ", while a code of six or more characters stays
  // whole.
  if (out.size() < 6) out.resize(6, ' ');
  return out;
}

void add(GroupSums& sums, const data::JournalEntry& e) {
  sums.totalIncome = plus(sums.totalIncome, e.einnahme);
  sums.totalExpense = plus(sums.totalExpense, e.ausgabe);
  // An opening entry counts in both pairs, so the closing net already includes the opening state:
  // opening income of 100 and a later expense of 30 give nets of 100 and 70.
  if (e.eroeffnung > 0) {
    sums.openingIncome = plus(sums.openingIncome, e.einnahme);
    sums.openingExpense = plus(sums.openingExpense, e.ausgabe);
  }
}

// Both dates must be zero: a group that opens at 500 and is emptied during the year still keeps
// its row.
bool netsToZero(const BalanceGroup& g) { return g.sums.openingNet() == 0 && g.sums.closingNet() == 0; }

// Lo/Lc sum the groups' sums as they are; Ao/Ac and Po/Pc their absolute values.
Figure kindTotal(const std::vector<BalanceGroup>& groups, bool absoluteSums) {
  int64_t openingIncome = 0, openingExpense = 0, totalIncome = 0, totalExpense = 0;
  // Signs are dropped per group and per sum, before the subtraction below, so the total itself can
  // still be negative: income 100 and expense 300 give -200.
  const auto value = [absoluteSums](int64_t v) { return absoluteSums ? absolute(v) : v; };
  for (const BalanceGroup& g : groups) {
    openingIncome = plus(openingIncome, value(g.sums.openingIncome));
    openingExpense = plus(openingExpense, value(g.sums.openingExpense));
    totalIncome = plus(totalIncome, value(g.sums.totalIncome));
    totalExpense = plus(totalExpense, value(g.sums.totalExpense));
  }
  return {minus(openingIncome, openingExpense), minus(totalIncome, totalExpense)};
}

std::vector<BalanceGroup> shownGroups(AccountKind kind, const data::Entries& journal,
                                      const data::PlanLookup& plan) {
  std::vector<BalanceGroup> groups = groupsOf(kind, journal, Grouping::MainGroup, &plan);
  std::erase_if(groups, netsToZero);
  return groups;
}

}  // namespace

std::string groupCode(std::string_view code) { return padded(code).substr(0, 4); }

// A loan of 100 received in cash, with codd " C01" and cod " P02", is selected for both Liquid and
// Liability. It adds 100 to each total and so leaves net worth unchanged.
std::optional<std::string> selectedCode(AccountKind kind, const data::JournalEntry& entry) {
  switch (kind) {
    case AccountKind::Liquid:
      if (data::isCashAccount(entry.codd)) return padded(entry.codd);
      break;
    case AccountKind::OtherAsset:
      if (entry.cod.starts_with(" C") && !data::isCashAccount(entry.cod)) return padded(entry.cod);
      break;
    case AccountKind::Liability:
      if (entry.cod.starts_with(" P")) return padded(entry.cod);
      break;
  }
  return std::nullopt;
}

int64_t GroupSums::openingNet() const { return minus(openingIncome, openingExpense); }
int64_t GroupSums::closingNet() const { return minus(totalIncome, totalExpense); }

std::vector<BalanceGroup> groupsOf(AccountKind kind, const data::Entries& journal, Grouping grouping,
                                   const data::PlanLookup* plan) {
  std::map<std::string, BalanceGroup> byKey;  // byte order, as the code index orders
  for (const data::JournalEntry& e : journal) {
    const std::optional<std::string> code = selectedCode(kind, e);
    if (!code) continue;
    const std::string key = grouping == Grouping::MainGroup ? groupCode(*code) : *code;
    auto [it, fresh] = byKey.try_emplace(key);
    BalanceGroup& g = it->second;
    if (fresh) {
      g.key = key;
      g.firstCode = *code;
      g.lastCode = *code;
    } else {
      g.firstCode = std::min(g.firstCode, *code);
      g.lastCode = std::max(g.lastCode, *code);
    }
    add(g.sums, e);
  }
  std::vector<BalanceGroup> groups;
  groups.reserve(byKey.size());
  for (auto& [key, g] : byKey) {
    // Labels wait until all entries are read, because firstCode, which picks the plan text, can
    // still become smaller until then. They must also be built before the group is moved out of
    // the map.
    if (plan && grouping == Grouping::MainGroup) g.label = plan->mainGroupText(g.firstCode) + " - " + g.key;
    groups.push_back(std::move(g));
  }
  return groups;
}

std::vector<BalanceGroup> accountsToCarry(AccountKind kind, const data::Entries& journal) {
  std::vector<BalanceGroup> groups = groupsOf(kind, journal, Grouping::Account);
  std::erase_if(groups, [](const BalanceGroup& g) { return g.sums.closingNet() == 0; });
  return groups;
}

Figure Balance::otherAssetSum() const { return absolute(otherAssetTotal); }
// Other assets net to a negative figure when their expenses exceed their income, so subtracting
// adds them: 500 liquid and -200 in other assets make 700.
Figure Balance::totalAssets() const { return minus(liquidTotal, otherAssetTotal); }
Figure Balance::totalLiabilities() const { return absolute(liabilityTotal); }
// Takes the signed liability total, not totalLiabilities(): a negative total raises net worth
// instead of lowering it.
Figure Balance::netWorth() const { return minus(totalAssets(), liabilityTotal); }
int64_t Balance::changeFromPreviousYear() const {
  const Figure worth = netWorth();
  return minus(worth.closing, worth.opening);
}
Figure Balance::bankBalances() const { return minus(liquidTotal, p02Net); }
// Differs from totalAssets() only when other assets net to a positive figure: with 500 liquid and
// +50 this gives 550, the window 450.
Figure Balance::assetPageTotalAssets() const { return plus(liquidTotal, absolute(otherAssetTotal)); }
Figure Balance::assetPageTotalLiabilities() const { return liabilityTotal; }

Balance computeBalance(const data::Entries& journal, const data::PlanLookup& plan) {
  Balance b;
  b.liquid = shownGroups(AccountKind::Liquid, journal, plan);
  b.otherAssets = shownGroups(AccountKind::OtherAsset, journal, plan);
  b.liabilities = shownGroups(AccountKind::Liability, journal, plan);
  // The totals are summed from the shown groups, so the three lists must be filled first.
  b.liquidTotal = kindTotal(b.liquid, false);
  b.otherAssetTotal = kindTotal(b.otherAssets, true);
  b.liabilityTotal = kindTotal(b.liabilities, true);
  // Skipped groups net to zero, so looking at the shown ones only changes nothing.
  for (const BalanceGroup& g : b.liabilities) {
    if (g.key.substr(1) == "P02") b.p02Net = plus(b.p02Net, g.net());
  }
  return b;
}

void requireSummable(const data::Entries& journal) {
  // A sum of magnitudes bounds the sum of any selection of entries, whatever their signs. The
  // result itself is not kept; the helpers throw as soon as it leaves 64 bits.
  int64_t all = 0;
  for (const data::JournalEntry& e : journal)
    all = plus(plus(all, absolute(e.einnahme)), absolute(e.ausgabe));
}

Balance computeBalance(const std::string& journalPath, const std::string& planPath) {
  const data::Entries journal = data::readJournal(journalPath);
  const data::PlanLookup plan = data::PlanLookup::load(planPath);
  // The balance holds its own strings and numbers, so the journal and the plan may end with this
  // call.
  return computeBalance(journal, plan);
}

Figure windowFigure(AccountKind kind, const BalanceGroup& group) {
  return kind == AccountKind::Liquid ? group.net() : absolute(group.net());
}

Figure assetPageFigure(AccountKind kind, const BalanceGroup& group) {
  switch (kind) {
    case AccountKind::Liquid:
      return group.net();
    case AccountKind::OtherAsset:
      // Flips the sign instead of dropping it: a net of -200 shows as 200, but +50 shows as -50,
      // where the window shows 50.
      return minus(Figure{}, group.net());
    case AccountKind::Liability:
      break;
  }
  return absolute(group.net());
}

std::vector<BalanceRow> balanceWindowRows(const Balance& b) {
  using Rule = BalanceRow::Rule;
  std::vector<BalanceRow> rows;
  const auto row = [&rows](std::string_view text, std::optional<Figure> f = std::nullopt) {
    BalanceRow r;
    r.text = std::string(text);
    // Without a figure both columns stay empty, which is not the same as a figure of zero.
    if (f) {
      r.opening = f->opening;
      r.closing = f->closing;
    }
    rows.push_back(std::move(r));
  };
  const auto groupRows = [&](AccountKind kind, const std::vector<BalanceGroup>& groups) {
    for (const BalanceGroup& g : groups) row(g.label, windowFigure(kind, g));
  };
  // Marks whichever row came last. When a kind has no groups, that is the heading or sum row
  // above, so a row must have been pushed before the first call.
  const auto ruleBelowLast = [&rows](Rule rule) { rows.back().ruleBelow = rule; };
  const auto spacer = [&rows] { rows.emplace_back(); };

  row("A K T I V A");
  groupRows(AccountKind::Liquid, b.liquid);
  ruleBelowLast(Rule::NumberColumns);
  row("SUMME VERFÜGBARE LIQUIDITÄT"_cp, b.liquidTotal);
  groupRows(AccountKind::OtherAsset, b.otherAssets);
  ruleBelowLast(Rule::NumberColumns);
  row("SUMME ANDERES VERMÖGEN"_cp, b.otherAssetSum());
  ruleBelowLast(Rule::WholeTable);
  row("SUMME AKTIVA", b.totalAssets());
  spacer();
  row("P A S S I V A");
  groupRows(AccountKind::Liability, b.liabilities);
  ruleBelowLast(Rule::WholeTable);
  row("SUMME PASSIVA", b.totalLiabilities());
  spacer();
  row("AKTIVA - PASSIVA", b.netWorth());
  ruleBelowLast(Rule::WholeTable);
  row("ÄNDERUNG ZUM VORJAHR"_cp);
  // Set on the finished row because the change is one number, not a pair; the opening column stays
  // empty.
  rows.back().closing = b.changeFromPreviousYear();
  spacer();
  row("SUMME DER BANKGUTHABEN", b.bankBalances());
  rows.back().bankBalance = true;
  return rows;
}

}  // namespace statement
