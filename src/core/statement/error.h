#pragma once

#include "dbase/codederror.h"

namespace statement {

enum class ErrorCode {
  Overflow,      // a sum beyond what whole cents in 64 bits hold
  ExportFailed,  // the workbook or its folder could not be written
};

// Failure of the balance computation, the forms or the export with a German message (UTF-8)
// for the user.
using Error = dbase::CodedError<ErrorCode>;

}  // namespace statement
