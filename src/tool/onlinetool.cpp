/*
 * Carries out the commands that talk to the server: sending a year's tables, comparing the
 * published version with this program's, and updating the program in a folder. Each one starts
 * with parse(), which leaves either Options or a finished exit code. Files and folders named in
 * the call are checked next, and only then are the server settings loaded and the server used.
 * Code 2 stands for a call or files that do not fit, 1 for what fails later. Errors thrown by the
 * online functions are caught in each command and written to err.
 */
#include "tool/onlinetool.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <optional>

#include "core/data/yearfiles.h"
#include "core/online/error.h"
#include "core/online/httpclient.h"
#include "core/online/serversettings.h"
#include "core/online/signature.h"
#include "core/online/updatejob.h"
#include "core/online/uploadjob.h"
#include "core/online/version.h"
#include "core/util/datafolder.h"
#include "dbase/paths.h"
#include "tool/commandline.h"

namespace tool {

using namespace online;

namespace {

const QString kTool = QStringLiteral("kolvtool: ");

struct Options {
  QStringList positional;
  QString email;
  // Tells a missing --email, which is a bad call, from one given with an empty value, which goes
  // on to emailRefusal().
  bool hasEmail = false;
  QStringList remarks;
  // Empty means that the command looks in its default place, which differs between update and the
  // other two.
  QString settingsFile;
  QString programFolder;
};

// Reads the call; nothing when the command ends here, with its usage (--help, code 0) in out or
// refused (code 2) with the message in err.
std::optional<Options> parse(const QStringList& args, const Syntax& syntax, QString& out, QString& err,
                             int& code) {
  // Stays empty when runCommand() ends the call without reaching the lambda. The caller then
  // returns code, so code must be set in each case.
  std::optional<Options> options;
  code = runCommand(args, syntax, out, err, [&](const CommandLine& line) {
    // The values are matched to the fields by position. Changing the order of the fields in
    // Options would put them in the wrong places, and among the QString fields the compiler would
    // not object.
    options = Options{line.files(), line.value(QStringLiteral("email")), line.isSet(QStringLiteral("email")),
                      line.values(QStringLiteral("remark")), line.value(QStringLiteral("server-settings")), {}};
    // Asked for only when the command's syntax declares the option; for the others programFolder
    // stays empty.
    if (std::any_of(syntax.options.begin(), syntax.options.end(),
                    [](const Option& o) { return QLatin1String(o.name) == QLatin1String("program-folder"); }))
      options->programFolder = line.value(QStringLiteral("program-folder"));
    return 0;
  });
  return options;
}

// The default place is the folder of the running tool. The update command does not use this
// function, because its default is the folder being updated.
std::string settingsPath(const Options& options) {
  if (!options.settingsFile.isEmpty()) return options.settingsFile.toStdString();
  return serverSettingsPath(QCoreApplication::applicationDirPath().toStdString() + "/");
}

QString failure(const Error& e) {
  QString text = kTool + QString::fromUtf8(e.what());
  // The detail follows in brackets only when there is one, so no empty pair of brackets is
  // printed.
  if (!e.detail().empty()) text += QStringLiteral(" (") + QString::fromUtf8(e.detail().c_str()) + u')';
  return text + u'\n';
}

}  // namespace

int runUploadCommand(const QStringList& args, QString& out, QString& err) {
  // The 1 is the number of file arguments. The syntax cannot say that --email is required, so that
  // is checked below.
  static const Syntax syntax{
      {{"email"}, {"remark"}, {"server-settings"}},
      1,
      QStringLiteral("kolvtool upload JOURNAL.dbf --email ADRESSE [--remark ZEILE]..."),
      onlineUsage};
  int code = 0;
  const std::optional<Options> options = parse(args, syntax, out, err, code);
  if (!options) return code;
  if (options->positional.size() != 1 || !options->hasEmail) {
    err +=
        kTool + QStringLiteral("Aufruf: kolvtool upload JOURNAL.dbf --email ADRESSE [--remark ZEILE]...\n");
    return 2;
  }
  const QFileInfo journal(options->positional.first());
  // "kr", exactly six digits and ".dbf" in any case: "KR201501.DBF" passes, "kr2015.dbf" does not.
  // The anchors keep out names that only contain such a part.
  static const QRegularExpression pattern(QStringLiteral("^kr\\d{6}\\.dbf$"),
                                          QRegularExpression::CaseInsensitiveOption);
  if (!pattern.match(journal.fileName()).hasMatch()) {
    err += kTool +
           QStringLiteral("%1 ist keine Journaldatei eines Rechnungsjahres (kr + Jahr + Nummer + .dbf).\n")
               .arg(journal.filePath());
    return 2;
  }
  UploadRequest request;
  // Ends with a slash, while journalFile and planFile below are bare names without a folder.
  request.dataFolder = QDir(journal.absolutePath()).absolutePath().toStdString() + "/";
  request.journalFile = journal.fileName().toStdString();
  // The plan's name is derived from the journal's and then looked up without regard to case, since
  // the file on disk may be spelled differently.
  const std::string plan =
      dbase::resolveCaseInsensitive(request.dataFolder, data::planFileFor(request.journalFile));
  // Both files must exist before settings are loaded or a code is drawn, so a wrong path ends with
  // 2 and without any contact with the server.
  for (const std::string& path : {journal.absoluteFilePath().toStdString(), plan}) {
    if (!dbase::fileExists(path)) {
      err += kTool + QStringLiteral("Die Datei %1 gibt es nicht.\n").arg(QString::fromStdString(path));
      return 2;
    }
  }
  // Takes the name from the resolved path, so the request carries the spelling found above rather
  // than the derived one.
  request.planFile = QFileInfo(QString::fromStdString(plan)).fileName().toStdString();
  // An empty text means that the address is accepted; otherwise it is the reason to show.
  if (const QString refusal = emailRefusal(options->email); !refusal.isEmpty()) {
    err += kTool + refusal + u'\n';
    return 2;
  }
  request.email = options->email;
  request.remarks = options->remarks;
  try {
    const ServerSettings settings = loadServerSettings(settingsPath(*options), ServerUse::Upload);
    // Made before sending and kept in a local variable, so the copies live until sendUpload() has
    // returned.
    const UploadCopies copies(request);
    // Gets a first code and also the function that draws one, so it can draw another. The code to
    // report is therefore outcome.code, not the one passed in.
    const UploadOutcome outcome = sendUpload(settings, request, copies, drawUploadCode(), &drawUploadCode);
    // A code that belongs to another upload is not this one's, nor is its check page.
    if (outcome.codeFree) {
      out += QStringLiteral("Upload-Code: %1\n").arg(QString::fromLatin1(outcome.code.c_str()));
      out += QStringLiteral("Kontrollseite: %1\n").arg(checkPage(settings, outcome.code, request).toString());
    }
    // Code and check page may already stand in out at this point, so a failed upload can still
    // show them along with the message and exit code 1.
    if (!outcome.sent) {
      err += kTool + QString::fromUtf8(outcome.message.c_str()) + QStringLiteral(" (") +
             QString::fromUtf8(outcome.detail.c_str()) + QStringLiteral(")\n");
      return 1;
    }
    return 0;
  } catch (const Error& e) {
    // This handler must stay ahead of the one for std::exception, because only failure() adds the
    // detail.
    err += failure(e);
  } catch (const std::exception& e) {
    err += kTool + QString::fromUtf8(e.what()) + u'\n';
  }
  return 1;
}

int runUpdateCheckCommand(const QStringList& args, QString& out, QString& err) {
  static const Syntax syntax{{{"server-settings"}},
                             0,
                             QStringLiteral("kolvtool update-check [--server-settings DATEI]"),
                             onlineUsage};
  int code = 0;
  const std::optional<Options> options = parse(args, syntax, out, err, code);
  if (!options) return code;
  const std::string own = ownVersion();
  // Written before the server is asked, so the own version appears even when the request fails.
  out += QStringLiteral("Eigene Version: %1\n").arg(QString::fromStdString(own));
  try {
    const ServerSettings settings = loadServerSettings(settingsPath(*options), ServerUse::Download);
    const std::string published = fetchPublishedVersion(settings);
    out += QString::fromUtf8("Veröffentlichte Version: %1\n").arg(QString::fromStdString(published));
    // The published version is the first argument; swapping the two would turn the answer round.
    out += isNewerVersion(published, own) ? QString::fromUtf8("Es gibt eine neuere Version.\n")
                                          : QString::fromUtf8("Das Programm ist auf dem neuesten Stand.\n");
    return 0;
  } catch (const Error& e) {
    err += failure(e);
  }
  return 1;
}

int runUpdateCommand(const QStringList& args, QString& out, QString& err) {
  // The ordinary command uses the key from buildUpdateKey(); the form below takes the key from its
  // caller and does the work.
  return runUpdateCommand(args, out, err, buildUpdateKey());
}

int runUpdateCommand(const QStringList& args, QString& out, QString& err, const std::string& publicKey) {
  static const Syntax syntax{{{"program-folder"}, {"server-settings"}},
                             0,
                             QStringLiteral("kolvtool update --program-folder ORDNER [--server-settings DATEI]"),
                             onlineUsage};
  int code = 0;
  const std::optional<Options> options = parse(args, syntax, out, err, code);
  if (!options) return code;
  // The syntax does not make --program-folder mandatory, so its absence is refused here.
  if (!options->positional.isEmpty() || options->programFolder.isEmpty()) {
    err += kTool + QStringLiteral("Aufruf: kolvtool update --program-folder ORDNER [--server-settings DATEI]\n");
    return 2;
  }
  const QFileInfo folderInfo(options->programFolder);
  if (!folderInfo.isDir()) {
    err += kTool + QStringLiteral("Den Ordner %1 gibt es nicht.\n").arg(options->programFolder);
    return 2;
  }
  // Absolute and with a closing slash, because the names of the program and of its old copy are
  // simply appended.
  const std::string folder = QDir(folderInfo.absoluteFilePath()).absolutePath().toStdString() + "/";
  const QString program = QString::fromStdString(folder + kProgramFile);
  const QString old = QString::fromStdString(folder + kOldProgramFile);
  // The folder itself is valid here, so a missing program counts as a failed update with code 1,
  // not as a bad call.
  if (!QFileInfo(program).isFile()) {
    err += kTool + QStringLiteral("Im Ordner %1 gibt es kein Programm %2.\n")
                       .arg(QString::fromStdString(folder), QString::fromLatin1(kProgramFile));
    return 1;
  }
  // The version is read from the program file in that folder, not from this tool as in
  // update-check. Without it there is nothing to compare the published version with, so the
  // command stops before using the server.
  const std::optional<std::string> own = programFileVersion(program.toStdString());
  if (!own) {
    err += kTool + QStringLiteral("Die Version des Programms %1 ist nicht zu erkennen.\n").arg(program);
    return 1;
  }
  try {
    // Looks beside the program to be updated. settingsPath() would look beside the running tool,
    // which may lie in another folder.
    const std::string settingsFile = options->settingsFile.isEmpty() ? serverSettingsPath(folder)
                                                                      : options->settingsFile.toStdString();
    const ServerSettings settings = loadServerSettings(settingsFile, ServerUse::Download);
    const InstallFolders folders{folder, util::dataFolderFor(folder)};
    const UpdateOutcome outcome = updateInstallation(settings, folders, *own, publicKey);
    const QString ownText = QString::fromStdString(*own);
    const QString published = QString::fromStdString(outcome.published);
    // Nothing installed is not a failure: the command names both versions and returns 0 as after
    // an installation.
    if (!outcome.installed) {
      out += QString::fromUtf8("Das Programm %1 ist auf dem neuesten Stand (Version %2, veröffentlicht: %3).\n")
                 .arg(program, ownText, published);
    } else {
      // All four values go into one arg() call, which fills the places in a single pass. With
      // chained calls, a "%2" inside a folder name would be taken for a place to fill.
      out += QString::fromUtf8("Version %1 ist installiert: %2 (die bisherige Version %3 liegt in %4).\n")
                 .arg(published, program, ownText, old);
    }
    return 0;
  } catch (const Error& e) {
    err += failure(e);
  } catch (const std::exception& e) {
    err += kTool + QString::fromUtf8(e.what()) + u'\n';
  }
  return 1;
}

// One text for the three commands; each Syntax above names this function, so help for one shows
// the others too.
QString onlineUsage() {
  return QString::fromUtf8(
      "Aufruf: kolvtool upload JOURNAL.dbf --email ADRESSE [--remark ZEILE]... [--server-settings DATEI]\n"
      "\n"
      "Sendet das Rechnungsjahr (Journal, den Kontenplan aus demselben Ordner und info.txt) unter einem\n"
      "zufälligen fünfstelligen Code an den Server der Sorvat und gibt den Code und die Adresse der\n"
      "Kontrollseite aus. Jede --remark ist eine Zeile der Bemerkungen.\n"
      "\n"
      "Aufruf: kolvtool update-check [--server-settings DATEI]\n"
      "\n"
      "Gibt die eigene und die auf dem Server veröffentlichte Programmversion aus.\n"
      "\n"
      "Aufruf: kolvtool update --program-folder ORDNER [--server-settings DATEI]\n"
      "\n"
      "Aktualisiert das Programm kolv2015 in ORDNER wie das Update im Programm, ohne es zu starten:\n"
      "ist die veröffentlichte Version neuer als die des Programms und passt ihre Signatur, wird sie\n"
      "ORDNER/kolv2015 (die bisherige wird ORDNER/kolv2015.old), dazu die Vorlagen und Handbücher.\n"
      "Sonst bleibt ORDNER unverändert. Die Server-Einstellungen sind die des Ordners\n"
      "(ORDNER/kolv-server.ini), wenn --server-settings keine andere Datei nennt.\n"
      "\n"
      "Die Server-Einstellungen von upload und update-check stehen in kolv-server.ini neben\n"
      "kolvtool, wenn --server-settings keine andere Datei nennt.\n"
      "Rückgabewert: 0 bei Erfolg (auch wenn es nichts zu aktualisieren gibt), 1 wenn der Server nicht\n"
      "erreichbar ist, die Einstellungen fehlen oder das Update nicht gelingt, 2 bei falschen Optionen\n"
      "oder Dateien.\n");
}

}  // namespace tool
