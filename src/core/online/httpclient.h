#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "core/online/serversettings.h"

namespace online {

// The message of every failed download; the callers decide whether the user sees it.
inline constexpr const char* kConnectionFailure = "Bitte überprüfen Sie ihre Internetverbindung ...";

// A small text from the download folder of the server (base address + name), at most maxBytes.
// Throws online::Error: Unreachable when the server cannot be reached or does not answer in time,
// Network when it answers with an error.
std::string fetchText(const ServerSettings& settings, const std::string& name, size_t maxBytes = 4096);

// How a downloaded file is taken into place.
struct Placement {
  // Runs on the complete download (its temporary path) and throws to refuse it.
  std::function<void(const std::string& downloaded)> check;
  // Runs after the check, just before the download replaces the target.
  std::function<void()> beforeReplace;
  unsigned permissions = 0644;
};

// Downloads base address + name to a temporary name beside target and renames it to target only
// when it is complete and passed the check, so a broken download never replaces a working file.
// Throws online::Error (Unreachable, Network, Verification or Io); target is then as it was.
void downloadFile(const ServerSettings& settings, const std::string& name, const std::string& target,
                  const Placement& placement = {});

}  // namespace online
