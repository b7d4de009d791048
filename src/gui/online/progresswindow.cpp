/*
 * Shows a bar from 0 to 100 in a window of its own and moves it on by steps.
 */
#include "gui/online/progresswindow.h"

#include <QProgressBar>
#include <QVBoxLayout>

#include "gui/utilities/accessible.h"

namespace online {

ProgressWindow::ProgressWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("ProgressWindow"));
  setWindowTitle(QStringLiteral("Progress"));
  auto* layout = new QVBoxLayout(this);
  progressBar = util::named(new QProgressBar, "progressBar", QStringLiteral("Progress"));
  progressBar->setRange(0, 100);
  progressBar->setValue(0);
  progressBar->setMinimumWidth(360);
  layout->addWidget(progressBar);
}

void ProgressWindow::advance(int steps) {
  // QProgressBar ignores a value beyond its range, so the sum is capped: 95 plus 10 gives 100,
  // where 105 would leave the bar at 95.
  progressBar->setValue(std::min(100, progressBar->value() + steps));
}

}  // namespace online
