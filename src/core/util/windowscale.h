#pragma once

#include <cstdint>
#include <functional>

namespace util {

// numerator / denominator (denominator > 0) rounded to the nearest integer, halves to even.
int64_t roundHalfEven(int64_t numerator, int64_t denominator);

// The window scale factor M (in percent): screen height × Skala / 700, rounded half to even.
int windowScale(int screenHeight, int scale);

// The largest scale from `lowest` to `wanted` at which `fits` holds (fits grows false as the scale
// grows); `lowest` when none does. The windows take their text as large as Skala asks while their
// controls still fit on the screen.
int largestFittingScale(int wanted, int lowest, const std::function<bool(int)>& fits);

// x × M / 100 rounded half to even (positions, sizes, font sizes).
int scaled(int value, int percent);

}  // namespace util
