#pragma once

namespace util {

// The window scale factor M (in percent): screen height × Skala / 700, rounded half to even.
int windowScale(int screenHeight, int skala);

// x × M / 100 rounded half to even (positions, sizes, font sizes).
int scaled(int value, int percent);

}  // namespace util
