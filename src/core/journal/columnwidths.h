#pragma once

#include <array>

namespace app {

// Widths of the grid columns NUMMER, DATUM, COD, CODD, TEXT, EINNAHME, AUSGABE from the grid's
// width W: c(k) = round(W × k × 945 / 100000), each rounded on its own; TEXT takes c(28) and
// 85 % of what the other columns leave.
std::array<int, 7> gridColumnWidths(int gridWidth);

}  // namespace app
