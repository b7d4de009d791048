#pragma once

#include <QString>
#include <memory>
#include <string>

namespace years {
class YearFilesWindow;
}

namespace util {
class DataFolderLock;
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
// whole run. The refusal when another program or a kolvtool command holds it; empty when this
// run may go on (it holds the lock, or the folder cannot be written by anybody).
QString refusalToStart(const util::DataFolderLock& lock);

// The program: title, prompter, lock, windows, message loop.
int run();

}  // namespace app
