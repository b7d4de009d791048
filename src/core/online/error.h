#pragma once

#include <string>

#include "dbase/codederror.h"

namespace online {

enum class ErrorCode {
  Settings,      // the installation settings file or one of its settings is missing or unusable
  Unreachable,   // no connection to the server, or it did not answer in time
  Network,       // the server refused: log-in, folder change, transfer, or a file it does not have
  Verification,  // a downloaded file is not what it claims to be
  Io,            // a local file could not be written, renamed or deleted
};

// Failure of the online services with a German message for the user and a code for the program.
// detail() says what went wrong for a log-free command-line report; it never holds the password.
class Error : public dbase::CodedError<ErrorCode> {
 public:
  Error(ErrorCode code, const std::string& message, std::string detail = {})
      : CodedError(code, message), detail_(std::move(detail)) {}
  const std::string& detail() const { return detail_; }

 private:
  std::string detail_;
};

}  // namespace online
