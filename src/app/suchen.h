/*
 * Declares the search dialog. Its public widgets are created in the constructor and belong to Qt's
 * parent tree, so callers must not delete them.
 */
#pragma once

#include <QDialog>

#include "app/journalsearch.h"

class QLineEdit;
class QPushButton;
class QRadioButton;

namespace app {

class TMainform;

// The search window over the main window's journal grid.
class TSuchen : public QDialog {
  Q_OBJECT

 public:
  explicit TSuchen(TMainform& main);

  void FormActivate();
  void RadioGroup1Click();
  void weitersuchenClick();
  JournalSearch::Kind kind() const;

  QRadioButton* nummer = nullptr;
  QRadioButton* datum = nullptr;
  QRadioButton* text = nullptr;
  QLineEdit* suchenedit = nullptr;
  QPushButton* weitersuchen = nullptr;
  QPushButton* suchenabbruch = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Also the dialog's Qt parent, so the main window has to outlive it.
  TMainform& main_;
  // Kept between clicks, which lets a further click continue the search.
  JournalSearch search_;
};

}  // namespace app
