#pragma once

#include <stdexcept>
#include <string>

namespace util {

enum class ErrorCode {
  Io,         // a file could not be read, written or renamed
  BadInput,   // a typed value that cannot be converted
  Cancelled,  // the user declined
};

// Failure of the program frame with a German message for the user.
class Error : public std::runtime_error {
 public:
  Error(ErrorCode code, const std::string& message) : std::runtime_error(message), code_(code) {}
  ErrorCode code() const { return code_; }

 private:
  ErrorCode code_;
};

}  // namespace util
