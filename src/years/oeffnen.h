#pragma once

#include <QDialog>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "util/programvalues.h"
#include "years/newyear.h"
#include "years/yearlist.h"

class QButtonGroup;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace years {

// The file-operations window: the year list, opening a year, a new year from the templates
// and the parish header of a year.
class TOeffnen : public QDialog {
  Q_OBJECT

 public:
  explicit TOeffnen(util::ProgramValues& values, QWidget* parent = nullptr);
  ~TOeffnen() override;

  // What the main window lends: closing its journal view before a journal is packed, and
  // ending the program.
  void setMainHooks(std::function<void()> closeMainJournal, std::function<void()> terminate);
  void hidePanel1();

  void EinlesenClick();
  void Button1Click();
  void Button2Click();
  void NeuesjahrClick();
  void njradioClick(int item);
  void njabbruchClick();
  void MaskEdit1Exit();
  void Button3Click();
  void abbruchClick();
  void exitprogramClick();

  const std::vector<YearLine>& lines() const { return lines_; }
  const std::optional<NewYear>& newYear() const { return newYear_; }

  QListWidget* ListBox2 = nullptr;
  QPushButton* Button1 = nullptr;
  QPushButton* Button2 = nullptr;
  QPushButton* Neuesjahr = nullptr;
  QPushButton* njbutton = nullptr;
  QPushButton* zurueckholen = nullptr;
  QPushButton* Button5 = nullptr;
  QPushButton* Hilfe = nullptr;
  QPushButton* exitprogram = nullptr;
  QWidget* Panel1 = nullptr;
  QLabel* neuesJahrLabel = nullptr;
  QLineEdit* MaskEdit1 = nullptr;
  QPushButton* OKneu = nullptr;
  QPushButton* abbruch = nullptr;
  QWidget* headerFields = nullptr;  // hidden while the cover njspeichern lies over it
  QLineEdit* DBEdit1 = nullptr;
  QLineEdit* DBEdit2 = nullptr;
  QLineEdit* DBEdit3 = nullptr;
  QPushButton* Button3 = nullptr;
  QWidget* njpanel = nullptr;
  QRadioButton* njradio0 = nullptr;
  QRadioButton* njradio1 = nullptr;
  QPushButton* njabbruch = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void reject() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void setBrowsing(bool browsing);
  void showCover(bool cover);
  void rebuildAndSelect();
  void showFailure(const std::exception& e);
  std::optional<YearLine> selectedLine() const;

  util::ProgramValues& values_;
  std::function<void()> closeMainJournal_;
  std::function<void()> terminate_;
  std::vector<YearLine> lines_;
  int listenposition_ = 0;
  int carryMode_ = 0;
  std::optional<NewYear> newYear_;
  std::unique_ptr<HeaderEditor> header_;
  QButtonGroup* njradio_ = nullptr;
};

}  // namespace years
