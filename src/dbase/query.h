#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "dbase/table.h"

namespace dbase {

using RecordPredicate = std::function<bool(const Record&)>;

// What a small SQL dialect would do, as plain calls: values are values, never query text.

// Every live row for which pred holds (all live rows when pred is empty), in stored order.
std::vector<Record> selectWhere(const Table& table, const RecordPredicate& pred = {});
// Calls fn for every live row in stored order; stops early when fn returns false.
void forEachLive(const Table& table, const std::function<bool(const Record&, uint32_t recno)>& fn);

struct SortField {
  std::string field;
  bool descending = false;
};
// Stable sort by the fields' typed values (text as bytes, numbers and dates by value,
// blank before any value).
void sortRecords(std::vector<Record>& records, const std::vector<SortField>& order);

// Marks deleted every live row for which pred holds; returns how many.
uint32_t deleteWhere(Table& table, const RecordPredicate& pred);

// Sum of a numeric field in units of 10^-decimals (cents for 2); blanks count 0.
int64_t sumScaled(const std::vector<Record>& records, std::string_view field, int decimals);

// SQL LIKE on bytes: '%' any run, '_' one character; case-sensitive.
bool like(std::string_view text, std::string_view pattern);

}  // namespace dbase
