#pragma once

#include "dbase/codederror.h"

namespace dbase {

enum class ErrorCode {
  Io,               // the operating system refused a read, write, rename or delete
  NotFound,         // the table file does not exist
  Locked,           // another opening (this or another process) holds the table
  BadTable,         // the .dbf header, field list or size is not a dBASE table
  IndexMissing,     // byte 28 says there is a production index, but the .mdx is absent
  IndexDamaged,     // the .mdx is unreadable, inconsistent or belongs to another table
  TagNotFound,      // no tag of that name, or no tag on that field
  NoCurrentRecord,  // the view stands on no row
  BadValue,         // a value that does not fit its field
  BadArgument,      // a caller error: unknown field, wrong state
};

// Carries a German message for the user and a code for the program.
class Error : public CodedError<ErrorCode> {
 public:
  using CodedError::CodedError;
  // True for the failures that an index rebuild repairs.
  bool needsIndexRebuild() const {
    return code() == ErrorCode::IndexMissing || code() == ErrorCode::IndexDamaged;
  }
};

}  // namespace dbase
