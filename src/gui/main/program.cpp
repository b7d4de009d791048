#include "gui/main/program.h"

#include <QApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "core/util/datafolder.h"
#include "core/util/folderlock.h"
#include "core/util/dialogsprache.h"
#include "core/util/programinfo.h"
#include "core/util/prompter.h"
#include "core/years/folderchange.h"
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

QString refusalToStart(const util::DataFolderLock& lock) {
  if (lock.state() != util::DataFolderLock::State::Taken) return {};
  // Another window of the program: the familiar words; a tool at work: who, and to wait.
  if (lock.otherHolder().empty() || lock.otherHolder().rfind(util::kApplicationTitle, 0) == 0)
    return QString::fromUtf8(
        "Das Programm läuft bereits mit diesem Datenordner. Beenden Sie zuerst das andere Programm.");
  return lock.takenMessage();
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
  const util::DataFolderLock lock(dataFolder, util::kApplicationTitle);
  if (const QString refusal = refusalToStart(lock); !refusal.isEmpty()) {
    prompter.showError(refusal);
    return 1;
  }
  // What a killed run (a window, or a kolvtool command) left: finished or removed, never listed.
  if (lock.held()) {
    const std::string finished = years::leftoversMessage(years::finishInterruptedChanges(dataFolder));
    if (!finished.empty()) prompter.showMessage(QString::fromStdString(finished));
  }
  Windows windows = createWindows(programFolder);
  prompter.setParent(windows.main.get());
  windows.main->show();
  const int result = QApplication::exec();
  util::setPrompter(nullptr);
  return result;
}

}  // namespace app
