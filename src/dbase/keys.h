#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "dbase/date.h"

namespace dbase {

// dBASE IV index key encodings: character keys as blank-padded bytes, numeric keys as 12-byte
// packed decimal, date keys as a little-endian double holding the Julian day number.
constexpr int kNumericKeyLength = 12;
constexpr int kDateKeyLength = 8;

std::string numericKeyFromText(std::string_view fieldText);
std::string numericKeyFromDouble(double value);
std::string dateKey(const Date* date);  // nullptr: blank date, sorts last
std::string characterKey(std::string_view value, int keyLength);

int compareNumericKeys(const uint8_t* a, const uint8_t* b);
int compareDateKeys(const uint8_t* a, const uint8_t* b);
int compareCharacterKeys(const uint8_t* a, const uint8_t* b, int length);

// Decoded forms for tools.
double numericKeyValue(const uint8_t* key);
double dateKeyValue(const uint8_t* key);

}  // namespace dbase
