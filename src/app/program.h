#pragma once

#include <QLockFile>
#include <memory>
#include <string>

namespace years {
class TOeffnen;
}

namespace app {

class TMainform;
class TKWN;
class TSuchen;

// The windows of the program, each created once, the main window first (it reads the settings
// file that the others scale themselves by).
struct Windows {
  std::unique_ptr<TMainform> main;
  years::TOeffnen* oeffnen = nullptr;
  TKWN* kwn = nullptr;
  TSuchen* suchen = nullptr;
};
Windows createWindows(const std::string& programFolder);

// One running program per data folder: false when another process holds the folder.
bool lockDataFolder(QLockFile& lock);
std::string lockPath(const std::string& datenpfad);

// The program: title, prompter, lock, windows, message loop.
int run();

}  // namespace app
