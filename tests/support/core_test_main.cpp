#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLocale>

// Logic tests need no window: a core application (for processes and event loops), German formats.
int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
