#pragma once

// The error type of the years layer: a German message for the user (UTF-8) and a code for the program.

#include "dbase/codederror.h"

namespace years {

enum class ErrorCode {
  BadName,      // a file name that is not "kr" + six digits + ".dbf"
  SameFolder,   // a backup into the folder it comes from
  MissingFile,  // a table of the pair is absent
  NotAYear,     // a table without the fields of a journal or an account plan
  NoFreeName,   // no free sequence number for the year
  BadYear,      // a year that is not four digits
  Failed,       // writing failed half way; what was written has been removed
  Io,           // a file or folder could not be written, renamed or removed
  Locked,       // another program has a table open that a change replaces
  TooLarge,     // a balance to carry does not fit the amount fields
};

using Error = dbase::CodedError<ErrorCode>;

}  // namespace years
