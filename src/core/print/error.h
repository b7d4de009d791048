#pragma once

#include <stdexcept>
#include <string>

namespace print {

enum class ErrorCode {
  BadRange,     // a journal range value that is no number or no date
  BadDate,      // a date of the date selection that cannot be read
  BadArgument,  // a command-line option or file the tool cannot use
  BadMargins,   // printed page margins that lie on no sheet or hold no line
};

// Failure of the lists with a German message (UTF-8) for the user.
class Error : public std::runtime_error {
 public:
  Error(ErrorCode code, const std::string& utf8Message) : std::runtime_error(utf8Message), code_(code) {}
  ErrorCode code() const { return code_; }

 private:
  ErrorCode code_;
};

}  // namespace print
