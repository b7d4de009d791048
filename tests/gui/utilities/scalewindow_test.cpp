// Skala on a common office screen: every step shows, and the windows stay on the screen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <memory>

#include "core/util/windowscale.h"
#include "gui/utilities/scalewindow.h"

namespace {

const QRect kScreen(0, 0, 1280, 1024);
const QRect kAvailable(0, 0, 1280, 984);  // a panel of 40 pixels

// A window as the program designs them: a text, a table and a row of `buttons` buttons.
std::unique_ptr<QDialog> designedWindow(int buttons, QSize designed) {
  auto w = std::make_unique<QDialog>();
  QFont font = QApplication::font();
  font.setPointSize(9);
  w->setFont(font);
  auto* outer = new QVBoxLayout(w.get());
  outer->addWidget(new QLabel(QStringLiteral("Rechnungsjahr 2024 - St. Martin in Thurn")));
  outer->addWidget(new QTableWidget(30, 6), 1);
  auto* row = new QHBoxLayout;
  for (int i = 0; i < buttons; ++i) row->addWidget(new QPushButton(QStringLiteral("Neue Buchung %1").arg(i)));
  outer->addLayout(row);
  w->resize(designed);
  return w;
}

struct Scaled {
  int pointSize;
  QSize size;
  QSize least;
};

Scaled scaledAt(int scale, int buttons, QSize designed) {
  const auto w = designedWindow(buttons, designed);
  util::scaleWindow(*w, scale, kScreen, kAvailable);
  return {w->font().pointSize(), w->size(), w->minimumSizeHint()};
}

// The main window's design size: the cap of the screen is reached already at Skala 100, yet the
// text grows with every step, and the window never leaves the screen.
TEST(ScaleWindow, EveryStepOfSkalaShowsOnA1280x1024Screen) {
  int previous = 0;
  for (const int scale : {80, 100, 120, 150}) {
    SCOPED_TRACE("Skala " + std::to_string(scale));
    const Scaled s = scaledAt(scale, 3, QSize(1000, 700));
    EXPECT_EQ(s.pointSize, util::scaled(9, util::windowScale(1024, scale)));
    EXPECT_GT(s.pointSize, previous);
    previous = s.pointSize;
    EXPECT_LE(s.size.width(), kAvailable.width() - 16);
    EXPECT_LE(s.size.height(), kAvailable.height() - 40);
    EXPECT_LE(s.least.width(), s.size.width());
    EXPECT_LE(s.least.height(), s.size.height());
  }
  // Up to the screen: from Skala 100 on the window takes the screen's width.
  EXPECT_EQ(scaledAt(100, 3, QSize(1000, 700)).size.width(), kAvailable.width() - 16);
  EXPECT_EQ(scaledAt(80, 3, QSize(1000, 700)).size, QSize(util::scaled(1000, 117), util::scaled(700, 117)));
}

// Controls that would not fit on the screen at the size Skala asks for take the largest text at
// which they do; one point more would push them off the screen.
TEST(ScaleWindow, TextStopsGrowingWhereTheControlsWouldLeaveTheScreen) {
  const int buttons = 9;
  const Scaled s = scaledAt(150, buttons, QSize(1000, 700));
  EXPECT_LT(s.pointSize, util::scaled(9, util::windowScale(1024, 150)));
  EXPECT_GT(s.pointSize, 9);
  EXPECT_LE(s.least.width(), kAvailable.width() - 16);
  EXPECT_LE(s.size.width(), kAvailable.width() - 16);
  const auto bigger = designedWindow(buttons, QSize(1000, 700));
  QFont font = bigger->font();
  font.setPointSize(s.pointSize + 1);
  bigger->setFont(font);
  bigger->layout()->activate();
  EXPECT_GT(bigger->minimumSizeHint().width(), kAvailable.width() - 16);
}

}  // namespace
