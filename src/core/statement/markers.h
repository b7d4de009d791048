#pragma once

#include <string>
#include <string_view>

namespace statement {

// The marker the diocesan office gives an account code in the export ("0E", "4E", "0A", "4A",
// "x"): looked up by the code without its leading blank ("E0801"), compared exactly; empty for a
// code the table does not hold.
std::string markerOf(std::string_view code);

}  // namespace statement
