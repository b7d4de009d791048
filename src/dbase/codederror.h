#pragma once

#include <stdexcept>
#include <string>

namespace dbase {

// The error type of each layer: a German message for the user (UTF-8) and the layer's own code,
// so that each layer throws and catches its own type.
template <class Code>
class CodedError : public std::runtime_error {
 public:
  CodedError(Code code, const std::string& utf8Message) : std::runtime_error(utf8Message), code_(code) {}
  Code code() const { return code_; }

 private:
  Code code_;
};

}  // namespace dbase
