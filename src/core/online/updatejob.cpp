/*
 * Brings the signed program, its documents and the templates from the server into the install
 * folders. Each of these goes through downloadFile with a Placement, whose callbacks check the
 * downloaded file and prepare its place. A failure of the program leaves installUpdate as an
 * exception, while documents and templates run through attempt, which turns failures into report
 * entries and tells its caller to stop once the server is unreachable. updateInstallation asks for
 * the published version first, and that same text later goes into the signature check.
 */
#include "core/online/updatejob.h"

#include <unistd.h>

#include <QSysInfo>
#include <cstdio>
#include <fstream>
#include <initializer_list>

#include "core/data/journaltable.h"
#include "core/data/plantable.h"
#include "core/data/yearfiles.h"
#include "core/online/error.h"
#include "core/online/httpclient.h"
#include "core/online/signature.h"
#include "core/online/version.h"
#include "core/util/datafolder.h"
#include "core/util/programinfo.h"
#include "dbase/error.h"
#include "dbase/paths.h"
#include "dbase/table.h"

namespace online {

namespace {

constexpr const char* kVersionFile = "ver.txt";
constexpr const char* kUpdateManual = "kolv2015.pdf";

std::string target(const std::string& folder, const std::string& name) {
  return dbase::resolveCaseInsensitive(folder, name);
}

// A template must be a table of its kind, or a new year made from it would be broken.
void requireTemplate(const std::string& downloaded, const dbase::FieldList& layout) {
  // Only field names are looked up: a table with additional fields passes, one that lacks a single
  // field of the layout does not. An engine error, such as a file that is no table, is turned into
  // the Verification error used for the other failed checks.
  try {
    const auto table = dbase::Table::openWithoutIndex(downloaded, dbase::OpenMode::ReadOnly);
    for (const dbase::FieldDef& field : layout) {
      if (table->fieldIndex(field.name) < 0)
        throw Error(ErrorCode::Verification, "", "Feld " + field.name + " fehlt");
    }
  } catch (const dbase::Error& e) {
    throw Error(ErrorCode::Verification, kConnectionFailure, e.what());
  }
}

void fetchTemplate(const ServerSettings& settings, const std::string& dataFolder, std::string_view name) {
  const std::string path = target(dataFolder, std::string(name));
  // Any name but the journal template's is checked against the plan's fields, so a third template
  // would need its own case here.
  const dbase::FieldList layout =
      name == data::kJournalTemplate ? data::journal::fields() : data::plan::fields();
  Placement placement;
  // Both callbacks hold references to locals of this function, so they must not be kept beyond the
  // downloadFile call.
  placement.check = [&layout](const std::string& downloaded) { requireTemplate(downloaded, layout); };
  // The old index does not fit the new rows; the next use rebuilds it.
  placement.beforeReplace = [&path] {
    std::remove(dbase::resolvePath(dbase::Table::indexPathFor(path)).c_str());
  };
  placement.maxBytes = kLargestTemplate;
  downloadFile(settings, std::string(name), path, placement);
}

// A login page of a public network or an error page served as "200 OK" is no document.
void requirePdf(const std::string& downloaded) {
  std::ifstream file(downloaded, std::ios::binary);
  char head[5] = {};
  // A file shorter than five bytes fails in the read already. The array has no closing zero, so
  // the comparison needs the explicit length.
  if (!file.read(head, sizeof head) || std::string_view(head, sizeof head) != "%PDF-")
    throw Error(ErrorCode::Verification, kConnectionFailure, "keine PDF-Datei");
}

void fetchDocument(const ServerSettings& settings, const std::string& programFolder,
                   const std::string& name) {
  Placement placement;
  placement.check = &requirePdf;
  placement.maxBytes = kLargestDocument;
  downloadFile(settings, name, target(programFolder, name), placement);
}

// Why the update failed, for a report; the download's own words (never a secret) in detail.
[[noreturn]] void failUpdate(const std::string& reason, const Error& cause) {
  std::string detail = cause.detail();
  // The cause's message is kept only if it says more than the general connection text. Wrapping
  // that text in std::string makes this a comparison of characters, not of pointers.
  if (detail.empty() && cause.what() != std::string(kConnectionFailure)) detail = cause.what();
  throw Error(cause.code(), reason, detail);
}

// One failed download is no reason to skip the others; a server that cannot be reached is: each
// further try would only wait for it again. Returns false then.
template <class Fetch>
bool attempt(DownloadReport& report, const std::string& name, Fetch fetch) {
  try {
    fetch();
    report.fetched.push_back(name);
  } catch (const Error& e) {
    report.failed.push_back(name);
    // The name is already in the failed list; the result only decides whether the caller goes on.
    // A failed check gives true, so the next file still gets its turn.
    return e.code() != ErrorCode::Unreachable;
  } catch (const std::exception&) {
    report.failed.push_back(name);
  }
  return true;
}

// A document whose folder cannot take it (the program folder of an installed package) cannot be
// fetched: it does not count as missing, or every activation would ask the server again.
bool missingAndFetchable(const std::string& folder, const std::string& name, bool programFolder) {
  // An existing file settles the question before any permission is looked at. After that the
  // program folder is judged by whether it belongs to a package, the data folder by write access.
  if (dbase::fileExists(target(folder, name))) return false;
  return programFolder ? !util::isInstalledProgram(folder) : ::access(folder.c_str(), W_OK) == 0;
}

}  // namespace

// The name is also part of the signed message, so a change here needs both a file of that name on
// the server and a signature made over the new name. The architecture is the one this program was
// built for, not the one of the machine it runs on.
std::string programDownloadName() {
  return "kolv1-" + QSysInfo::kernelType().toStdString() + "-" +
         QSysInfo::buildCpuArchitecture().toStdString();
}

std::string signatureDownloadName() { return programDownloadName() + ".sig"; }

std::string fetchPublishedVersion(const ServerSettings& settings) {
  const std::string text = fetchText(settings, kVersionFile);
  const std::optional<VersionNumber> number = parseVersion(text);
  if (!number) throw Error(ErrorCode::Network, kConnectionFailure, "ver.txt hält keine Versionsnummer");
  // The text itself is returned, not the parsed number, because the signature covers its exact
  // characters: " 1.5\r\n" has first = 1 and last = 3 and gives "1.5".
  size_t first = text.find_first_not_of(" \t\r\n");
  size_t last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

bool documentsMissing(const InstallFolders& folders) {
  for (const char* name : {util::kGuidelinesDocument, util::kManualDocument}) {
    if (missingAndFetchable(folders.programFolder, name, true)) return true;
  }
  for (std::string_view name : {data::kJournalTemplate, data::kPlanTemplate}) {
    if (missingAndFetchable(folders.dataFolder, std::string(name), false)) return true;
  }
  return false;
}

DownloadReport downloadDocuments(const ServerSettings& settings, const InstallFolders& folders) {
  DownloadReport report;
  for (const char* name : {util::kGuidelinesDocument, util::kManualDocument}) {
    // The early return leaves the files not yet tried in neither list, so fetched and failed
    // together can name fewer than the four files.
    if (!attempt(report, name, [&] { fetchDocument(settings, folders.programFolder, name); })) return report;
  }
  for (std::string_view name : {data::kJournalTemplate, data::kPlanTemplate}) {
    if (!attempt(report, std::string(name), [&] { fetchTemplate(settings, folders.dataFolder, name); }))
      return report;
  }
  return report;
}

std::optional<std::string> programFileVersion(const std::string& path) {
  const std::string_view caption = util::kMainCaption;
  const size_t mark = caption.find("Vers.");
  if (mark == std::string_view::npos) return std::nullopt;
  // The prefix runs up to and including the five characters of "Vers.", so the search finds the
  // caption of a program with another version number too.
  const std::string_view prefix = caption.substr(0, mark + 5);
  std::ifstream file(path, std::ios::binary | std::ios::ate);
  if (!file) return std::nullopt;
  const std::streamoff size = file.tellg();
  // The size is tested before the buffer for the whole file is allocated; the limit is 1 GiB.
  if (size < 0 || size > (std::streamoff{1} << 30)) return std::nullopt;
  file.seekg(0);
  std::string bytes(static_cast<size_t>(size), '\0');
  if (!file.read(bytes.data(), size)) return std::nullopt;
  const size_t at = bytes.find(prefix);
  if (at == std::string::npos) return std::nullopt;
  // Up to five bytes after the prefix are taken as the number. If they are " 1.5" and a zero byte,
  // the cut at the zero leaves " 1.5", and nothing stored behind the caption gets into the
  // version.
  std::string text = bytes.substr(at, prefix.size() + 5);
  if (const size_t end = text.find('\0'); end != std::string::npos) text.resize(end);
  std::string version = versionInCaption(text);
  if (!parseVersion(version)) return std::nullopt;
  return version;
}

void installUpdate(const ServerSettings& settings, const InstallFolders& folders,
                   const std::string& published, const std::string& own, const std::string& publicKey,
                   const ProgressSink& progress) {
  // The sink may be empty, as it is when updateInstallation calls.
  const auto advance = [&progress](int steps) {
    if (progress) progress(steps);
  };
  advance(30);
  const std::string program = folders.programFolder + kProgramFile;
  const std::string old = folders.programFolder + kOldProgramFile;
  const std::string name = programDownloadName();
  try {
    // A package's program belongs to the package manager, which also updates it.
    if (util::isInstalledProgram(folders.programFolder))
      throw Error(ErrorCode::Io,
                  "Dieses Programm ist als Paket installiert und wird mit der Paketverwaltung aktualisiert.");
    // The package, key and version tests all come before the first request, so a refused update
    // downloads nothing.
    if (publicKey.size() != kPublicKeyBytes) throw Error(ErrorCode::Verification, kNoUpdateKey);
    // An older release, genuinely signed, must not come back as the newest one.
    if (!isNewerVersion(published, own))
      throw Error(ErrorCode::Verification, "Die Version " + published + " ist nicht neuer als die Version " +
                                               own + " dieses Programms.");
    std::string signature;
    try {
      // The signature comes before the program because the check below needs it as soon as the
      // program has arrived. Its exact length is tested there, in verifyUpdateSignature.
      signature = fetchText(settings, signatureDownloadName(), kSignatureBytes);
    } catch (const Error& e) {
      failUpdate("Die Signatur des Programms kann nicht geladen werden.", e);
    }
    Placement placement;
    placement.permissions = 0755;
    placement.maxBytes = kLargestProgram;
    // The check uses published and name as they were asked for, so a program signed for another
    // version or platform fails even if its signature is genuine.
    placement.check = [&](const std::string& downloaded) {
      if (!verifyUpdateSignature(downloaded, published, name, signature, publicKey))
        throw Error(ErrorCode::Verification,
                    "Die Signatur passt nicht zum Programm " + name + " der Version " + published + ".");
    };
    // Only a checked program moves the running one aside.
    placement.beforeReplace = [&] {
      // The result is ignored since there is often no old file to remove. The rename after it may
      // fail when the folder holds no program yet; it is an error only if a program is still
      // there. On Unix a running program can be renamed, as the process keeps its file.
      std::remove(old.c_str());
      if (std::rename(program.c_str(), old.c_str()) != 0 && dbase::fileExists(program))
        throw Error(ErrorCode::Io, "Das Programm " + program + " kann nicht umbenannt werden.");
    };
    try {
      // The inner try restores the file name after any exception, the outer one only chooses the
      // words of the error. The order matters: the old program must have its name back before the
      // error leaves.
      try {
        downloadFile(settings, name, program, placement);
      } catch (...) {
        // The old program keeps (or gets back) its own name.
        if (!dbase::fileExists(program) && dbase::fileExists(old)) std::rename(old.c_str(), program.c_str());
        throw;
      }
    } catch (const Error& e) {
      // An error with its own words, such as a signature that does not match, passes unchanged.
      // Only the general connection text is replaced by one that names the program.
      if (e.what() != std::string(kConnectionFailure)) throw;
      failUpdate("Das Programm " + name + " kann nicht geladen werden.", e);
    }
  } catch (...) {
    // The program step moves the progress on after a failure too, before the error reaches the
    // caller.
    advance(15);
    throw;
  }
  advance(15);

  // The new program is in place; what follows may fail without harm.
  DownloadReport ignored;
  bool reachable = attempt(ignored, std::string(data::kJournalTemplate),
                           [&] { fetchTemplate(settings, folders.dataFolder, data::kJournalTemplate); });
  advance(15);
  // Once reachable is false, the && skips this and the later downloads, while the progress steps
  // still run.
  reachable = reachable && attempt(ignored, std::string(data::kPlanTemplate),
                                   [&] { fetchTemplate(settings, folders.dataFolder, data::kPlanTemplate); });
  advance(30);
  for (const char* document : {kUpdateManual, util::kGuidelinesDocument}) {
    reachable = reachable &&
                attempt(ignored, document, [&] { fetchDocument(settings, folders.programFolder, document); });
  }
  advance(40);
}

UpdateOutcome updateInstallation(const ServerSettings& settings, const InstallFolders& folders,
                                 const std::string& own, const std::string& publicKey) {
  UpdateOutcome outcome;
  outcome.published = fetchPublishedVersion(settings);
  // The published version is returned in this case too, with installed still false, so the caller
  // can show both numbers.
  if (!isNewerVersion(outcome.published, own)) return outcome;
  installUpdate(settings, folders, outcome.published, own, publicKey, {});
  // Reached only when installUpdate did not throw. Templates or documents that failed there do not
  // change this, since their report is dropped.
  outcome.installed = true;
  return outcome;
}

}  // namespace online
