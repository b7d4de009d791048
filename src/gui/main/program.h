#pragma once

#include <QLockFile>
#include <memory>
#include <string>

namespace years {
class YearFilesWindow;
}

namespace app {

class MainWindow;
class AccountChoiceWindow;
class SearchWindow;

// The windows of the program, each created once, the main window first (it reads the settings
// file that the others scale themselves by).
struct Windows {
  std::unique_ptr<MainWindow> main;
  years::YearFilesWindow* yearFiles = nullptr;
  AccountChoiceWindow* accountChoice = nullptr;
  SearchWindow* searchWindow = nullptr;
};
Windows createWindows(const std::string& programFolder);

// One running program per data folder: false when another process holds the folder.
bool lockDataFolder(QLockFile& lock);
std::string lockPath(const std::string& datenpfad);

// The program: title, prompter, lock, windows, message loop.
int run();

}  // namespace app
