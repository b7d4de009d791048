#pragma once

#include <QString>

#include "core/print/listrun.h"
#include "tool/tooloptions.h"

namespace tool {

// Sets the engine's list state as the menu would for these options and prepares what the list
// draws. A message for the user (no account chosen) goes to notice. Throws print::Error and
// BadCall (too many accounts).
print::ListInput toolListInput(const ListOptions& options, data::YearData& year, print::PageEngine& e,
                               QString& notice);

}  // namespace tool
