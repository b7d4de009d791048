#pragma once

// The program update and the document download from the server's download folder. Every file
// comes in under a temporary name and replaces the old one only when it is complete and checked.

#include <functional>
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
// folder (their index files go, so that the next use rebuilds them). A failed file is kept as
// it was and reported, never thrown.
DownloadReport downloadDocuments(const ServerSettings& settings, const InstallFolders& folders);

// Advances the progress window by steps (of its 100).
using ProgressSink = std::function<void(int steps)>;

// Downloads the program of this platform and its signature, checks the signature under
// publicKey and only then puts the new program in place (the old one becomes kolv2015.old);
// then the templates and the documents. True when the new program is in place; false leaves the
// old program under its own name, and a download that failed the check is deleted. An installed
// package (util::isInstalledProgram) is never replaced: false without a download.
bool installUpdate(const ServerSettings& settings, const InstallFolders& folders,
                   const std::string& publicKey, const ProgressSink& progress);

}  // namespace online
