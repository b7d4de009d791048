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

// Compares the own version with the server's "ver.txt" and, when the user agrees, replaces the
// program by the signed download and restarts it. publicKey: the 32 key bytes the download's
// signature must match (the build's key unless a test gives another).
void checkForUpdate(const util::ProgramValues& values, CheckMode mode);
void checkForUpdate(const util::ProgramValues& values, CheckMode mode, const std::string& publicKey);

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
