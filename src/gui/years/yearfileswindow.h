#pragma once

#include <QDialog>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/util/programvalues.h"
#include "core/years/newyear.h"
#include "core/years/yearlist.h"

class QButtonGroup;
class QVBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace years {

class CarryForwardPanel;

// "Rechnungsprogramm: Dateioperationen": the year files window; the year list, opening a year, a new year
// from the templates, the parish header of a year, year closing and carry-forward, backup, restore
// and deletion of years.
class YearFilesWindow : public QDialog {
  Q_OBJECT

 public:
  explicit YearFilesWindow(util::ProgramValues& values, QWidget* parent = nullptr);
  ~YearFilesWindow() override;

  // What the main window lends: closing its journal view before a journal is packed, and
  // ending the program.
  void setMainHooks(std::function<void()> closeMainJournal, std::function<void()> terminate);
  void hideEditPanel();

  void readYearList();
  void openSelectedYear();
  void editHeader();
  void startNewYear();
  void chooseNewYearMode(int item);
  void cancelNewYearMode();
  void confirmNewYear();
  void saveHeader();
  void cancelNewYear();
  void quitProgram();

  // Year closing and carry-forward (the panel runs them; see CarryForwardPanel::mode()).
  void startUpdate();
  void cancelUpdate();
  int carryMode() const;

  // Backup of the open year (the main window's "Datens&icherung"), "Jahr zurückholen" and
  // "Jahr löschen".
  void backupOpenYear();
  void restoreYear();
  void deleteSelectedYear();

  const std::vector<YearLine>& lines() const { return lines_; }
  const std::optional<NewYear>& newYear() const { return newYear_; }

  // The help behind the window's "Hilfe" and the closing panel's "Hilfe". The closing panel is
  // where F1 shows the closing's own topic.
  void wireHelp(const std::function<void()>& showYearFilesHelp, const std::function<void()>& showClosingHelp);
  QWidget* closingPanel() const;

 protected:
  void showEvent(QShowEvent* event) override;
  void reject() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void setBrowsing(bool browsing);
  // Up/Down (and Left/Right) in the button column: the next usable button, never "Ende Programm".
  void moveAmongButtons(QPushButton* from, bool forward);
  void showCover(bool cover);
  void rebuildAndSelect();
  void showFailure(const std::exception& e);
  std::optional<YearLine> selectedLine() const;
  // The constructor's parts: the year list, the edit panel below it, the button column.
  QVBoxLayout* buildYearListColumn();
  std::vector<QLabel*> buildEditPanel();
  QVBoxLayout* buildButtonColumn();
  // The carry-forward panel's part in the window: what it shows and hides around the panel.
  void wireCarryForward();
  void showSourceChoice(int source, std::optional<int> target);
  void showModeChoice(bool shown);

  util::ProgramValues& values_;
  std::function<void()> closeMainJournal_;
  std::function<void()> terminate_;
  std::vector<YearLine> lines_;
  int listPosition_ = 0;
  std::optional<NewYear> newYear_;
  std::unique_ptr<HeaderEditor> header_;
  QButtonGroup* newYearMode_ = nullptr;

  // Controls; tests and the screenshots find them by these object names.
  QListWidget* yearList = nullptr;
  QPushButton* openYearButton = nullptr;
  QPushButton* editHeaderButton = nullptr;
  QPushButton* newYearButton = nullptr;
  QPushButton* updateFromPreviousButton = nullptr;
  QPushButton* restoreYearButton = nullptr;
  QPushButton* deleteYearButton = nullptr;
  QPushButton* helpButton = nullptr;
  QPushButton* quitProgramButton = nullptr;
  QWidget* editPanel = nullptr;
  QLabel* newYearLabel = nullptr;
  QLineEdit* newYearInput = nullptr;
  QPushButton* newYearOkButton = nullptr;
  QPushButton* newYearCancelButton = nullptr;
  QWidget* headerFields = nullptr;  // hidden until a new year is typed and its header is asked for
  QLineEdit* parishEdit = nullptr;
  QLineEdit* placeEdit = nullptr;
  QLineEdit* deaneryEdit = nullptr;
  QPushButton* saveHeaderButton = nullptr;
  QWidget* newYearModePanel = nullptr;
  QRadioButton* firstOpeningRadio = nullptr;
  QRadioButton* closeYearRadio = nullptr;
  QPushButton* newYearModeCancelButton = nullptr;
  QLabel* newYearModeTitle = nullptr;
  CarryForwardPanel* carry_ = nullptr;
};

}  // namespace years
