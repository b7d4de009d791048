#pragma once

#include <string>

#include "dbase/date.h"

namespace util {

// The program-wide values: one instance for the run, owned by the main window and handed to
// every window that reads or writes them. Texts are Windows-1252 bytes.
struct ProgramValues {
  std::string programmordner;  // folder of the program file, with trailing '/'
  std::string datenpfad;       // programmordner + "krw/"
  std::string hauptdatei;      // journal file name of the open year, no folder
  std::string kontodatei;      // account plan file name of the open year, no folder
  int skala = 100;
  std::string grLinie = "1";
  std::string bildschirmfont = "15";
  std::string druckfont = "15";
  int seiteOben = -150;
  int seiteUnten = -2700;
  dbase::Date heute{};
  std::string eintraege;
  std::string titelzeile;
  std::string version;
  bool neueingabe = false;

  std::string journalPath() const { return datenpfad + hauptdatei; }
  std::string planPath() const { return datenpfad + kontodatei; }
};

}  // namespace util
