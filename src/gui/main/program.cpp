#include "gui/main/program.h"

#include <QApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "core/util/datafolder.h"
#include "core/util/dialogsprache.h"
#include "core/util/programinfo.h"
#include "core/util/prompter.h"
#include "gui/main/accountchoicewindow.h"
#include "gui/main/mainwindow.h"
#include "gui/main/searchwindow.h"
#include "gui/utilities/qtprompter.h"
#include "gui/years/yearfileswindow.h"

namespace app {

Windows createWindows(const std::string& programFolder) {
  Windows windows;
  windows.main = std::make_unique<MainWindow>(programFolder);
  MainWindow& main = *windows.main;
  windows.yearFiles = new years::YearFilesWindow(main.values(), &main);
  windows.yearFiles->setMainHooks([&main] { main.closeJournal(); }, [&main] { main.terminate(); });
  windows.accountChoice = new AccountChoiceWindow(main);
  windows.searchWindow = new SearchWindow(main);
  main.setWindows(windows.yearFiles, windows.accountChoice, windows.searchWindow);
  return windows;
}

std::string lockPath(const std::string& datenpfad) { return datenpfad + "kolv.lck"; }

bool lockDataFolder(QLockFile& lock) {
  lock.setStaleLockTime(0);
  if (lock.tryLock(0)) return true;
  return lock.error() != QLockFile::LockFailedError;  // a folder we cannot write is no second program
}

int run() {
  QApplication::setApplicationName(QString::fromUtf8(util::kApplicationTitle));
  util::dialogsprache(1);
  QTranslator qtTexts;
  if (qtTexts.load(QLocale(QLocale::German, QLocale::Germany), QStringLiteral("qtbase"), QStringLiteral("_"),
                   QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QCoreApplication::installTranslator(&qtTexts);
  util::QtPrompter prompter;
  util::setPrompter(&prompter);
  const std::string programFolder = QCoreApplication::applicationDirPath().toStdString() + "/";
  const std::string dataFolder = util::dataFolderFor(programFolder);
  if (!util::prepareDataFolder(programFolder, dataFolder)) {
    prompter.showError(QString::fromUtf8("Der Datenordner %1 kann nicht angelegt werden.")
                           .arg(QString::fromStdString(dataFolder)));
    return 1;
  }
  QLockFile lock(QString::fromStdString(lockPath(dataFolder)));
  if (!lockDataFolder(lock)) {
    prompter.showError(QString::fromUtf8(
        "Das Programm läuft bereits mit diesem Datenordner. Beenden Sie zuerst das andere Programm."));
    return 1;
  }
  Windows windows = createWindows(programFolder);
  prompter.setParent(windows.main.get());
  windows.main->show();
  const int result = QApplication::exec();
  util::setPrompter(nullptr);
  return result;
}

}  // namespace app
