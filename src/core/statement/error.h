#pragma once

#include <stdexcept>
#include <string>

namespace statement {

enum class ErrorCode {
  Overflow,      // a sum beyond what whole cents in 64 bits hold
  ExportFailed,  // the workbook or its folder could not be written
};

// Failure of the balance computation, the forms or the export with a German message (UTF-8)
// for the user.
class Error : public std::runtime_error {
 public:
  Error(ErrorCode code, const std::string& utf8Message) : std::runtime_error(utf8Message), code_(code) {}
  ErrorCode code() const { return code_; }

 private:
  ErrorCode code_;
};

}  // namespace statement
