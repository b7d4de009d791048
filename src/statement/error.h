#pragma once

#include <stdexcept>
#include <string>

namespace statement {

enum class ErrorCode {
  Overflow,  // a sum beyond what whole cents in 64 bits hold
};

// Failure of the balance computation with a German message (UTF-8) for the user.
class Error : public std::runtime_error {
 public:
  Error(ErrorCode code, const std::string& utf8Message) : std::runtime_error(utf8Message), code_(code) {}
  ErrorCode code() const { return code_; }

 private:
  ErrorCode code_;
};

}  // namespace statement
