#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace dbase {

// A calendar day in the proleptic Gregorian calendar.
struct Date {
  int year = 0;
  int month = 0;
  int day = 0;

  bool valid() const;
  // Julian day number as dBASE keys use it (2000-01-01 = 2451545).
  int64_t julianDay() const;
  static Date fromJulianDay(int64_t jdn);
  // "YYYYMMDD"; nullopt for blank or invalid text.
  static std::optional<Date> fromDbf(std::string_view eightBytes);
  std::string toDbf() const;

  auto operator<=>(const Date&) const = default;
};

}  // namespace dbase
