#pragma once

// The error type of the years layer: a German message for the user (UTF-8) and a code for the program.

#include <stdexcept>
#include <string>

namespace years {

enum class ErrorCode {
  BadName,      // a file name that is not "kr" + six digits + ".dbf"
  SameFolder,   // a backup into the folder it comes from
  MissingFile,  // a table of the pair is absent
  NotAYear,     // a table without the fields of a journal or an account plan
  NoFreeName,   // no free sequence number for the year
  Failed,       // writing failed half way; what was written has been removed
};

class Error : public std::runtime_error {
 public:
  Error(ErrorCode code, const std::string& utf8Message) : std::runtime_error(utf8Message), code_(code) {}
  ErrorCode code() const { return code_; }

 private:
  ErrorCode code_;
};

}  // namespace years
