#pragma once

#include <QDateTime>
#include <QString>
#include <string>

namespace print {

// A font number counts the letters "a" that span the calibration width; outside 1 to this
// the default stands in.
inline constexpr int kDefaultFontLetters = 15;
inline constexpr int kMaxFontLetters = 1000;

// The program-wide values the lists read.
struct PrintSettings {
  std::string frameLines = "1";  // "1" frame lines, "0" none
  int printerFont = 15;          // letters "a" that span the calibration width on paper
  int screenFont = 15;           // the same on the screen
  int pageTop = -150;            // first line position on paper
  int pageBottom = -2700;        // bottom limit on paper
};


}  // namespace print
