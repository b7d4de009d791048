#pragma once

#include <cstddef>
#include <string_view>

namespace data {

// count characters of text from from on; fewer where text is shorter, none where it ends before.
// Stored names and codes are read as they are, short ones included.
inline std::string_view slice(std::string_view text, std::size_t from, std::size_t count) {
  if (text.size() <= from) return {};
  return text.substr(from, count);
}

}  // namespace data
