#pragma once

#include <QWidget>

class QProgressBar;

namespace online {

// "Progress": how far a running program update has come; it stays open until the program ends.
class ProgressWindow : public QWidget {
  Q_OBJECT

 public:
  explicit ProgressWindow(QWidget* parent = nullptr);
  // Moves the bar on by steps; it ends at 100.
  void advance(int steps);

  QProgressBar* progressBar = nullptr;
};

}  // namespace online
