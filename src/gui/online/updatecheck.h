#pragma once

// The program update check, the update itself and the document download, as the windows call
// them. Network work runs off the user-interface thread.

#include <string>

#include "core/util/programvalues.h"

namespace online {

class ProgressWindow;

// "ja": the user asked (menu "UPDATE") and hears every outcome; "nein": a quiet check that
// speaks only when a newer version exists.
enum class CheckMode { Asked, Quiet };

// What a program without an update key says instead of the question (%1 own, %2 newer version).
inline constexpr const char* kAdministratorUpdates =
    "Sie haben die Version: %1. Es gibt die neuere Version: %2. Diese Installation wird von Ihrem "
    "Administrator aktualisiert.";

// Compares the own version with the server's "ver.txt" and, when the user agrees, replaces the
// program by the signed download and restarts it. publicKey: the 32 key bytes the download's
// signature must match (the build's key unless a test gives another); without one nothing is
// downloaded and the user hears that the administrator updates the installation (a quiet check
// says so once in a run). The asked check waits for the server with the hourglass (user input
// waits too); a quiet check returns at once and fetches "ver.txt" on a worker, and only when a
// newer version exists does its question come, on the user-interface thread.
void checkForUpdate(const util::ProgramValues& values, CheckMode mode);
void checkForUpdate(const util::ProgramValues& values, CheckMode mode, const std::string& publicKey);

// Whether a quiet check is still waiting for the server; waitForQuietCheck returns once it has
// said what it had to say (its question and update included).
bool quietCheckRunning();
void waitForQuietCheck();

// The first step of the main window's activation: when the guidelines, the manual or a
// template is missing, all four are fetched once. Silent whatever happens.
void downloadMissingDocuments(const util::ProgramValues& values);

// "Progress", the one progress window of the update, created when first asked for.
ProgressWindow& progressWindow();

// Starts the program file anew once the running program has ended; tests install one that
// records instead.
class ProgramRestarter {
 public:
  virtual ~ProgramRestarter() = default;
  virtual void restart(const std::string& programFile) = 0;
};
ProgramRestarter& programRestarter();
// Null restores the program's own, which ends the program and starts programFile after it.
void setProgramRestarter(ProgramRestarter* restarter);

}  // namespace online
