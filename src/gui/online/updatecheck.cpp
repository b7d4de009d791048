#include "gui/online/updatecheck.h"

#include <spawn.h>

#include <QApplication>
#include <QPointer>
#include <QProgressBar>
#include <QThreadPool>
#include <cstdlib>
#include <optional>
#include <set>

#include "core/data/indexrebuild.h"
#include "core/online/background.h"
#include "core/online/error.h"
#include "core/online/httpclient.h"
#include "core/online/serversettings.h"
#include "core/online/signature.h"
#include "core/online/updatejob.h"
#include "core/online/version.h"
#include "core/util/prompter.h"
#include "gui/online/progresswindow.h"
#include "gui/utilities/waitcursor.h"

extern char** environ;

namespace online {

namespace {

QPointer<ProgressWindow>& progress() {
  static QPointer<ProgressWindow> window;
  return window;
}

// The new program may lock the data folder only after this one has let it go: it is started
// when this process ends, without a shell.
class RestartAfterExit : public ProgramRestarter {
 public:
  void restart(const std::string& programFile) override {
    static std::string pending;
    const bool registered = !pending.empty();
    pending = programFile;
    if (!registered) {
      std::atexit([] {
        char* argv[] = {pending.data(), nullptr};
        pid_t pid = 0;
        posix_spawn(&pid, pending.c_str(), nullptr, nullptr, argv, environ);
      });
    }
    // The main window writes its settings file as it closes.
    QApplication::closeAllWindows();
    QCoreApplication::exit(0);
  }
};

ProgramRestarter*& installedRestarter() {
  static ProgramRestarter* restarter = nullptr;
  return restarter;
}

ProgressWindow& showProgress() {
  ProgressWindow& window = progressWindow();
  window.progressBar->setValue(0);
  window.show();
  window.raise();
  return window;
}

void runUpdate(const util::ProgramValues& values, const ServerSettings& settings,
               const std::string& published, const std::string& own, const std::string& publicKey) {
  ProgressWindow& window = showProgress();
  const InstallFolders folders{values.programFolder, values.dataFolder};
  bool replaced = false;
  try {
    const util::WaitCursor cursor;
    runOffUiThread([&] {
      installUpdate(settings, folders, published, own, publicKey, [&window](int steps) {
        QMetaObject::invokeMethod(
            &window, [&window, steps] { window.advance(steps); }, Qt::QueuedConnection);
      });
    });
    replaced = true;
  } catch (const std::exception&) {
    replaced = false;
  }
  const QString version = QString::fromStdString(published);
  if (replaced) {
    util::prompter().showMessage(QString::fromUtf8("Das Update auf die neue Version (%1) war erfolgreich.\n"
                                                   "Das Programm wird nun neu gestartet.")
                                     .arg(version));
  } else {
    util::prompter().showMessage(
        QString::fromUtf8(
            "Leider ist das automatische Update auf die neue Version (%1) nicht gelungen!\n"
            "Versuchen Sie, die Installationsdatei direkt vom folgenden Link herunterzuladen: \n"
            "%2\n\nDas Programm wird nun neu gestartet.")
            .arg(version, data::installationPage(settings.httpAuthority())));
  }
  programRestarter().restart(values.programFolder + kProgramFile);
}

struct QuietCheckState {
  bool running = false;
  std::set<std::string> toldAboutAdministrator;  // program folders
};

QuietCheckState& quietState() {
  static QuietCheckState state;
  return state;
}

// What the published version means for this program: the question and the update, or why not.
void offerUpdate(const util::ProgramValues& values, const ServerSettings& settings,
                 const std::string& published, const std::string& publicKey, CheckMode mode) {
  util::Prompter& prompter = util::prompter();
  const bool asked = mode == CheckMode::Asked;
  const std::string own = ownVersion();
  const QString ownText = QString::fromStdString(own);
  const QString publishedText = QString::fromStdString(published);
  if (!isNewerVersion(published, own)) {
    if (asked)
      prompter.showMessage(QString::fromUtf8("Sie haben bereits das neueste Update (Vers. %1)").arg(ownText));
    return;
  }
  // A build without a key could install nothing: no question, no download, no restart, and the
  // quiet checks say so once in a run.
  if (publicKey.size() != kPublicKeyBytes) {
    if (quietState().toldAboutAdministrator.insert(values.programFolder).second || asked)
      prompter.showMessage(QString::fromUtf8(kAdministratorUpdates).arg(ownText, publishedText));
    return;
  }
  const QString question =
      QString::fromUtf8(
          "Sie haben die Version: %1. Es gibt die neuere Version: %2. Wollen Sie diese herunterladen "
          "und installieren? (die bisher eingegebenen Daten bleiben unverändert)")
          .arg(ownText, publishedText);
  if (prompter.messageDialog(util::DialogType::Confirmation, question,
                             {util::DialogButton::Yes, util::DialogButton::No}) != util::DialogButton::Yes)
    return;
  runUpdate(values, settings, published, own, publicKey);
}

// Where the answer of a quiet check's worker is handled: on the user-interface thread. A child of
// the application, so that it outlives the workers (the application waits for them as it ends).
QObject* mainThreadContext() {
  static QPointer<QObject> context;
  if (!context) context = new QObject(QCoreApplication::instance());
  return context.data();
}

// "ver.txt" is fetched by a worker while the window goes on; only a newer version comes back to
// the user. One quiet check at a time.
void startQuietCheck(const util::ProgramValues& values, const ServerSettings& settings,
                     const std::string& publicKey) {
  if (quietState().running) return;
  quietState().running = true;
  QObject* context = mainThreadContext();
  QThreadPool::globalInstance()->start([values, settings, publicKey, context] {
    std::optional<std::string> published;
    try {
      published = fetchPublishedVersion(settings);
    } catch (const std::exception&) {
      // silent: the user did not ask
    }
    QMetaObject::invokeMethod(
        context,
        [values, settings, publicKey, published] {
          struct EndOfCheck {
            ~EndOfCheck() { quietState().running = false; }
          } end;
          if (published) offerUpdate(values, settings, *published, publicKey, CheckMode::Quiet);
        },
        Qt::QueuedConnection);
  });
}

}  // namespace

ProgramRestarter& programRestarter() {
  static RestartAfterExit own;
  return installedRestarter() ? *installedRestarter() : own;
}

void setProgramRestarter(ProgramRestarter* restarter) { installedRestarter() = restarter; }

ProgressWindow& progressWindow() {
  // A window of its own, not a child of the window that asked: it stays open until the end.
  if (!progress()) {
    progress() = new ProgressWindow;
    progress()->setAttribute(Qt::WA_DeleteOnClose);
  }
  return *progress();
}

void checkForUpdate(const util::ProgramValues& values, CheckMode mode) {
  checkForUpdate(values, mode, buildUpdateKey());
}

void checkForUpdate(const util::ProgramValues& values, CheckMode mode, const std::string& publicKey) {
  const bool asked = mode == CheckMode::Asked;
  ServerSettings settings;
  try {
    settings = installationSettings(values.programFolder, ServerUse::Download);
  } catch (const Error& e) {
    if (asked) util::prompter().showMessage(QString::fromUtf8(e.what()));
    return;
  }
  if (!asked) {
    startQuietCheck(values, settings, publicKey);
    return;
  }
  std::string published;
  try {
    const util::WaitCursor cursor;
    runOffUiThread([&] { published = fetchPublishedVersion(settings); });
  } catch (const std::exception&) {
    util::prompter().showMessage(QString::fromUtf8(kConnectionFailure));
    return;
  }
  offerUpdate(values, settings, published, publicKey, mode);
}

bool quietCheckRunning() { return quietState().running; }

void waitForQuietCheck() {
  while (quietState().running) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void downloadMissingDocuments(const util::ProgramValues& values) {
  const InstallFolders folders{values.programFolder, values.dataFolder};
  if (!documentsMissing(folders)) return;
  ServerSettings settings;
  try {
    settings = installationSettings(values.programFolder, ServerUse::Download);
  } catch (const Error&) {
    return;  // an installation without a server fetches nothing
  }
  try {
    const util::WaitCursor cursor;
    runOffUiThread([&] { downloadDocuments(settings, folders); });
  } catch (const std::exception&) {
    // each download's result is ignored
  }
}

}  // namespace online
