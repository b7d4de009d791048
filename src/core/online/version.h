#pragma once

#include <compare>
#include <optional>
#include <string>
#include <string_view>

namespace online {

// A version number as the server publishes it ("4.79"): a decimal number whose point (or comma)
// separates the decimals, so that 4.7 is less than 4.78 and 4.80 equals 4.8.
struct VersionNumber {
  std::string whole;     // without leading zeros
  std::string decimals;  // without trailing zeros

  std::strong_ordering operator<=>(const VersionNumber& other) const;
  bool operator==(const VersionNumber& other) const = default;
};

// The number in text (blanks at both ends removed); nullopt when it is not one.
std::optional<VersionNumber> parseVersion(std::string_view text);
// True when published is a number greater than own; false when it is not a number.
bool isNewerVersion(std::string_view published, std::string_view own);

// The program's own version: the five characters after "Vers." in the main window's caption,
// trimmed ("4.78").
std::string ownVersion();
std::string versionInCaption(std::string_view caption);

}  // namespace online
