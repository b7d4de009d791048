#pragma once

#include <QStringList>
#include <QUrl>
#include <string>
#include <vector>

#include "gui/online/updatecheck.h"
#include "gui/utilities/documentopener.h"
#include "support/serverfixture.h"

namespace testsupport {

// Records the pages and documents the program opens instead of starting a browser or a viewer.
class RecordingOpener : public util::DocumentOpener {
 public:
  RecordingOpener();
  ~RecordingOpener() override;
  bool open(const QUrl& url) override;
  // The file names of what was opened, in order.
  QStringList fileNames() const;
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
