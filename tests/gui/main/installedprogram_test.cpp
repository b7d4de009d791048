// An installed program keeps its settings, lock and years in the user's data folder.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "core/util/datafolder.h"
#include "core/util/folderlock.h"
#include "gui/main/mainwindow.h"
#include "gui/main/program.h"
#include "support/guifixture.h"

namespace {

TEST(InstalledProgram, SettingsLockAndYearsShareTheUsersDataFolder) {
  testsupport::Gui gui;
  QTemporaryDir xdg;
  const QByteArray saved = qgetenv("XDG_DATA_HOME");
  // Set before the windows are created, so that the data folder is worked out from the temporary
  // folder and not from the real user's.
  qputenv("XDG_DATA_HOME", xdg.path().toUtf8());
  {
    QFile marker(QString::fromStdString(gui.folder.values.programFolder) +
                 QString::fromLatin1(util::kInstalledMarker));
    // The empty marker file makes the program count as installed.
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
  }
  gui.windows = app::createWindows(gui.folder.values.programFolder);
  const std::string expected = xdg.path().toStdString() + "/kolv/krw/";
  EXPECT_EQ(gui.main().values().dataFolder, expected);
  // A result of 0 from rfind(expected, 0) means the lock's path begins with the data folder.
  EXPECT_EQ(util::DataFolderLock::pathFor(gui.main().values().dataFolder).rfind(expected, 0), 0u);
  // The main window goes while the variable still names the temporary folder.
  gui.windows.main.reset();
  qputenv("XDG_DATA_HOME", saved);
}

}  // namespace
