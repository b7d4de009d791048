/*
 * Prepares a print window over a generated sample year in a temporary folder, with printing sent
 * to a PDF file. The page observer answers every wait itself and records its kind, so lists run to
 * their end unattended.
 */
#include "support/printwindowfixture.h"

#include <QPrinter>
#include <QProcess>

#include "gui/print/printersurface.h"
#include "gui/print/screenpage.h"
#include "gui/utilities/modal.h"
#include "support/sampleyear.h"

namespace printtest {

void PrintWindowFixture::SetUp() {
  ASSERT_TRUE(dir.isValid());
  folder = dir.path().toStdString() + "/";
  print::writeSampleYear(folder, 2023, 120);
  values.dataFolder = folder;
  values.journalFile = "kr202301.dbf";
  values.planFile = "kw202301.dbf";
  values.version = "Vers. 4.78";
  util::setPrompter(&prompter);
  window.setProgramValues(values);
  // Page and window get a fixed size, so page breaks do not depend on the screen of the machine.
  window.screenPage()->setScreenSize(QSize(800, 600));
  window.setWindowState(Qt::WindowNoState);
  window.resize(800, 600);
  window.setPrinterFactory([this] { return print::PrinterSurface::pdfPrinter(pdf()); });
  window.setPageObserver([this](print::WaitKind kind) {
    waits.push_back(kind);
    if (kind == print::WaitKind::EndOfList)
      window.endList();
    else
      window.nextPage();
  });
  window.show();
}

void PrintWindowFixture::TearDown() {
  // Both hooks are global and would otherwise reach into the next test.
  util::setModalDriver({});
  util::setPrompter(nullptr);
}

// Needs pdftotext on the path; when it cannot be started, the text is empty.
QString PrintWindowFixture::pdfText() const {
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf(), QStringLiteral("-")});
  p.waitForFinished(60000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace printtest
