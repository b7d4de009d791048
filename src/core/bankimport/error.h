#pragma once

// The error type of the bank statement import: a German message for the user (UTF-8) and a code
// for the program.

#include <QString>

#include "dbase/codederror.h"

namespace bankimport {

enum class ErrorCode {
  NotAStatement,   // a file that is no camt statement, ZIP of statements or CSV export
  Broken,          // a statement file that cannot be read to its end
  ColumnsUnknown,  // a CSV export whose columns are not assigned
  NoCashAccount,   // an account (IBAN) without a cash code, or a code that is no cash account
  NoAccount,       // an account code that is not in the plan
  Refused,         // a proposal that cannot become an entry
  Failed,          // writing failed; the year is as it was
};

class Error : public dbase::CodedError<ErrorCode> {
 public:
  using CodedError::CodedError;
  Error(ErrorCode code, const QString& message) : CodedError(code, message.toStdString()) {}
};

}  // namespace bankimport
