#pragma once

#include "dbase/codederror.h"

namespace util {

enum class ErrorCode {
  Io,         // a file could not be read, written or renamed
  BadInput,   // a typed value that cannot be converted
  Cancelled,  // the user declined
};

// Failure of the program frame with a German message for the user.
using Error = dbase::CodedError<ErrorCode>;

}  // namespace util
