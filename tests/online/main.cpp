#include <gtest/gtest.h>

#include <QLocale>

#include "util/application.h"
#include "util/dialogsprache.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  util::Application application(argc, argv);
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  util::dialogsprache(1);  // as the program sets them at its start
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
