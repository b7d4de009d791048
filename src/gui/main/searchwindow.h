/*
 * Declares the search dialog, which keeps one JournalSearch for its lifetime and works on the
 * journal of the main window it is given.
 */
#pragma once

#include <QDialog>

#include "core/journal/journalsearch.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace app {

class MainWindow;

// "Such-Fenster": the search window over the main window's journal grid.
class SearchWindow : public QDialog {
  Q_OBJECT

 public:
  explicit SearchWindow(MainWindow& main);

  void start();
  void changeKind();
  void findNext();
  JournalSearch::Kind kind() const;

  QRadioButton* numberRadio = nullptr;
  QRadioButton* dateRadio = nullptr;
  QRadioButton* textRadio = nullptr;
  QLineEdit* searchTermEdit = nullptr;
  QPushButton* findNextButton = nullptr;
  QPushButton* closeButton = nullptr;
  QLabel* wrapLabel = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Also the dialog's Qt parent, which deletes it.
  MainWindow& main_;
  // findNext() moves it on from call to call; changeKind() restarts it.
  JournalSearch search_;
};

}  // namespace app
