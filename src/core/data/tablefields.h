#pragma once

// Field access that tolerates tables without the field (plans and journals of older years).

#include <cstdint>
#include <string>
#include <string_view>

#include "dbase/record.h"

namespace data {

std::string readText(const dbase::Record& record, std::string_view field);  // "" when absent
int64_t readScaled(const dbase::Record& record, std::string_view field,
                   int decimals);  // 0 when absent or blank
void writeText(dbase::Record& record, std::string_view field, std::string_view bytes);
void writeScaled(dbase::Record& record, std::string_view field, int64_t value, int decimals);

}  // namespace data
