#pragma once

#include <cmath>

namespace print {

// Font sizes, positions and scale factors round to the nearest integer, halves to even.
inline int roundHalfEven(double x) { return static_cast<int>(std::nearbyint(x)); }

}  // namespace print
