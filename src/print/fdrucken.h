#pragma once

#include <QDialog>
#include <functional>
#include <memory>
#include <optional>

#include "dbase/date.h"
#include "print/listrun.h"
#include "print/menuchoice.h"
#include "print/pageengine.h"
#include "util/programvalues.h"

class QEventLoop;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QPushButton;
class QRadioButton;
class QWidget;

namespace print {

class ScreenPage;
class TFilterauswahl;
class TJournalwahl;

// The print window: the menu panel over the screen page, the button bar for paging, and the
// page engine that draws every list on the screen or the printer.
class TFDrucken : public QDialog {
  Q_OBJECT
 public:
  // Scaled at creation by the window scale factor of Skala, as are its two dialogs.
  explicit TFDrucken(QWidget* parent = nullptr, int skala = 100);
  ~TFDrucken() override;

  // The open year and the settings the lists use; read again at every start.
  void setProgramValues(const util::ProgramValues& values) { values_ = values; }
  // Where "Drucker" prints; by default the printer chosen in the print dialog.
  void setPrinterFactory(std::function<std::unique_ptr<QPrinter>()> factory) {
    printerFactory_ = std::move(factory);
  }

  // Called when the screen page waits for "Weiterblättern"/"Abbruch" or "ENDE DER LISTE", with the
  // button bar set; when it presses a button the window does not wait (tests, screenshots).
  void setPageObserver(std::function<void(WaitKind)> observer) { pageObserver_ = std::move(observer); }

  PageEngine& engine() { return engine_; }
  ScreenPage* ListBox1() const { return listBox1_; }
  QWidget* Panel1() const { return panel1_; }
  QGroupBox* GroupBox1() const { return groupBox1_; }
  QGroupBox* GroupBox2() const { return groupBox2_; }
  QGroupBox* GroupBox7() const { return groupBox7_; }
  QRadioButton* radio(ListChoice kind) const;
  QRadioButton* radiokeine() const { return radiokeine_; }
  QRadioButton* radiotext() const { return radiotext_; }
  QRadioButton* radiodatum() const { return radiodatum_; }
  QRadioButton* radiobildschirm() const { return radiobildschirm_; }
  QRadioButton* radiodrucker() const { return radiodrucker_; }
  QLineEdit* edit1() const { return edit1_; }
  QLineEdit* Edit2() const { return edit2_; }
  QLineEdit* Edit3() const { return edit3_; }
  QPushButton* Startauswahl() const { return startauswahl_; }
  QPushButton* Button1() const { return button1_; }
  QPushButton* Button3() const { return button3_; }
  QPushButton* Button6() const { return button6_; }
  QPushButton* Button8() const { return button8_; }
  QPushButton* Button9() const { return button9_; }
  TJournalwahl* journalwahl() const { return journalwahl_; }
  TFilterauswahl* filterauswahl() const { return filterauswahl_; }
  bool listRunning() const { return running_; }

  // Handlers.
  void FormActivate();
  void StartauswahlClick();
  void RadiojournalMouseDown();
  void GroupBox3Enter();
  void edit1Exit();
  void Edit3Exit();
  void Button6Click();
  void Button9Click();
  void Button1Click();
  void Button8Click();

 protected:
  void showEvent(QShowEvent* event) override;
  void reject() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  MenuChoice readChoice() const;
  void wahl1();
  void wahl2();
  // Opens the chosen output and draws the list (`drucken` or `listeClick`).
  void output(const ListInput& input);
  void drucken(const ListInput& input);
  void listeClick(const ListInput& input);
  void waitForButtons(WaitKind kind);
  void showBar(bool paging);
  // `TFilterauswahl` for the cash status or main-group listing; false when the list must not run.
  bool chooseAccounts(ListInput& input);
  YearData& year();
  void showError(const std::exception& e);

  PageEngine engine_;
  util::ProgramValues values_;
  std::unique_ptr<YearData> year_;
  std::function<std::unique_ptr<QPrinter>()> printerFactory_;
  std::function<void(WaitKind)> pageObserver_;
  int hauptgruppenwahl_ = 0;
  bool detailansicht_ = false;
  std::optional<dbase::Date> journalbeginn_;
  bool running_ = false;
  bool selectionOpen_ = false;
  QEventLoop* loop_ = nullptr;

  ScreenPage* listBox1_;
  QWidget* panel1_;
  QGroupBox* groupBox3_;
  QGroupBox* groupBox1_;
  QGroupBox* groupBox2_;
  QGroupBox* groupBox7_;
  std::vector<std::pair<ListChoice, QRadioButton*>> kinds_;
  QRadioButton* radiokeine_;
  QRadioButton* radiotext_;
  QRadioButton* radiodatum_;
  QRadioButton* radiobildschirm_;
  QRadioButton* radiodrucker_;
  QLineEdit* edit1_;
  QLineEdit* edit2_;
  QLineEdit* edit3_;
  QPushButton* startauswahl_;
  QPushButton* button8_;
  QPushButton* hilfe_;
  QPushButton* button3_;
  QPushButton* button6_;
  QPushButton* button9_;
  QPushButton* button1_;
  TJournalwahl* journalwahl_;
  TFilterauswahl* filterauswahl_;
};

}  // namespace print
