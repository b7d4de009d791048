/*
 * Brings the program up and holds it until it ends. run() prepares the texts and the prompter,
 * settles the data folder, takes its lock through holdDataFolder(), and only then lets
 * createWindows() build the windows and enters the event loop. A folder that cannot be made or is
 * already taken ends the run with 1 before a window exists.
 */
#include "gui/main/program.h"

#include <QApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "core/util/datafolder.h"
#include "core/util/folderlock.h"
#include "core/util/dialoglanguage.h"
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
  // The hooks below capture the window itself, not the local unique_ptr, so they stay valid once
  // windows has been returned.
  MainWindow& main = *windows.main;
  windows.yearFiles = new years::YearFilesWindow(main.values(), &main);
  windows.yearFiles->setMainHooks([&main] { main.closeJournal(); }, [&main] { main.terminate(); });
  windows.accountChoice = new AccountChoiceWindow(main);
  windows.searchWindow = new SearchWindow(main);
  main.setWindows(windows.yearFiles, windows.accountChoice, windows.searchWindow);
  return windows;
}

std::unique_ptr<util::DataFolderLock> holdDataFolder(const std::string& dataFolder, util::Prompter& prompter) {
  auto lock = std::make_unique<util::DataFolderLock>(dataFolder, util::kApplicationTitle);
  if (lock->state() == util::DataFolderLock::State::Taken) {
    // Another window of the program: the familiar words; a tool at work: who, and to wait.
    const std::string& other = lock->otherHolder();
    // rfind from position 0 can match only at the start, so this is a prefix test.
    prompter.showError(other.empty() || other.rfind(util::kApplicationTitle, 0) == 0
                           ? QString::fromUtf8("Das Programm läuft bereits mit diesem Datenordner. Beenden Sie "
                                               "zuerst das andere Programm.")
                           : lock->takenMessage());
    return nullptr;
  }
  // A lock neither taken nor held skips the clean-up but is still returned, so null means refused.
  if (lock->held()) {
    const std::string finished = years::leftoversMessage(years::finishInterruptedChanges(dataFolder));
    if (!finished.empty()) prompter.showMessage(QString::fromStdString(finished));
  }
  return lock;
}

int run() {
  QApplication::setApplicationName(QString::fromUtf8(util::kApplicationTitle));
  util::setDialogLanguage(1);
  // Qt does not take ownership of an installed translator; as a local of run() it lives through
  // the event loop.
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
  // Declared before the windows and so destroyed after them: the folder stays locked while they
  // close down.
  const auto lock = holdDataFolder(dataFolder, prompter);
  if (!lock) return 1;
  Windows windows = createWindows(programFolder);
  prompter.setParent(windows.main.get());
  windows.main->show();
  const int result = QApplication::exec();
  // The prompter is a local of run(), so the shared pointer to it is cleared before it goes.
  util::setPrompter(nullptr);
  return result;
}

}  // namespace app
