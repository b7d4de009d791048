/*
 * Runs the tests inside one Qt application with a German locale; the offscreen platform must be
 * chosen before that application exists.
 */
#include <gtest/gtest.h>

#include <QLocale>
#include "util/application.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  util::Application application(argc, argv);
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
