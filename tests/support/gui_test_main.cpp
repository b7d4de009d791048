#include <gtest/gtest.h>

#include <QLocale>

#include "core/util/dialoglanguage.h"
#include "gui/utilities/application.h"

// Window tests run offscreen in the program's own application object, with German formats.
int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  util::Application application(argc, argv);
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
#ifdef KOLV_GERMAN_DIALOGS
  util::setDialogLanguage(1);  // as the program sets them at its start
#endif
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
