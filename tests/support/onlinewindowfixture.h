#pragma once

#include <QUrl>
#include <string>
#include <vector>

#include "gui/online/updatecheck.h"
#include "gui/utilities/documentopener.h"
#include "support/serverfixture.h"

namespace testsupport {

// Records the pages the program opens instead of starting a browser.
class RecordingOpener : public util::DocumentOpener {
 public:
  RecordingOpener();
  ~RecordingOpener() override;
  bool open(const QUrl& url) override;
  std::vector<QUrl> opened;
};

// Records program restarts instead of ending the test.
class RecordingRestarter : public online::ProgramRestarter {
 public:
  RecordingRestarter();
  ~RecordingRestarter() override;
  void restart(const std::string& programFile) override;
  std::vector<std::string> started;
};

}  // namespace testsupport
