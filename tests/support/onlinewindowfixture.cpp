/*
 * Stands in for the document opener and the program restarter, noting each request in a list. Each
 * object registers itself on construction and clears the registration on destruction, so only one
 * of a kind should live at a time.
 */
#include "support/onlinewindowfixture.h"

namespace testsupport {

RecordingOpener::RecordingOpener() { util::setDocumentOpener(this); }
RecordingOpener::~RecordingOpener() { util::setDocumentOpener(nullptr); }
bool RecordingOpener::open(const QUrl& url) {
  opened.push_back(url);
  return true;
}
QStringList RecordingOpener::fileNames() const {
  QStringList names;
  for (const QUrl& url : opened) names << url.fileName();
  return names;
}

RecordingRestarter::RecordingRestarter() { online::setProgramRestarter(this); }
RecordingRestarter::~RecordingRestarter() { online::setProgramRestarter(nullptr); }
void RecordingRestarter::restart(const std::string& programFile) { started.push_back(programFile); }

}  // namespace testsupport
