/*
 * Reads and writes record fields by name, looking up the index at each call; a missing field reads
 * as an empty value.
 */
#include "core/data/tablefields.h"

namespace data {

std::string readText(const dbase::Record& record, std::string_view field) {
  const int index = record.fieldIndex(field);
  return index >= 0 ? record.text(index) : std::string();
}

int64_t readScaled(const dbase::Record& record, std::string_view field, int decimals) {
  const int index = record.fieldIndex(field);
  return index >= 0 ? record.scaled(index, decimals).value_or(0) : 0;
}

// Writing to a missing field does nothing and gives the caller no sign of it; the same holds for
// writeScaled.
void writeText(dbase::Record& record, std::string_view field, std::string_view bytes) {
  if (const int index = record.fieldIndex(field); index >= 0) record.setText(index, bytes);
}

void writeScaled(dbase::Record& record, std::string_view field, int64_t value, int decimals) {
  if (const int index = record.fieldIndex(field); index >= 0) record.setScaled(index, value, decimals);
}

}  // namespace data
