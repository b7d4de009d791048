/*
 * Copies the lists' settings out of the program values, turning the two font texts into numbers.
 */
#include "print/programsettings.h"

#include <charconv>

namespace print {

namespace {

// The whole text must be a positive number: "12" gives 12, while "", "12pt" and "0" give 15.
int fontNumber(const std::string& text) {
  int value = 0;
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || ptr != text.data() + text.size() || value <= 0) return 15;
  return value;
}

}  // namespace

PrintSettings printSettings(const util::ProgramValues& values) {
  PrintSettings s;
  s.grLinie = values.grLinie;
  s.druckfont = fontNumber(values.druckfont);
  s.bildschirmfont = fontNumber(values.bildschirmfont);
  s.seiteOben = values.seiteOben;
  s.seiteUnten = values.seiteUnten;
  return s;
}

}  // namespace print
