#pragma once

// The program update and the document download from the server's download folder. Every file
// comes in under a temporary name and replaces the old one only when it is complete and checked.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/online/serversettings.h"

namespace online {

// The program file in the program folder and what it is called while the new one takes over.
inline constexpr const char* kProgramFile = "kolv2015";
inline constexpr const char* kOldProgramFile = "kolv2015.old";

// The server's name of the program file for this platform ("kolv1-linux-x86_64"; the Windows
// program is "kolv1.exe"), and of its signature (the same + ".sig", 64 bytes).
std::string programDownloadName();
std::string signatureDownloadName();

// "ver.txt" with blanks at both ends removed. Throws online::Error when the server cannot be
// reached, does not have it, or the text is not a version number.
std::string fetchPublishedVersion(const ServerSettings& settings);

struct InstallFolders {
  std::string programFolder;  // with trailing '/': the program and the two documents
  std::string dataFolder;     // with trailing '/': the two templates
};

// Whether one of the guidelines, the manual or the two templates is missing where it could be
// stored (an installed package's program folder takes no documents).
bool documentsMissing(const InstallFolders& folders);

struct DownloadReport {
  std::vector<std::string> fetched;
  std::vector<std::string> failed;
};

// The guidelines and the manual into the program folder, the two templates into the data
// folder (their index files go, so that the next use rebuilds them). Only a PDF file replaces a
// document and only a table of its kind a template; a failed file is kept as it was and reported,
// never thrown.
DownloadReport downloadDocuments(const ServerSettings& settings, const InstallFolders& folders);

// Advances the progress window by steps (of its 100).
using ProgressSink = std::function<void(int steps)>;

// Why a build without an update key installs no download.
inline constexpr const char* kNoUpdateKey =
    "Dieses Programm wurde ohne Schlüssel für Updates gebaut und installiert keine heruntergeladene "
    "Version. Diese Installation wird von Ihrem Administrator aktualisiert.";

// The version a program file carries: the number after "Vers." in the main window's caption,
// found in the file's bytes without running it; nullopt when the file has none.
std::optional<std::string> programFileVersion(const std::string& path);

// Replaces the program of folders by version published (as "ver.txt" gives it) of this
// platform: the signature and then the program are downloaded, and only a program whose
// signature matches publicKey for this version and this program name is put in place (the old
// one becomes kolv2015.old, the new one gets mode 0755); then the templates and the documents,
// whose failures are ignored. Throws online::Error with a German reason when the program was not
// replaced; the program folder is then as it was and no download is left. Nothing is
// downloaded for an installed package (util::isInstalledProgram), without a key, or when
// published is not newer than own.
void installUpdate(const ServerSettings& settings, const InstallFolders& folders,
                   const std::string& published, const std::string& own, const std::string& publicKey,
                   const ProgressSink& progress);

struct UpdateOutcome {
  std::string published;   // the version of "ver.txt"
  bool installed = false;  // false: published is not newer than the own version
};

// The update without a window: reads "ver.txt" and, when it is newer than own, installs it as
// installUpdate does. Throws online::Error with a German reason.
UpdateOutcome updateInstallation(const ServerSettings& settings, const InstallFolders& folders,
                                 const std::string& own, const std::string& publicKey);

}  // namespace online
