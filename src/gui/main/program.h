#pragma once

#include <memory>
#include <string>

namespace years {
class YearFilesWindow;
}

namespace util {
class DataFolderLock;
class Prompter;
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

// One writer per data folder: the program holds the folder's lock (util::DataFolderLock) for its
// whole run, and first finishes or removes what a killed run left there (never listing it). When
// another program or a kolvtool command holds the folder, the refusal is shown and nullptr
// returned. A folder nobody can write (a read-only medium) is held by nobody: the run goes on.
std::unique_ptr<util::DataFolderLock> holdDataFolder(const std::string& dataFolder, util::Prompter& prompter);

// The program: title, prompter, lock, windows, message loop.
int run();

}  // namespace app
