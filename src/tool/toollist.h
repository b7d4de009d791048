#pragma once

#include <QString>

#include "core/print/listrun.h"
#include "tool/tooloptions.h"

namespace print {

// Sets the engine's list state as the menu would for these options and prepares what the list
// draws. A message for the user (no account chosen) goes to notice. Throws print::Error.
ListInput toolListInput(const ListOptions& options, data::YearData& year, PageEngine& e, QString& notice);

}  // namespace print
