// Renders the upload window and the progress window under the offscreen platform to PNG files,
// so that their look can be reviewed: kolvshots_online OUTDIR.
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <cstdio>

#include "app/shots/shotsupport.h"
#include "core/util/programvalues.h"
#include "gui/online/progresswindow.h"
#include "gui/online/uploadwindow.h"

// Saves the upload window twice, empty and filled with sample input, and then the progress window
// after two steps. No program start or data folder is needed, as default ProgramValues are enough
// for the windows.
int main(int argc, char** argv) {
  shots::useOffscreenUnlessSet();
  QApplication application(argc, argv);
  const QString out = shots::outputFolder(argc, argv, "kolvshots_online");
  if (out.isEmpty()) return 2;

  util::ProgramValues values;
  online::UploadWindow upload(values);
  upload.show();
  shots::settle();
  shots::save(upload, out, QStringLiteral("webupload"));
  upload.emailEdit->setText(QStringLiteral("pfarramt.st.martin@example.org"));
  upload.remarksEdit->setPlainText(
      QString::fromUtf8("Kassabuch geprüft am 12.01.2024\nBelege folgen per Post"));
  // The message is set directly on the status bar to picture a running transfer; this program
  // starts none itself.
  upload.statusBar->showMessage(QString::fromUtf8("Übertragung von 48213Kr202301.dbf ..."));
  shots::settle();
  shots::save(upload, out, QStringLiteral("webupload_ausgefuellt"));
  upload.hide();

  online::ProgressWindow progress;
  progress.show();
  // Two steps are made before the picture, so that the window is shown partly advanced and not at
  // its start.
  progress.advance(30);
  progress.advance(15);
  shots::settle();
  shots::save(progress, out, QStringLiteral("progress"));
  return 0;
}
