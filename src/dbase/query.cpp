/*
 * Filters, deletes, sorts and sums table rows with plain loops and no index. Scans go through
 * forEachLive, which skips deleted rows; selectWhere copies the matches out, and sortRecords and
 * sumScaled work on such copies without touching the table. Only deleteWhere changes the table, by
 * setting deletion flags.
 */
#include "dbase/query.h"

#include <algorithm>

namespace dbase {

void forEachLive(const Table& table, const std::function<bool(const Record&, uint32_t)>& fn) {
  // Record numbers run from 1 to recordCount() inclusive, and the count is asked for again on each
  // turn.
  for (uint32_t r = 1; r <= table.recordCount(); ++r) {
    const Record rec = table.read(r);
    if (rec.deleted()) continue;
    if (!fn(rec, r)) return;
  }
}

std::vector<Record> selectWhere(const Table& table, const RecordPredicate& pred) {
  std::vector<Record> out;
  forEachLive(table, [&](const Record& rec, uint32_t) {
    if (!pred || pred(rec)) out.push_back(rec);
    return true;
  });
  return out;
}

namespace {
int compareField(const Record& a, const Record& b, int field) {
  const FieldDef& f = a.fields()[static_cast<size_t>(field)];
  switch (f.type) {
    case FieldType::Numeric:
    case FieldType::Float: {
      const auto x = a.scaled(field, f.decimals), y = b.scaled(field, f.decimals);
      if (x == y) return 0;
      // Two missing values were equal above; a single missing one, blank or unreadable, sorts
      // first.
      if (!x) return -1;
      if (!y) return 1;
      return *x < *y ? -1 : 1;
    }
    case FieldType::Date: {
      const auto x = a.date(field), y = b.date(field);
      if (x == y) return 0;
      if (!x) return -1;
      if (!y) return 1;
      return *x < *y ? -1 : 1;
    }
    default: {
      const std::string x = a.text(field), y = b.text(field);
      const int c = x.compare(y);  // std::string compares as unsigned bytes
      return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
  }
}
}  // namespace

void sortRecords(std::vector<Record>& records, const std::vector<SortField>& order) {
  // Field names are looked up in the first record only, so all records must share one layout. With
  // no records, an unknown name does not throw.
  if (records.empty()) return;
  std::vector<std::pair<int, bool>> fields;
  for (const auto& s : order) fields.emplace_back(records.front().requireField(s.field), s.descending);
  std::stable_sort(records.begin(), records.end(), [&](const Record& a, const Record& b) {
    for (const auto& [field, descending] : fields) {
      const int c = compareField(a, b, field);
      // Descending flips the whole comparison, so blanks then come last. Both directions stay
      // strict, as std::stable_sort requires.
      if (c != 0) return descending ? c > 0 : c < 0;
    }
    return false;
  });
}

uint32_t deleteWhere(Table& table, const RecordPredicate& pred) {
  // Record numbers are gathered first, so no flag changes while the scan is still running.
  std::vector<uint32_t> victims;
  forEachLive(table, [&](const Record& rec, uint32_t recno) {
    if (pred(rec)) victims.push_back(recno);
    return true;
  });
  for (uint32_t r : victims) table.setDeleted(r, true);
  return static_cast<uint32_t>(victims.size());
}

int64_t sumScaled(const std::vector<Record>& records, std::string_view field, int decimals) {
  int64_t sum = 0;
  for (const auto& r : records) sum += r.scaled(field, decimals).value_or(0);
  return sum;
}

bool like(std::string_view text, std::string_view pattern) {
  // Iterative match with backtracking to the last '%'.
  size_t t = 0, p = 0, starP = std::string_view::npos, starT = 0;
  while (t < text.size()) {
    if (p < pattern.size() && (pattern[p] == '_' || pattern[p] == text[t])) {
      ++t;
      ++p;
    } else if (p < pattern.size() && pattern[p] == '%') {
      starP = p++;
      starT = t;
    } else if (starP != std::string_view::npos) {
      // On a mismatch the last '%' takes one more character: "abcbd" against "a%bd" fails at "c",
      // restarts there and then matches from the second "b".
      p = starP + 1;
      t = ++starT;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '%') ++p;
  return p == pattern.size();
}

}  // namespace dbase
