#pragma once

#include <algorithm>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>

namespace testsupport {

// A parameterised case's name from a text the case types or reads, for ctest and --gtest_filter:
// letters and digits stay, signs become words ("2,5" → "2Comma5", "12+30=" → "12Plus30Equals",
// "" → "Empty"), since a case's name holds letters, digits and underscores only.
inline std::string caseName(std::string_view text) {
  static constexpr std::pair<char, const char*> kWords[] = {
      {' ', "Blank"}, {',', "Comma"}, {'.', "Dot"},    {'+', "Plus"}, {'-', "Minus"},
      {'*', "Times"}, {'/', "By"},    {'=', "Equals"}, {'#', "Sign"}, {'\b', "Back"},
  };
  if (text.empty()) return "Empty";
  std::string name;
  for (const char c : text) {
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
      name += c;
      continue;
    }
    const auto* word =
        std::find_if(std::begin(kWords), std::end(kWords), [c](const auto& w) { return w.first == c; });
    name += word == std::end(kWords) ? "_" : word->second;
  }
  return name;
}

}  // namespace testsupport
