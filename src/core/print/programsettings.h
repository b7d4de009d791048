#pragma once

#include "core/print/printsettings.h"
#include "core/util/programvalues.h"

namespace print {

// The list settings of the program-wide values; a font number that is not a whole number from
// 1 to kMaxFontLetters counts as the default 15.
PrintSettings printSettings(const util::ProgramValues& values);

}  // namespace print
