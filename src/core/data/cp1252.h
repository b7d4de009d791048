#pragma once

// Windows-1252, the encoding of all text in the tables and in the core (one byte per character).
// Conversion to QString or UTF-8 happens only where text leaves the core.
// German literals in UTF-8 source become Windows-1252 bytes at compile time:
//   using namespace data::literals;  std::string_view s = "Übertrag"_cp;

#include <QString>
#include <cstddef>
#include <string>
#include <string_view>

namespace data {

QString fromCp1252(std::string_view bytes);
// Characters outside Windows-1252 become replacement.
std::string toCp1252(QStringView text, char replacement = '?');
std::string cp1252ToUtf8(std::string_view bytes);
// The same appended to out: no allocation per value where many are written.
void appendCp1252AsUtf8(std::string& out, std::string_view bytes);
std::string utf8ToCp1252(std::string_view utf8, char replacement = '?');

// Upper case as Windows does it for this code page: a-z, à-þ (not ÷), š, œ, ž, ÿ; ß and µ stay.
char upperCp1252(char c);
std::string upperCp1252(std::string_view bytes);
bool equalsIgnoreCaseCp1252(std::string_view a, std::string_view b);

inline constexpr unsigned char kNoBreakSpace = 0xA0;

namespace detail {

// Unicode code points of the bytes 0x80-0x9F (the five unassigned bytes map to the C1 controls).
inline constexpr char16_t kHighCodePoints[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The byte of a code point, or -1 when Windows-1252 has no such character.
constexpr int byteForCodePoint(char32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
  for (int i = 0; i < 32; ++i) {
    if (kHighCodePoints[i] == cp) return 0x80 + i;
  }
  return -1;
}

template <std::size_t N>
struct Utf8Literal {
  char chars[N]{};
  constexpr Utf8Literal(const char (&text)[N]) {
    for (std::size_t i = 0; i < N; ++i) chars[i] = text[i];
  }
};

template <std::size_t N>
struct Cp1252Bytes {
  char bytes[N]{};
  std::size_t size = 0;
};

template <std::size_t N>
consteval Cp1252Bytes<N> convertLiteral(const char (&utf8)[N]) {
  Cp1252Bytes<N> out;
  std::size_t i = 0;
  while (i + 1 < N) {  // the last char is the terminating zero
    const auto lead = static_cast<unsigned char>(utf8[i]);
    char32_t cp = 0;
    int extra = 0;
    if (lead < 0x80) {
      cp = lead;
    } else if ((lead & 0xE0) == 0xC0) {
      cp = lead & 0x1F;
      extra = 1;
    } else if ((lead & 0xF0) == 0xE0) {
      cp = lead & 0x0F;
      extra = 2;
    } else {
      throw "literal has a character outside Windows-1252";
    }
    for (int k = 1; k <= extra; ++k) {
      cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    }
    i += 1 + extra;
    const int byte = byteForCodePoint(cp);
    if (byte < 0) throw "literal has a character outside Windows-1252";
    out.bytes[out.size++] = static_cast<char>(byte);
  }
  return out;
}

template <Utf8Literal S>
inline constexpr auto kCp1252Literal = convertLiteral(S.chars);

}  // namespace detail

namespace literals {

// A UTF-8 literal as Windows-1252 bytes with static storage.
template <detail::Utf8Literal S>
constexpr std::string_view operator""_cp() {
  return {detail::kCp1252Literal<S>.bytes, detail::kCp1252Literal<S>.size};
}

}  // namespace literals

}  // namespace data
