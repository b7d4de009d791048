// Renders the upload window and the progress window under the offscreen platform to PNG files,
// so that their look can be reviewed: kolvshots_online OUTDIR.
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <cstdio>

#include "core/util/programvalues.h"
#include "gui/online/progresswindow.h"
#include "gui/online/uploadwindow.h"

namespace {

void settle() {
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

void save(QWidget& widget, const QString& dir, const char* name) {
  widget.grab().save(dir + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
  std::printf("%s.png\n", name);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: kolvshots_online OUTDIR\n");
    return 2;
  }
  const QString out = QString::fromLocal8Bit(argv[1]);
  QDir().mkpath(out);

  util::ProgramValues values;
  online::UploadWindow upload(values);
  upload.show();
  settle();
  save(upload, out, "webupload");
  upload.emailEdit->setText(QStringLiteral("pfarramt.st.martin@example.org"));
  upload.remarksEdit->setPlainText(
      QString::fromUtf8("Kassabuch geprüft am 12.01.2024\nBelege folgen per Post"));
  upload.statusBar->showMessage(QString::fromUtf8("Übertragung von 48213Kr202301.dbf ..."));
  settle();
  save(upload, out, "webupload_ausgefuellt");
  upload.hide();

  online::ProgressWindow progress;
  progress.show();
  progress.advance(30);
  progress.advance(15);
  settle();
  save(progress, out, "progress");
  return 0;
}
