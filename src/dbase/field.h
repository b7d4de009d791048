#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace dbase {

enum class FieldType : char {
  Character = 'C',
  Numeric = 'N',
  Float = 'F',
  Date = 'D',
  Logical = 'L',
};

struct FieldDef {
  std::string name;  // up to 10 characters, stored upper case
  FieldType type = FieldType::Character;
  int length = 1;
  int decimals = 0;
  int offset = 0;  // within the record, after the deletion flag; set by the table
};

bool equalsIgnoreCase(std::string_view a, std::string_view b);

}  // namespace dbase
