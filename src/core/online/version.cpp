/*
 * Parses decimal version numbers, compares them and cuts the program's own number out of its
 * window caption. parseVersion brings both parts to one normal form, and operator<=> relies on
 * that form to compare digits as text without converting them, so long numbers cannot overflow.
 * isNewerVersion joins the two steps and answers false when either side cannot be read.
 */
#include "core/online/version.h"

#include "core/util/programinfo.h"

namespace online {

namespace {

std::string_view trimmed(std::string_view text) {
  while (!text.empty() &&
         (text.front() == ' ' || text.front() == '\t' || text.front() == '\r' || text.front() == '\n'))
    text.remove_prefix(1);
  while (!text.empty() &&
         (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n'))
    text.remove_suffix(1);
  return text;
}

bool allDigits(std::string_view text) {
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

}  // namespace

std::strong_ordering VersionNumber::operator<=>(const VersionNumber& other) const {
  // Without leading zeros the longer whole part is the larger number: 10 beats 9, although text
  // order would put "10" first.
  if (whole.size() != other.whole.size()) return whole.size() <=> other.whole.size();
  if (const auto order = whole <=> other.whole; order != 0) return order;
  return decimals <=> other.decimals;  // without trailing zeros, text order is number order
}

std::optional<VersionNumber> parseVersion(std::string_view text) {
  text = trimmed(text);
  const size_t separator = text.find_first_of(".,");
  std::string_view whole = text.substr(0, separator);
  std::string_view decimals =
      separator == std::string_view::npos ? std::string_view() : text.substr(separator + 1);
  // An empty string passes allDigits, so missing parts need their own tests. A second separator
  // stays in decimals and fails here: "4.7.8" gives "7.8".
  if (whole.empty() || !allDigits(whole) || !allDigits(decimals)) return std::nullopt;
  if (separator != std::string_view::npos && decimals.empty()) return std::nullopt;
  while (whole.size() > 1 && whole.front() == '0') whole.remove_prefix(1);
  while (!decimals.empty() && decimals.back() == '0') decimals.remove_suffix(1);
  return VersionNumber{std::string(whole), std::string(decimals)};
}

bool isNewerVersion(std::string_view published, std::string_view own) {
  const std::optional<VersionNumber> server = parseVersion(published);
  const std::optional<VersionNumber> mine = parseVersion(own);
  return server && mine && *server > *mine;
}

std::string versionInCaption(std::string_view caption) {
  const size_t at = caption.find("Vers.");
  if (at == std::string_view::npos) return {};
  // "Vers." has five characters, so at + 5 is at most the caption's length and substr cannot
  // throw.
  return std::string(trimmed(caption.substr(at + 5, 5)));
}

std::string ownVersion() { return versionInCaption(util::kMainCaption); }

}  // namespace online
