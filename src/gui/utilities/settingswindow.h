#pragma once

#include <QDialog>

#include "core/util/programvalues.h"
#include "gui/utilities/pendingedit.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace util {

// "Einstellungen": the page margins, the frame lines of printed lists, the screen scale and the
// two font numbers, edited directly in the program-wide values. A value takes effect when its
// edit is left; the margins are checked when the window is closed with "Ende".
class SettingsWindow : public QDialog, public PendingEdit {
  Q_OBJECT

 public:
  explicit SettingsWindow(ProgramValues& values, QWidget* parent = nullptr);
  ~SettingsWindow() override;

  // Fills the edits and the frame-lines box from the program-wide values.
  void activate();
  // "Ende": stores the frame lines; closes when the margins fit, else says so and shows the
  // values in force again.
  void finish();
  // Esc: the values as they were when the window opened, and the window closes.
  void cancel();

  // What leaving each edit does. leaveScale returns whether it showed a message.
  void leaveTopMargin();
  void leaveBottomMargin();
  bool leaveScale();
  void leaveScreenFont();
  void leavePrintFont();

  QGroupBox* pagePanel = nullptr;
  QLineEdit* topMarginEdit = nullptr;
  QLineEdit* bottomMarginEdit = nullptr;
  QCheckBox* frameLinesBox = nullptr;
  QLineEdit* scaleEdit = nullptr;
  QLineEdit* screenFontEdit = nullptr;
  QLineEdit* printFontEdit = nullptr;
  // Say next to an edit that the text typed was no number and the value stayed.
  QLabel* topMarginMessage = nullptr;
  QLabel* bottomMarginMessage = nullptr;
  QLabel* scaleMessage = nullptr;
  QPushButton* endButton = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

  // The edit holding the focus is an open field: a press elsewhere first runs its exit.
  bool hasPendingEdit() const override;
  bool isPendingEditWidget(const QWidget* widget) const override;
  bool commitPendingEdit() override;

 private:
  QLineEdit* focusedEdit() const;
  // Runs the edit's exit; false when it showed a message.
  bool leave(QLineEdit* edit);
  // Runs the exit of the edit the focus has left, if it has not run yet.
  bool leavePending();
  void leaveMargin(QLineEdit* edit, QLabel* message, int& margin);

  ProgramValues& values_;
  // The edit the focus has left and whose exit is still to run: it runs before the press that
  // moved the focus acts, or right after the focus change.
  QLineEdit* pending_ = nullptr;
  // The edit whose exit already ran while it kept the focus.
  QLineEdit* left_ = nullptr;
  // The program-wide values when the window opened, for Esc.
  ProgramValues atOpen_;
};

}  // namespace util
