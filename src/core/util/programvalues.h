#pragma once

#include <string>

#include "dbase/date.h"

namespace util {

// The program-wide values: one instance for the run, owned by the main window and handed to
// every window that reads or writes them. Texts are Windows-1252 bytes.
struct ProgramValues {
  std::string programFolder;  // folder of the program file, with trailing '/'
  std::string dataFolder;       // programFolder + "krw/"
  std::string journalFile;      // journal file name of the open year, no folder
  std::string planFile;      // account plan file name of the open year, no folder
  int scale = 100;
  std::string frameLines = "1";
  std::string screenFont = "15";
  std::string printerFont = "15";
  int pageTop = -150;
  int pageBottom = -2700;
  dbase::Date today{};
  std::string entryCountText;
  std::string titleLine;
  std::string version;
  bool newEntryMode = false;

  std::string journalPath() const { return dataFolder + journalFile; }
  std::string planPath() const { return dataFolder + planFile; }
};

}  // namespace util
