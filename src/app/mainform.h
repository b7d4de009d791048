#pragma once

#include <QMainWindow>
#include <memory>
#include <string>

#include "app/entrylogic.h"
#include "app/journalmodel.h"
#include "app/journalviews.h"
#include "util/programvalues.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTableView;
class QToolButton;

namespace years {
class TOeffnen;
}

namespace app {

class TKWN;
class TSuchen;

// The main window: journal entry panel, journal grid, button column and menu.
class TMainform : public QMainWindow {
  Q_OBJECT

 public:
  // programFolder: folder of the program file with trailing '/'; the data folder is its "krw/".
  explicit TMainform(const std::string& programFolder, QWidget* parent = nullptr);
  ~TMainform() override;

  // The windows shown from here, created after the main window.
  void setWindows(years::TOeffnen* oeffnen, TKWN* kwn, TSuchen* suchen);

  util::ProgramValues& values() { return values_; }
  JournalViews& views() { return views_; }
  EntryLogic& logic() { return logic_; }
  bool terminated() const { return terminated_; }

  // The activation sequence; runs at the first show and after a year was opened or switched.
  void FormActivate();
  void ButtonHinClick();
  void ButtonEntClick();
  void button3Click();
  void ComboBox1Change();
  void suchentextClick();
  // "Dru&ckmenü" and "&Anzeige-Druck": the print window for the open year.
  void Drucken1Click();
  void REORGANISATION1Click();
  void ffnen1Click();

  // Entry panel handlers.
  void DBEditdatumEnter();
  void EditdatumExit();
  void DBEditkontoEnter();
  void EditkontoExit();
  void DBEditkassaEnter();
  void EditkassaExit();
  void DBEditbetragEnter();
  void EditbetragExit();
  void DBEdittextExit();
  void EroeffnungMouseDown();

  // Moves the focus as the handlers do: the exit handler of an open overlay runs first, then
  // the enter handler of the control that receives the focus.
  void focusControl(QWidget* widget);
  // The panel and the grid show the journal view's current row again.
  void refresh();
  // After the grid moved the journal view (Table1AfterScroll).
  void gridMoved(uint32_t recno);
  // Closes the journal view and lets the grid go of the table.
  void closeJournal();
  // Ends the program after the current handler without writing the settings file.
  void terminate();

  QTableView* grid() const { return DBGrid1; }
  JournalModel& model() { return model_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildMenu();
  QWidget* buildEntryPanel();
  QWidget* buildButtonColumn();
  void applyColumnWidths();
  void scheduleFocus();
  void processFocus();
  bool overlayOpen(QWidget* overlay) const;
  void showOverlay(QWidget* overlay, bool open);
  void runExit(QWidget* overlay);
  void runEnter(QWidget* bound);
  void showCaption();
  void showError(const QString& text);
  void deleteThroughGrid();

  util::ProgramValues values_;
  JournalViews views_;
  EntryLogic logic_;
  JournalModel model_;
  years::TOeffnen* oeffnen_ = nullptr;
  TKWN* kwn_ = nullptr;
  TSuchen* suchen_ = nullptr;
  bool terminated_ = false;
  bool activated_ = false;
  bool widthsSet_ = false;
  bool focusScheduled_ = false;
  bool inFocusWork_ = false;
  bool focusAgain_ = false;
  int focusMoves_ = 0;
  bool refreshing_ = false;

 public:
  // Controls, named as the handlers know them.
  QLabel* Panel3 = nullptr;
  QWidget* Panel1 = nullptr;
  QWidget* Panel2 = nullptr;
  QWidget* Panel4 = nullptr;
  QTableView* DBGrid1 = nullptr;
  QComboBox* ComboBox1 = nullptr;
  QPushButton* suchentext = nullptr;
  QPushButton* vermoegen = nullptr;
  QLabel* DBText1 = nullptr;
  QStackedWidget* datumStack = nullptr;
  QLineEdit* DBEditdatum = nullptr;
  QLineEdit* Editdatum = nullptr;
  QToolButton* BitBtn1 = nullptr;
  QLineEdit* DBEdittext = nullptr;
  QStackedWidget* kontoStack = nullptr;
  QLineEdit* DBEditkonto = nullptr;
  QLineEdit* Editkonto = nullptr;
  QLabel* DBText2 = nullptr;
  QLabel* DBText3 = nullptr;
  QLabel* DBText4 = nullptr;
  QStackedWidget* kassaStack = nullptr;
  QLineEdit* DBEditkassa = nullptr;
  QLineEdit* Editkassa = nullptr;
  QLabel* DBText8 = nullptr;
  QStackedWidget* betragStack = nullptr;
  QLineEdit* DBEditbetrag = nullptr;
  QLineEdit* Editbetrag = nullptr;
  QLabel* DBText6 = nullptr;
  QRadioButton* radioein = nullptr;
  QRadioButton* radioaus = nullptr;
  QCheckBox* Eroeffnung = nullptr;
  QPushButton* ButtonA = nullptr;
  QPushButton* ButtonH = nullptr;
  QPushButton* ButtonU = nullptr;
  QPushButton* ButtonK = nullptr;
  QPushButton* Button6 = nullptr;
  QPushButton* Button5 = nullptr;
  QPushButton* Button1 = nullptr;
  QPushButton* Button3 = nullptr;
  QPushButton* Button8 = nullptr;
  QPushButton* Button7 = nullptr;
  QPushButton* Hilfe = nullptr;
  QPushButton* Button2 = nullptr;
  QAction* ffnen1 = nullptr;
  QAction* Speichern1 = nullptr;
  QAction* REORGANISATION1 = nullptr;
  QAction* Drucken1 = nullptr;
  QAction* Ende1 = nullptr;
};

}  // namespace app
