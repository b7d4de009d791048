/*
 * Integer scaling with halves rounded to even, and a binary search for the largest scale that
 * fits. Products are formed in 64 bits before roundHalfEven divides them.
 */
#include "core/util/windowscale.h"

#include <cstdint>

namespace util {

int64_t roundHalfEven(int64_t numerator, int64_t denominator) {
  int64_t quotient = numerator / denominator;
  int64_t remainder = numerator % denominator;
  // Division truncates towards zero; this makes it a floor: −5/2 becomes −3 remainder 1, and the
  // tie then rounds to −2.
  if (remainder < 0) {
    remainder += denominator;
    --quotient;
  }
  if (2 * remainder > denominator || (2 * remainder == denominator && quotient % 2 != 0)) ++quotient;
  return quotient;
}

int windowScale(int screenHeight, int scale) {
  return static_cast<int>(roundHalfEven(int64_t{screenHeight} * scale, 700));
}

int largestFittingScale(int wanted, int lowest, const std::function<bool(int)>& fits) {
  // Returned without asking fits.
  if (wanted <= lowest) return wanted;
  if (fits(wanted)) return wanted;
  // fits(lo) is taken as true (or the fallback), fits(hi) is false.
  int lo = lowest, hi = wanted;
  while (hi - lo > 1) {
    const int mid = lo + (hi - lo) / 2;
    (fits(mid) ? lo : hi) = mid;
  }
  return lo;
}

int scaled(int value, int percent) { return static_cast<int>(roundHalfEven(int64_t{value} * percent, 100)); }

}  // namespace util
