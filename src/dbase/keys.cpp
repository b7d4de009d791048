/*
 * Turns field values into index keys and orders keys without knowing about trees or files. A
 * numeric key holds a biased exponent, then a byte with sign and digit count, then up to 20
 * decimal digits, two to a byte. The compare functions read these bytes directly, so they rely on
 * the normal form that numericKeyFromText() produces: no leading or trailing zeros.
 */
#include "dbase/keys.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace dbase {

namespace {
constexpr int kBias = 52;
constexpr int kMaxDigits = 20;
constexpr double kBlankDate = 1.0e100;
}  // namespace

// Example "-12.50": digits 1250 with the point at 2, exponent 2, trailing zero dropped. Byte 0 is
// 52 + 2 = 54, byte 1 is 0x80 | 3 << 2 | 1 = 0x8D, and the digits follow as 0x12 0x50.
std::string numericKeyFromText(std::string_view s) {
  std::string key(kNumericKeyLength, '\0');
  while (!s.empty() && (s.front() == ' ' || s.front() == '\0')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.remove_suffix(1);
  bool negative = false;
  if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  std::string digits;
  int pointAt = -1;
  for (char c : s) {
    if (c == '.' || c == ',') {
      if (pointAt < 0) pointAt = static_cast<int>(digits.size());
    } else if (c >= '0' && c <= '9') {
      digits.push_back(c);
    } else {
      break;  // overflow marks and junk end the number
    }
  }
  if (pointAt < 0) pointAt = static_cast<int>(digits.size());
  size_t lead = 0;
  while (lead < digits.size() && digits[lead] == '0') ++lead;
  // Leading zeros count against the exponent: "0.05" has its point at 1 and two leading zeros,
  // giving -1.
  int exponent = pointAt - static_cast<int>(lead);
  digits.erase(0, lead);
  while (!digits.empty() && digits.back() == '0') digits.pop_back();
  // Blank text, "0.00" and "-0" all end here and share one key with digit count 0.
  if (digits.empty()) {
    key[0] = static_cast<char>(kBias);
    key[1] = 0x01;
    return key;
  }
  if (digits.size() > kMaxDigits) digits.resize(kMaxDigits);
  const int k = static_cast<int>(digits.size());
  key[0] = static_cast<char>(kBias + exponent);
  key[1] = static_cast<char>((negative ? 0x80 : 0) | (std::min(k, 31) << 2) | 0x01);
  for (int i = 0; i < k; ++i) {
    const int nibble = digits[static_cast<size_t>(i)] - '0';
    auto& byte = key[2 + static_cast<size_t>(i / 2)];
    byte = static_cast<char>(static_cast<uint8_t>(byte) | (i % 2 == 0 ? nibble << 4 : nibble));
  }
  return key;
}

std::string numericKeyFromDouble(double value) {
  if (!std::isfinite(value)) value = 0;
  char buf[400];
  // Fixed notation, because the text parser would stop at an exponent's "e".
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
  if (ec != std::errc()) return numericKeyFromText("0");
  return numericKeyFromText(std::string_view(buf, static_cast<size_t>(end - buf)));
}

std::string dateKey(const Date* date) {
  const double v = date ? static_cast<double>(date->julianDay()) : kBlankDate;
  std::string key(kDateKeyLength, '\0');
  std::memcpy(key.data(), &v, sizeof v);  // x86-64 and every Debian target we build for are little-endian
  return key;
}

std::string characterKey(std::string_view value, int keyLength) {
  // Longer values are cut and shorter ones padded, since comparison runs over the full key length.
  std::string key(value.substr(0, static_cast<size_t>(keyLength)));
  key.resize(static_cast<size_t>(keyLength), ' ');
  return key;
}

int compareNumericKeys(const uint8_t* a, const uint8_t* b) {
  const int ka = (a[1] >> 2) & 0x1F, kb = (b[1] >> 2) & 0x1F;
  // Sign decides first, then the exponent, then the digits; without leading zeros a larger
  // exponent means a larger magnitude. For negatives the result is reversed.
  const int sa = ka == 0 ? 0 : ((a[1] & 0x80) ? -1 : 1);
  const int sb = kb == 0 ? 0 : ((b[1] & 0x80) ? -1 : 1);
  if (sa != sb) return sa < sb ? -1 : 1;
  if (sa == 0) return 0;
  int result = 0;
  if (a[0] != b[0]) {
    result = a[0] < b[0] ? -1 : 1;
  } else {
    const int c = std::memcmp(a + 2, b + 2, 10);
    result = c < 0 ? -1 : (c > 0 ? 1 : 0);
  }
  return sa < 0 ? -result : result;
}

int compareDateKeys(const uint8_t* a, const uint8_t* b) {
  const double x = dateKeyValue(a), y = dateKeyValue(b);
  // A damaged key may hold NaN; it sorts after every number so that the order stays total
  // and a walk that must advance cannot come round again.
  const bool nx = std::isnan(x), ny = std::isnan(y);
  if (nx || ny) return nx == ny ? 0 : (nx ? 1 : -1);
  return x < y ? -1 : (x > y ? 1 : 0);
}

int compareCharacterKeys(const uint8_t* a, const uint8_t* b, int length) {
  const int c = std::memcmp(a, b, static_cast<size_t>(length));
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

double numericKeyValue(const uint8_t* key) {
  const int k = (key[1] >> 2) & 0x1F;
  if (k == 0) return 0;
  double mantissa = 0;
  for (int i = 0; i < std::min(k, kMaxDigits); ++i) {
    const uint8_t byte = key[2 + i / 2];
    mantissa = mantissa * 10 + (i % 2 == 0 ? byte >> 4 : byte & 0x0F);
  }
  // The digits were read as an integer, so 125 with byte 0 at 54 is scaled by 10^(54 - 52 - 3),
  // giving 12.5.
  const double v = mantissa * std::pow(10.0, key[0] - kBias - std::min(k, kMaxDigits));
  return (key[1] & 0x80) ? -v : v;
}

double dateKeyValue(const uint8_t* key) {
  double v;
  // Copied bytewise because a key inside a block need not be aligned for a double.
  std::memcpy(&v, key, sizeof v);
  return v;
}

}  // namespace dbase
