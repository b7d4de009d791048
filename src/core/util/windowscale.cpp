#include "core/util/windowscale.h"

#include <algorithm>
#include <cstdint>

namespace util {

int64_t roundHalfEven(int64_t numerator, int64_t denominator) {
  int64_t quotient = numerator / denominator;
  int64_t remainder = numerator % denominator;
  if (remainder < 0) {
    remainder += denominator;
    --quotient;
  }
  if (2 * remainder > denominator || (2 * remainder == denominator && quotient % 2 != 0)) ++quotient;
  return quotient;
}

int windowScale(int screenHeight, int skala) {
  return static_cast<int>(roundHalfEven(int64_t{screenHeight} * skala, 700));
}

int fittedScale(int m, int designedWidth, int designedHeight, int availableWidth, int availableHeight) {
  if (designedWidth > 0 && availableWidth > 0)
    m = std::min<int64_t>(m, int64_t{availableWidth} * 100 / designedWidth);
  if (designedHeight > 0 && availableHeight > 0)
    m = std::min<int64_t>(m, int64_t{availableHeight} * 100 / designedHeight);
  return m;
}

int scaled(int value, int percent) { return static_cast<int>(roundHalfEven(int64_t{value} * percent, 100)); }

}  // namespace util
