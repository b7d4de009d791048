/*
 * Splits a grid width into seven column widths by integer shares.
 */
#include "core/journal/columnwidths.h"

#include "core/util/windowscale.h"

namespace app {

std::array<int, 7> gridColumnWidths(int gridWidth) {
  const auto c = [gridWidth](int k) {
    return static_cast<int>(util::roundHalfEven(int64_t{gridWidth} * k * 945, 100000));
  };
  // The shares sum to 100: width 1000 gives t = 945, text = 265 + 47.
  const int t = c(6) + c(12) + c(12) + c(6) + c(34) + c(13) + c(13) + c(4);
  const int text = c(28) + static_cast<int>(util::roundHalfEven(int64_t{gridWidth - t} * 85, 100));
  return {c(6), c(12), c(12), c(12), text, c(13), c(13)};
}

}  // namespace app
