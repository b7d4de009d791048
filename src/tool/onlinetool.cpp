#include "tool/onlinetool.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <optional>

#include "core/data/yearfiles.h"
#include "core/online/error.h"
#include "core/online/httpclient.h"
#include "core/online/serversettings.h"
#include "core/online/updatejob.h"
#include "core/online/uploadjob.h"
#include "core/online/version.h"
#include "dbase/paths.h"
#include "tool/commandline.h"

namespace tool {

using namespace online;

namespace {

const QString kTool = QStringLiteral("kolvtool: ");

struct Options {
  QStringList positional;
  QString email;
  bool hasEmail = false;
  QStringList remarks;
  QString settingsFile;
};

// Reads the call; nothing when the command ends here, with its usage (--help, code 0) in out or
// refused (code 2) with the message in err.
std::optional<Options> parse(const QStringList& args, const Syntax& syntax, QString& out, QString& err,
                             int& code) {
  std::optional<Options> options;
  code = runCommand(args, syntax, out, err, [&](const CommandLine& line) {
    options = Options{line.files(), line.value(QStringLiteral("email")), line.isSet(QStringLiteral("email")),
                      line.values(QStringLiteral("remark")), line.value(QStringLiteral("server-settings"))};
    return 0;
  });
  return options;
}

std::string settingsPath(const Options& options) {
  if (!options.settingsFile.isEmpty()) return options.settingsFile.toStdString();
  return serverSettingsPath(QCoreApplication::applicationDirPath().toStdString() + "/");
}

QString failure(const Error& e) {
  QString text = kTool + QString::fromUtf8(e.what());
  if (!e.detail().empty()) text += QStringLiteral(" (") + QString::fromUtf8(e.detail().c_str()) + u')';
  return text + u'\n';
}

}  // namespace

int runUploadCommand(const QStringList& args, QString& out, QString& err) {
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
  static const QRegularExpression pattern(QStringLiteral("^kr\\d{6}\\.dbf$"),
                                          QRegularExpression::CaseInsensitiveOption);
  if (!pattern.match(journal.fileName()).hasMatch()) {
    err += kTool +
           QStringLiteral("%1 ist keine Journaldatei eines Rechnungsjahres (kr + Jahr + Nummer + .dbf).\n")
               .arg(journal.filePath());
    return 2;
  }
  UploadRequest request;
  request.datenpfad = QDir(journal.absolutePath()).absolutePath().toStdString() + "/";
  request.hauptdatei = journal.fileName().toStdString();
  const std::string plan =
      dbase::resolveCaseInsensitive(request.datenpfad, data::planFileFor(request.hauptdatei));
  for (const std::string& path : {journal.absoluteFilePath().toStdString(), plan}) {
    if (!dbase::fileExists(path)) {
      err += kTool + QStringLiteral("Die Datei %1 gibt es nicht.\n").arg(QString::fromStdString(path));
      return 2;
    }
  }
  request.kontodatei = QFileInfo(QString::fromStdString(plan)).fileName().toStdString();
  if (!isValidEmail(options->email)) {
    err += kTool + QString::fromUtf8(kInvalidEmail) + u'\n';
    return 2;
  }
  request.email = options->email;
  request.remarks = options->remarks;
  try {
    const ServerSettings settings = loadServerSettings(settingsPath(*options), ServerUse::Upload);
    const UploadCopies copies(request);
    const UploadOutcome outcome = sendUpload(settings, request, copies, drawUploadCode(), &drawUploadCode);
    out += QStringLiteral("Upload-Code: %1\n").arg(QString::fromLatin1(outcome.code.c_str()));
    out += QStringLiteral("Kontrollseite: %1\n").arg(checkPage(settings, outcome.code, request).toString());
    if (!outcome.sent) {
      err += kTool + QString::fromUtf8(kUploadFailure) + QStringLiteral(" (") +
             QString::fromUtf8(outcome.detail.c_str()) + QStringLiteral(")\n");
      return 1;
    }
    return 0;
  } catch (const Error& e) {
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
  out += QStringLiteral("Eigene Version: %1\n").arg(QString::fromStdString(own));
  try {
    const ServerSettings settings = loadServerSettings(settingsPath(*options), ServerUse::Download);
    const std::string published = fetchPublishedVersion(settings);
    out += QString::fromUtf8("Veröffentlichte Version: %1\n").arg(QString::fromStdString(published));
    out += isNewerVersion(published, own) ? QString::fromUtf8("Es gibt eine neuere Version.\n")
                                          : QString::fromUtf8("Das Programm ist auf dem neuesten Stand.\n");
    return 0;
  } catch (const Error& e) {
    err += failure(e);
  }
  return 1;
}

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
      "Die Server-Einstellungen stehen in kolv-server.ini neben kolvtool, wenn --server-settings\n"
      "keine andere Datei nennt.\n"
      "Rückgabewert: 0 bei Erfolg, 1 wenn der Server nicht erreichbar ist oder die Einstellungen\n"
      "fehlen, 2 bei falschen Optionen oder Dateien.\n");
}

}  // namespace tool
