/*
 * Checks calendar dates and converts them to and from Julian day numbers and the eight-digit text
 * of dBASE fields. Both day conversions count in 400-year eras of 146097 days.
 */
#include "dbase/date.h"

#include <cstdio>

namespace dbase {

namespace {
// Days from 0001-01-01 (day 1) in the proleptic Gregorian calendar; civil algorithm.
int64_t daysFromCivil(int64_t y, unsigned m, unsigned d) {
  // January and February count as part of the previous year, so the year starts in March and a
  // leap day comes last. 1970-01-01 gives 0.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;  // days since 1970-01-01
}
constexpr int64_t kJdnOfUnixEpoch = 2440588;

int daysInMonth(int y, int m) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (m == 2) {
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return leap ? 29 : 28;
  }
  return days[m - 1];
}
}  // namespace

bool Date::valid() const {
  // The month is tested before daysInMonth uses it as an array index.
  return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
         day <= daysInMonth(year, month);
}

int64_t Date::julianDay() const { return daysFromCivil(year, month, day) + kJdnOfUnixEpoch; }

Date Date::fromJulianDay(int64_t jdn) {
  // Reverses daysFromCivil: 2440588 gives 719468, then era 4, year 1969 counted from March and day
  // 306, which is 1970-01-01.
  int64_t z = jdn - kJdnOfUnixEpoch + 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t y = static_cast<int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  return Date{static_cast<int>(y + (m <= 2)), static_cast<int>(m), static_cast<int>(d)};
}

std::optional<Date> Date::fromDbf(std::string_view s) {
  if (s.size() != 8) return std::nullopt;
  int v[8];
  for (int i = 0; i < 8; ++i) {
    // A blank date field, eight spaces, ends here as nullopt.
    if (s[i] < '0' || s[i] > '9') return std::nullopt;
    v[i] = s[i] - '0';
  }
  Date d{v[0] * 1000 + v[1] * 100 + v[2] * 10 + v[3], v[4] * 10 + v[5], v[6] * 10 + v[7]};
  if (!d.valid()) return std::nullopt;
  return d;
}

std::string Date::toDbf() const {
  char buf[16];
  // 1 January 2025 becomes "20250101"; validity is not checked here.
  std::snprintf(buf, sizeof buf, "%04d%02d%02d", year, month, day);
  return std::string(buf, 8);
}

}  // namespace dbase
