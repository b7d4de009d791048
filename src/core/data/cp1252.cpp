/*
 * Converts text between Windows-1252 bytes, QString and UTF-8, and compares it without regard to
 * case. Bytes 0x80-0x9F go through kHighCodePoints; the others equal their Unicode code points.
 * The way in from UTF-8 runs through QString and toCp1252, while the way out to UTF-8 works on the
 * bytes directly.
 */
#include "core/data/cp1252.h"

#include <QList>

namespace data {

QString fromCp1252(std::string_view bytes) {
  QString out;
  out.reserve(static_cast<qsizetype>(bytes.size()));
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    out.append(QChar(byte >= 0x80 && byte < 0xA0 ? detail::kHighCodePoints[byte - 0x80] : char16_t(byte)));
  }
  return out;
}

std::string toCp1252(QStringView text, char replacement) {
  std::string out;
  out.reserve(static_cast<std::size_t>(text.size()));
  // toUcs4 joins a surrogate pair into one code point, so a character such as an emoji becomes one
  // replacement, not two.
  for (const char32_t cp : text.toUcs4()) {
    const int byte = detail::byteForCodePoint(cp);
    out.push_back(byte < 0 ? replacement : static_cast<char>(byte));
  }
  return out;
}

// bytes must not point into out, because appending may move out's storage. One input byte becomes
// one to three output bytes.
void appendCp1252AsUtf8(std::string& out, std::string_view bytes) {
  size_t i = 0;
  while (i < bytes.size()) {
    size_t ascii = i;  // ASCII runs are copied as they are
    while (ascii < bytes.size() && static_cast<unsigned char>(bytes[ascii]) < 0x80) ++ascii;
    out.append(bytes.data() + i, ascii - i);
    if (ascii == bytes.size()) break;
    const auto byte = static_cast<unsigned char>(bytes[ascii]);
    i = ascii + 1;
    const char16_t cp = byte < 0xA0 ? detail::kHighCodePoints[byte - 0x80] : char16_t(byte);
    // 0xE4 (ä) takes two bytes, C3 A4; 0x80 maps to U+20AC and takes three, E2 82 AC.
    if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    } else {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    }
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::string cp1252ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  appendCp1252AsUtf8(out, bytes);
  return out;
}

std::string utf8ToCp1252(std::string_view utf8, char replacement) {
  return toCp1252(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())), replacement);
}

char upperCp1252(char c) {
  const auto byte = static_cast<unsigned char>(c);
  if (byte >= 'a' && byte <= 'z') return static_cast<char>(byte - 0x20);
  // 0xF7 (÷) is left out because 0x20 below it lies 0xD7 (×), which is not its capital.
  if (byte >= 0xE0 && byte <= 0xFE && byte != 0xF7) return static_cast<char>(byte - 0x20);
  switch (byte) {
    case 0x9A:  // š
    case 0x9C:  // œ
    case 0x9E:  // ž
      return static_cast<char>(byte - 0x10);
    // Subtracting 0x20 as above would give 0xDF, the ß.
    case 0xFF:  // ÿ
      return static_cast<char>(0x9F);
    default:
      return c;
  }
}

std::string upperCp1252(std::string_view bytes) {
  std::string out(bytes);
  for (char& c : out) c = upperCp1252(c);
  return out;
}

bool equalsIgnoreCaseCp1252(std::string_view a, std::string_view b) {
  // Upper-casing maps one byte to one byte, so texts of different length cannot match: "ß" does
  // not equal "SS".
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (upperCp1252(a[i]) != upperCp1252(b[i])) return false;
  }
  return true;
}

}  // namespace data
