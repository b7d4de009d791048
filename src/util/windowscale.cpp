/*
 * Integer percentage scaling in which exact halves go to the even neighbour.
 */
#include "util/windowscale.h"

#include <cstdint>

namespace util {

int64_t roundHalfEven(int64_t numerator, int64_t denominator) {
  int64_t quotient = numerator / denominator;
  int64_t remainder = numerator % denominator;
  if (remainder < 0) {
    remainder += denominator;
    --quotient;
  }
  // With denominator 100, 250 gives quotient 2 and remainder 50, a tie that stays at 2, while 350
  // becomes 4.
  if (2 * remainder > denominator || (2 * remainder == denominator && quotient % 2 != 0)) ++quotient;
  return quotient;
}

int windowScale(int screenHeight, int skala) {
  return static_cast<int>(roundHalfEven(int64_t{screenHeight} * skala, 700));
}

int scaled(int value, int percent) { return static_cast<int>(roundHalfEven(int64_t{value} * percent, 100)); }

}  // namespace util
