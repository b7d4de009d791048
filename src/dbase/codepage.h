#pragma once

#include <string>
#include <string_view>

namespace dbase {

// Windows-1252 bytes to UTF-8 (bytes without a character become U+FFFD).
std::string cp1252ToUtf8(std::string_view bytes);

}  // namespace dbase
