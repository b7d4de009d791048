/*
 * Copies the program-wide values into the settings the lists read, turning both font numbers from
 * text into checked integers.
 */
#include "core/print/programsettings.h"

#include <charconv>

namespace print {

namespace {

int fontNumber(const std::string& text) {
  int value = 0;
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first non-digit, so the pointer test is what rejects "15a".
  if (ec != std::errc() || ptr != text.data() + text.size() || value <= 0 || value > kMaxFontLetters)
    return kDefaultFontLetters;
  return value;
}

}  // namespace

PrintSettings printSettings(const util::ProgramValues& values) {
  PrintSettings s;
  s.frameLines = values.frameLines;
  s.printerFont = fontNumber(values.printerFont);
  s.screenFont = fontNumber(values.screenFont);
  s.pageTop = values.pageTop;
  s.pageBottom = values.pageBottom;
  return s;
}

}  // namespace print
