/*
 * Runs the tests under an application object, with Qt offscreen and a German default locale.
 */
#include <gtest/gtest.h>

#include "util/application.h"
#include <QLocale>

int main(int argc, char** argv) {
  // Qt reads this while the application object is constructed, so it must be set before.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  util::Application application(argc, argv);
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
