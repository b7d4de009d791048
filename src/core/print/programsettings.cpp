#include "core/print/programsettings.h"

#include <charconv>

namespace print {

namespace {

int fontNumber(const std::string& text) {
  int value = 0;
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || ptr != text.data() + text.size() || value <= 0 || value > kMaxFontLetters)
    return kDefaultFontLetters;
  return value;
}

}  // namespace

PrintSettings printSettings(const util::ProgramValues& values) {
  PrintSettings s;
  s.frameLines = values.grLinie;
  s.printerFont = fontNumber(values.druckfont);
  s.screenFont = fontNumber(values.bildschirmfont);
  s.pageTop = values.seiteOben;
  s.pageBottom = values.seiteUnten;
  return s;
}

}  // namespace print
