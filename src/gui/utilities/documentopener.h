#pragma once

#include <QUrl>
#include <string>

namespace util {

// Hands documents and web addresses to the desktop (its default viewer or browser); tests
// install one that records instead.
class DocumentOpener {
 public:
  virtual ~DocumentOpener() = default;
  // False when nothing could open it.
  virtual bool open(const QUrl& url) = 0;
};

DocumentOpener& documentOpener();
// Null restores the desktop's.
void setDocumentOpener(DocumentOpener* opener);

// Opens a document of the program folder ("kolv2023.pdf", matched without regard to case) with
// the desktop's viewer. A missing document, or one that nothing opens, is reported in a short
// German message; false then.
bool openProgramDocument(const std::string& programFolder, const std::string& name);

}  // namespace util
