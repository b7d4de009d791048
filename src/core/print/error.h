#pragma once

#include "dbase/codederror.h"

namespace print {

enum class ErrorCode {
  BadRange,     // a journal range value that is no number or no date
  BadDate,      // a date of the date selection that cannot be read
  BadArgument,  // a command-line option or file the tool cannot use
  BadMargins,   // printed page margins that lie on no sheet or hold no line
};

// Failure of the lists with a German message (UTF-8) for the user.
using Error = dbase::CodedError<ErrorCode>;

}  // namespace print
