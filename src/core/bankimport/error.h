#pragma once

// The error type of the bank statement import: a German message for the user (UTF-8) and a code
// for the program.

#include <stdexcept>
#include <QString>
#include <string>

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

class Error : public std::runtime_error {
 public:
  Error(ErrorCode code, const std::string& utf8Message) : std::runtime_error(utf8Message), code_(code) {}
  Error(ErrorCode code, const QString& message) : Error(code, message.toStdString()) {}
  ErrorCode code() const { return code_; }

 private:
  ErrorCode code_;
};

}  // namespace bankimport
