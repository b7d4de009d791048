#pragma once

#include <QDateTime>
#include <QString>
#include <string>

namespace print {

// The program-wide values the lists read.
struct PrintSettings {
  std::string grLinie = "1";  // "1" frame lines, "0" none
  int druckfont = 15;         // letters "a" that span the calibration width on paper
  int bildschirmfont = 15;    // the same on the screen
  int seiteOben = -150;       // first line position on paper
  int seiteUnten = -2700;     // bottom limit on paper
};

// What the page heads print besides the list itself.
struct ListHeader {
  QString parish;      // TEXT of the header record
  QString place;       // TEXTH of the header record
  QString yearText;    // "2023/01" from the journal's file name
  QString titelzeile;  // the main window's caption prefix
  QDateTime printedAt;
};

}  // namespace print
