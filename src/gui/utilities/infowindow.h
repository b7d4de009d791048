#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace util {

// "Info - Vizavodorodiriv": what the program is, its version and whom to ask.
class InfoWindow : public QDialog {
  Q_OBJECT

 public:
  // scale: the screen scale the window is scaled by at its creation.
  explicit InfoWindow(int scale, QWidget* parent = nullptr);

  QLabel* programNameLabel = nullptr;
  QLabel* dioceseLabel = nullptr;
  QLabel* pictureLabel = nullptr;
  QPlainTextEdit* infoText = nullptr;
  QPushButton* okButton = nullptr;
};

}  // namespace util
