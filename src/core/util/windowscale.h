#pragma once

#include <cstdint>

namespace util {

// numerator / denominator (denominator > 0) rounded to the nearest integer, halves to even.
int64_t roundHalfEven(int64_t numerator, int64_t denominator);

// The window scale factor M (in percent): screen height × Skala / 700, rounded half to even.
int windowScale(int screenHeight, int skala);

// M capped so that a window designed at this size, scaled by M, fits the available screen.
int fittedScale(int m, int designedWidth, int designedHeight, int availableWidth, int availableHeight);

// x × M / 100 rounded half to even (positions, sizes, font sizes).
int scaled(int value, int percent);

}  // namespace util
