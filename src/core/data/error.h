#pragma once

// The error type of the data layer: a German message for the user (UTF-8) and a code for the program.

#include "dbase/codederror.h"

namespace data {

enum class ErrorCode {
  BadAmount,    // typed text that is no amount
  BadDate,      // typed text that is no date
  BadPlanText,  // a standard plan text file that cannot be read
  Locked,       // another process holds the table
  UnreadableAmount,  // an amount field of a journal row holds text that is no number
};

using Error = dbase::CodedError<ErrorCode>;

}  // namespace data
