#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "core/online/serversettings.h"

namespace online {

// The message of every failed download; the callers decide whether the user sees it.
inline constexpr const char* kConnectionFailure = "Bitte überprüfen Sie ihre Internetverbindung ...";

// The largest files the server offers, with room to spare. Each download's deadline follows from
// its limit and a minimum rate, so a lower limit also ends a trickling server sooner.
inline constexpr size_t kLargestProgram = size_t{64} << 20;
inline constexpr size_t kLargestDocument = size_t{32} << 20;
inline constexpr size_t kLargestTemplate = size_t{4} << 20;

// A small text from the download folder of the server (base address + name), at most maxBytes.
// Only an answer "200 OK" is the text: a redirect is not followed. Throws online::Error:
// Unreachable when the server cannot be reached, does not answer in time or takes longer than
// the deadline, Network when it answers with anything but the file, Verification when the file is
// larger than maxBytes.
std::string fetchText(const ServerSettings& settings, const std::string& name, size_t maxBytes = 4096);

// How a downloaded file is taken into place.
struct Placement {
  // Runs on the complete download (its temporary path) and throws to refuse it.
  std::function<void(const std::string& downloaded)> check;
  // Runs after the check, just before the download replaces the target.
  std::function<void()> beforeReplace;
  unsigned permissions = 0644;
  size_t maxBytes = kLargestDocument;
};

// Downloads base address + name to a temporary name beside target and renames it to target only
// when it is complete ("200 OK", not larger than maxBytes, within its deadline) and passed the
// check, so a broken download never replaces a working file.
// Throws online::Error (Unreachable, Network, Verification or Io); target is then as it was.
void downloadFile(const ServerSettings& settings, const std::string& name, const std::string& target,
                  const Placement& placement = {});

}  // namespace online
