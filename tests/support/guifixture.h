#pragma once

#include <QDialog>
#include <QString>
#include <deque>
#include <functional>
#include <string>

#include "core/data/journaltable.h"
#include "core/util/scriptedprompter.h"
#include "gui/main/program.h"
#include "support/yearfixture.h"

class QAction;
class QMenuBar;
class QWidget;

namespace testsupport {

// The program's windows on a temporary data folder, with scripted answers for every question
// and scripted hands for every modal window. A modal window without a script is closed.
class Gui {
 public:
  Gui();
  ~Gui();

  // Creates the windows (reading the settings file) and shows the main window.
  void start();
  // Closes the main window as the user does (the settings file is written).
  void stop();

  // The next modal window shown runs this script inside its own event loop.
  void onModal(std::function<void(QDialog&)> script) { scripts_.push_back(std::move(script)); }
  int unscriptedModals() const { return unscripted_; }
  size_t pendingScripts() const { return scripts_.size(); }

  app::MainWindow& main() { return *windows.main; }
  // Runs queued events (focus handling, activation).
  static void settle();
  // Types text into a line edit as the user does, from its start, then presses Enter.
  static void type(QWidget* edit, const QString& text, bool enter = true);
  static void enter(QWidget* widget);
  // Clicks a button where its caption or indicator is (radio buttons and boxes on their indicator).
  static void click(QWidget* button);
  // Opens the menu of the bar that holds item and clicks item, by mouse.
  static void clickMenu(QMenuBar* bar, QAction* item);

  DataFolder folder;
  util::ScriptedPrompter prompter;
  app::Windows windows;

 private:
  std::deque<std::function<void(QDialog&)>> scripts_;
  int unscripted_ = 0;
};

// Writes entries over the open journal: the first over its first row, the others appended;
// the main window then shows them.
void writeEntries(app::MainWindow& main, const std::vector<data::JournalEntry>& entries);

// The help file and the manual the build writes from doc/help, beside the program.
QString builtHelpFile();
QString builtManual();
// Puts a copy of the built help file into a program folder (with trailing '/'); false when the
// build has none.
bool installBuiltHelp(const std::string& programFolder);

// A finished first year 2024 "St. Martin (Brixen) Eisacktal" created through the
// file-operations window on first start, with the settings file naming it.
void createFirstYearThroughWindow(Gui& gui);

}  // namespace testsupport
