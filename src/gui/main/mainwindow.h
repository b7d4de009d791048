#pragma once

#include <QMainWindow>
#include <memory>
#include <string>

#include "core/journal/accountchoice.h"
#include "core/journal/entrylogic.h"
#include "core/journal/journalmodel.h"
#include "core/journal/journalviews.h"
#include "core/util/programvalues.h"

class QAction;
class QComboBox;
class QLabel;
class QPushButton;
class QTableView;

namespace util {
class CalculatorWindow;
class DatePickerWindow;
class HelpKey;
class HelpViewer;
class InfoWindow;
class SettingsWindow;
}  // namespace util

namespace years {
class PlanChoiceWindow;
class PlanEditorWindow;
class YearFilesWindow;
}  // namespace years

namespace app {

class AccountChoiceWindow;
class EntryPanel;
class SearchWindow;

// "Vizavodorodiriv - Bischöfliche Sorvat Vers. …": the main window with the journal entry panel,
// the journal grid, the button column and the menu.
class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  // programFolder: folder of the program file with trailing '/'; the data folder is its "krw/".
  explicit MainWindow(const std::string& programFolder, QWidget* parent = nullptr);
  ~MainWindow() override;

  // The windows shown from here, created after the main window.
  void setWindows(years::YearFilesWindow* yearFiles, AccountChoiceWindow* accountChoice,
                  SearchWindow* searchWindow);

  util::ProgramValues& values() { return values_; }
  JournalViews& views() { return views_; }
  EntryLogic& logic() { return logic_; }
  bool terminated() const { return terminated_; }

  // The activation sequence; runs at the first show and after a year was opened or switched.
  void activate();
  void newEntry();
  void deleteEntry();
  // Opens the account choice window on start's list; afterwards the amount field opens unless
  // thenAmount is false.
  void chooseAccount(bool thenAmount = true, const AccountChoice::Start& start = {});
  void changeOrder();
  void search();
  // "Dru&ckmenü" and "&Anzeige-Druck": the print window for the open year.
  void showPrintMenu();
  void reorganiseJournal();
  void openYearFiles();
  // The keys to the journal grid of the main window (after a year was opened or switched).
  void focusJournal();
  // "&Speichern des aktuellen Rechnungsjahres" and "Datens&icherung": the open year to a backup folder.
  void backupOpenYear();
  // "Zurückholen eines gesicherten Jahres" and "Löschen eines Rechnungsjahres": the year files
  // window with every view closed, then the activation sequence (the open year may be gone).
  void restoreOrDeleteYears();
  // "Ändern des Kontenplanes": the plan editor on the open year's plan.
  void editPlan();
  // "&Wechseln des Kontenplanes": the plan choice, then the activation sequence.
  void changePlan();
  years::PlanEditorWindow* planEditor() const { return planEditor_; }
  years::PlanChoiceWindow* planChoice() const { return planChoice_; }

  // "Einste&llungen", "Rechner" (the result into the amount field), the date picker beside the
  // date (the date picked into the entry) and the help of the program.
  void showSettings();
  void showCalculator();
  void pickDate();
  util::HelpViewer& help();
  // "Handbuch": the downloaded manual, else the one written from the help pages.
  void openManual();

  // Moves the focus as the entry panel's handlers do: the exit handler of an open field runs
  // first, then the enter handler of the control that receives the focus.
  void focusControl(QWidget* widget);
  // The panel and the grid show the journal view's current row again.
  void refresh();
  // An amount that is no number is never counted as 0: the journal view moves to the first entry
  // with one, so that the treasurer types the amount again; with `tell` the message says which
  // (the windows that compute have said it already). False when there is none.
  bool showUnreadableAmount(bool tell);
  // After the grid moved the journal view to another row.
  void gridMoved(uint32_t recno);
  // Closes the journal view and lets the grid go of the table.
  void closeJournal();
  // Ends the program after the current handler without writing the settings file.
  void terminate();

  QTableView* grid() const { return journalGrid; }
  // The title line: parish, year and number of entries.
  void showCaption();
  JournalModel& model() { return model_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Controls that need a journal are usable only while one is open.
  void updateEnabled();
  void buildMenu();
  // The utility windows, the help and the documents, wired to the menu and the entry panel.
  void buildUtilities();
  // F1 on the windows shown from here.
  void setWindowHelp();
  void wireEntryPanel();
  QWidget* buildButtonColumn();
  void applyColumnWidths();
  void showError(const QString& text);
  void deleteThroughGrid();

  util::ProgramValues values_;
  JournalViews views_;
  EntryLogic logic_;
  JournalModel model_;
  years::YearFilesWindow* yearFiles_ = nullptr;
  AccountChoiceWindow* accountChoice_ = nullptr;
  SearchWindow* searchWindow_ = nullptr;
  years::PlanEditorWindow* planEditor_ = nullptr;
  years::PlanChoiceWindow* planChoice_ = nullptr;
  std::unique_ptr<util::HelpViewer> help_;
  std::unique_ptr<util::HelpKey> helpKey_;
  bool terminated_ = false;
  bool activated_ = false;
  bool widthsSet_ = false;
  bool refreshing_ = false;

  // Controls, named as the handlers know them; tests and other windows find them by these object
  // names.
  QLabel* titleLabel = nullptr;
  QWidget* bodyPanel = nullptr;
  EntryPanel* entry_ = nullptr;
  QWidget* buttonColumn = nullptr;
  QTableView* journalGrid = nullptr;
  QComboBox* orderBox = nullptr;
  QPushButton* searchButton = nullptr;
  QPushButton* balanceButton = nullptr;
  QPushButton* newEntryButton = nullptr;
  QPushButton* deleteEntryButton = nullptr;
  QPushButton* printButton = nullptr;
  QPushButton* switchYearButton = nullptr;
  QPushButton* manualButton = nullptr;
  QPushButton* guidelinesButton = nullptr;
  QPushButton* backupButton = nullptr;
  QPushButton* quitButton = nullptr;
  util::SettingsWindow* settingsWindow = nullptr;
  util::CalculatorWindow* calculatorWindow = nullptr;
  util::DatePickerWindow* datePickerWindow = nullptr;
  util::InfoWindow* infoWindow = nullptr;
  QAction* openYearAction = nullptr;
  QAction* saveYearAction = nullptr;
  QAction* restoreYearAction = nullptr;
  QAction* deleteYearAction = nullptr;
  QAction* editPlanAction = nullptr;
  QAction* changePlanAction = nullptr;
  QAction* reorganiseAction = nullptr;
  QAction* printAction = nullptr;
  QAction* quitAction = nullptr;
};

}  // namespace app
