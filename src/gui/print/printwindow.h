#pragma once

#include <QDialog>
#include <functional>
#include <memory>
#include <optional>

#include "core/print/listrun.h"
#include "core/print/menuchoice.h"
#include "core/print/pageengine.h"
#include "core/util/programvalues.h"
#include "dbase/date.h"

class QEventLoop;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QPushButton;
class QRadioButton;
class QWidget;

namespace statement {
class ExportWindow;
enum class FormChoice;
}  // namespace statement

namespace print {

class ScreenPage;
class AccountSelectionDialog;
class JournalRangeDialog;

// "Vidozezi: Bildschirm - Drucken": the menu panel over the screen page, the button bar for
// paging, and the page engine that draws every list on the screen or the printer.
class PrintWindow : public QDialog {
  Q_OBJECT
 public:
  // Scaled at creation by the window scale factor of Skala, as are its two dialogs.
  explicit PrintWindow(QWidget* parent = nullptr, int scale = 100);
  ~PrintWindow() override;

  // The open year and the settings the lists use; read again at every start.
  void setProgramValues(const util::ProgramValues& values) { values_ = values; }
  // Where "Drucker" prints; by default the printer chosen in the print dialog.
  void setPrinterFactory(std::function<std::unique_ptr<QPrinter>()> factory) {
    printerFactory_ = std::move(factory);
  }

  // What "--> WEB-Übermittlung der Daten an die Sorvat" opens; until one is set the item stays
  // disabled and "ALLE FORMULARE" ends with the forms.
  void setUploadAction(std::function<void()> upload);

  // Called when the screen page waits for "Weiterblättern"/"Abbruch" or "ENDE DER LISTE", with the
  // button bar set; when it presses a button the window does not wait (tests, screenshots).
  void setPageObserver(std::function<void(WaitKind)> observer) { pageObserver_ = std::move(observer); }

  PageEngine& engine() { return engine_; }
  ScreenPage* screenPage() const { return screenPage_; }
  QWidget* menuPanel() const { return menuPanel_; }
  QGroupBox* pagingBar() const { return pagingBar_; }
  QGroupBox* textSelectionPanel() const { return textSelectionPanel_; }
  QGroupBox* dateSelectionPanel() const { return dateSelectionPanel_; }
  QRadioButton* radio(ListChoice kind) const;
  QRadioButton* noSelectionRadio() const { return noSelectionRadio_; }
  QRadioButton* textSelectionRadio() const { return textSelectionRadio_; }
  QRadioButton* dateSelectionRadio() const { return dateSelectionRadio_; }
  QRadioButton* screenRadio() const { return screenRadio_; }
  QRadioButton* printerRadio() const { return printerRadio_; }
  QLineEdit* selectionTextEdit() const { return selectionTextEdit_; }
  QLineEdit* startDateEdit() const { return startDateEdit_; }
  QLineEdit* endDateEdit() const { return endDateEdit_; }
  QPushButton* startButton() const { return startButton_; }
  QPushButton* endOfListButton() const { return endOfListButton_; }
  QPushButton* exportButton() const { return exportButton_; }
  QGroupBox* statementBox() const { return statementBox_; }
  QRadioButton* formRadio(statement::FormChoice choice) const;
  QPushButton* formStartButton() const { return formStartButton_; }
  statement::ExportWindow* exportWindow() const { return exportWindow_; }
  QPushButton* nextPageButton() const { return nextPageButton_; }
  QPushButton* closeButton() const { return closeButton_; }
  QPushButton* abortButton() const { return abortButton_; }
  JournalRangeDialog* journalRangeDialog() const { return journalRangeDialog_; }
  AccountSelectionDialog* accountSelectionDialog() const { return accountSelectionDialog_; }
  bool listRunning() const { return running_; }

  // The menu back to its defaults, as after every list.
  void resetMenu();
  // "Start &Anzeige/Ausdruck": the list chosen on the menu, or first its text or date selection.
  void startList();
  // A press on "Tagesjournal": the range dialog, then the day journal.
  void chooseDayJournal();
  // Entering the kinds group clears "Kassastand" and "Auswahl - Hauptgruppe".
  void clearAccountChoiceKinds();
  // Leaving the text field, or the end date field, starts the selected list.
  void finishTextSelection();
  void finishDateSelection();
  // "START Anzeige/Ausdruck" of the statement box: the chosen forms on the screen or the printer.
  void startForms();
  // The export button: the spreadsheet export window for the open year.
  void openExport();
  // "Weiterblättern", "Abbruch", "ENDE DER LISTE" and "&Schließen".
  void nextPage();
  void abortList();
  void endList();
  void closeWindow();

 protected:
  void showEvent(QShowEvent* event) override;
  void reject() override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  MenuChoice readChoice() const;
  void openTextSelection();
  void openDateSelection();
  // Opens the chosen output, the printer or the screen page, and draws the list.
  void output(const ListInput& input);
  void printList(const ListInput& input);
  void showList(const ListInput& input);
  void waitForButtons(WaitKind kind);
  void showPagingBar(bool paging);
  void showStatementBox();
  // The forms' way to the printer and the screen page of this window.
  class FormOutput;
  // The account selection for the cash status or main-group listing; false when the list must not run.
  bool chooseAccounts(ListInput& input);
  data::YearData& year();
  void showError(const std::exception& e);

  PageEngine engine_;
  util::ProgramValues values_;
  std::unique_ptr<data::YearData> year_;
  std::function<std::unique_ptr<QPrinter>()> printerFactory_;
  std::function<void(WaitKind)> pageObserver_;
  std::function<void()> upload_;
  bool byMainGroup_ = false;
  bool withDetails_ = false;
  std::optional<dbase::Date> journalStart_;
  bool running_ = false;
  bool selectionOpen_ = false;
  QEventLoop* loop_ = nullptr;

  ScreenPage* screenPage_;
  QWidget* menuPanel_;
  QGroupBox* kindGroup_;
  QGroupBox* pagingBar_;
  QGroupBox* textSelectionPanel_;
  QGroupBox* dateSelectionPanel_;
  std::vector<std::pair<ListChoice, QRadioButton*>> kinds_;
  QRadioButton* noSelectionRadio_;
  QRadioButton* textSelectionRadio_;
  QRadioButton* dateSelectionRadio_;
  QRadioButton* screenRadio_;
  QRadioButton* printerRadio_;
  QLineEdit* selectionTextEdit_;
  QLineEdit* startDateEdit_;
  QLineEdit* endDateEdit_;
  QPushButton* startButton_;
  QPushButton* closeButton_;
  QPushButton* helpButton_;
  QPushButton* exportButton_;
  QPushButton* nextPageButton_;
  QPushButton* abortButton_;
  QPushButton* endOfListButton_;
  QGroupBox* statementBox_;
  std::vector<QRadioButton*> formRadios_;  // by the box's index: "ALLE FORMULARE" first
  QPushButton* formStartButton_;
  statement::ExportWindow* exportWindow_;
  JournalRangeDialog* journalRangeDialog_;
  AccountSelectionDialog* accountSelectionDialog_;
};

// The print window of the program ("Dru&ckmenü", "&Anzeige-Druck" of the main window):
// created once with the main window as parent, shown modally for the open year.
PrintWindow& printWindow(QWidget* parent, int scale);
int showPrintWindow(QWidget* parent, const util::ProgramValues& values);

}  // namespace print
