/*
 * Opens files and addresses through one replaceable opener, and turns a failed opening of a
 * program document into a message to the user.
 */
#include "gui/utilities/documentopener.h"

#include <QDesktopServices>

#include "core/util/prompter.h"
#include "dbase/paths.h"

namespace util {

namespace {

class DesktopOpener : public DocumentOpener {
 public:
  bool open(const QUrl& url) override { return QDesktopServices::openUrl(url); }
};

// The replacement opener, null while the desktop's is in use. It is not owned: whoever installs
// one keeps it alive until it is replaced or reset.
DocumentOpener*& installed() {
  static DocumentOpener* opener = nullptr;
  return opener;
}

}  // namespace

DocumentOpener& documentOpener() {
  static DesktopOpener desktop;
  return installed() ? *installed() : desktop;
}

void setDocumentOpener(DocumentOpener* opener) { installed() = opener; }

bool openProgramDocument(const std::string& programFolder, const std::string& name) {
  const std::string path = dbase::resolveCaseInsensitive(programFolder, name);
  const QString shown = QString::fromStdString(name);
  // Checked before opening so that a missing file and a failed viewer get different messages.
  if (!dbase::fileExists(path)) {
    prompter().showMessage(QString::fromUtf8("Das Dokument „%1“ ist nicht vorhanden.").arg(shown));
    return false;
  }
  if (!documentOpener().open(QUrl::fromLocalFile(QString::fromStdString(path)))) {
    prompter().showMessage(QString::fromUtf8("Das Dokument „%1“ kann nicht geöffnet werden.").arg(shown));
    return false;
  }
  return true;
}

}  // namespace util
