#include "core/online/updatejob.h"

#include <unistd.h>

#include <QSysInfo>
#include <cstdio>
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
  const dbase::FieldList layout =
      name == data::kJournalTemplate ? data::journal::fields() : data::plan::fields();
  Placement placement;
  placement.check = [&layout](const std::string& downloaded) { requireTemplate(downloaded, layout); };
  // The old index does not fit the new rows; the next use rebuilds it.
  placement.beforeReplace = [&path] {
    std::remove(dbase::resolvePath(dbase::Table::indexPathFor(path)).c_str());
  };
  downloadFile(settings, std::string(name), path, placement);
}

void fetchDocument(const ServerSettings& settings, const std::string& programFolder,
                   const std::string& name) {
  downloadFile(settings, name, target(programFolder, name));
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
    return e.code() != ErrorCode::Unreachable;
  } catch (const std::exception&) {
    report.failed.push_back(name);
  }
  return true;
}

// A document whose folder cannot take it (the program folder of an installed package) cannot be
// fetched: it does not count as missing, or every activation would ask the server again.
bool missingAndFetchable(const std::string& folder, const std::string& name, bool programFolder) {
  if (dbase::fileExists(target(folder, name))) return false;
  return programFolder ? !util::isInstalledProgram(folder) : ::access(folder.c_str(), W_OK) == 0;
}

}  // namespace

std::string programDownloadName() {
  return "kolv1-" + QSysInfo::kernelType().toStdString() + "-" +
         QSysInfo::buildCpuArchitecture().toStdString();
}

std::string signatureDownloadName() { return programDownloadName() + ".sig"; }

std::string fetchPublishedVersion(const ServerSettings& settings) {
  const std::string text = fetchText(settings, kVersionFile);
  const std::optional<VersionNumber> number = parseVersion(text);
  if (!number) throw Error(ErrorCode::Network, kConnectionFailure, "ver.txt hält keine Versionsnummer");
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
    if (!attempt(report, name, [&] { fetchDocument(settings, folders.programFolder, name); })) return report;
  }
  for (std::string_view name : {data::kJournalTemplate, data::kPlanTemplate}) {
    if (!attempt(report, std::string(name), [&] { fetchTemplate(settings, folders.dataFolder, name); }))
      return report;
  }
  return report;
}

bool installUpdate(const ServerSettings& settings, const InstallFolders& folders,
                   const std::string& publicKey, const ProgressSink& progress) {
  const auto advance = [&progress](int steps) {
    if (progress) progress(steps);
  };
  advance(30);
  // A package's program belongs to the package manager, which also updates it.
  if (util::isInstalledProgram(folders.programFolder)) {
    advance(15);
    return false;
  }
  const std::string program = folders.programFolder + kProgramFile;
  const std::string old = folders.programFolder + kOldProgramFile;
  bool replaced = false;
  try {
    const std::string signature = fetchText(settings, signatureDownloadName(), kSignatureBytes);
    Placement placement;
    placement.permissions = 0755;
    placement.check = [&](const std::string& downloaded) {
      if (!verifyFileSignature(downloaded, signature, publicKey))
        throw Error(ErrorCode::Verification, kConnectionFailure, "Die Signatur des Programms stimmt nicht.");
    };
    // Only a checked program moves the running one aside.
    placement.beforeReplace = [&] {
      std::remove(old.c_str());
      if (std::rename(program.c_str(), old.c_str()) != 0 && dbase::fileExists(program))
        throw Error(ErrorCode::Io, kConnectionFailure, "Das Programm kann nicht umbenannt werden.");
    };
    try {
      downloadFile(settings, programDownloadName(), program, placement);
      replaced = true;
    } catch (...) {
      // The old program keeps (or gets back) its own name.
      if (!dbase::fileExists(program) && dbase::fileExists(old)) std::rename(old.c_str(), program.c_str());
      throw;
    }
  } catch (const std::exception&) {
    replaced = false;
  }
  advance(15);
  if (!replaced) return false;

  // The new program is in place; what follows may fail without harm.
  DownloadReport ignored;
  bool reachable = attempt(ignored, std::string(data::kJournalTemplate),
                           [&] { fetchTemplate(settings, folders.dataFolder, data::kJournalTemplate); });
  advance(15);
  reachable = reachable && attempt(ignored, std::string(data::kPlanTemplate),
                                   [&] { fetchTemplate(settings, folders.dataFolder, data::kPlanTemplate); });
  advance(30);
  for (const char* name : {kUpdateManual, util::kGuidelinesDocument}) {
    reachable =
        reachable && attempt(ignored, name, [&] { fetchDocument(settings, folders.programFolder, name); });
  }
  advance(40);
  return true;
}

}  // namespace online
