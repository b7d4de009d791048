/*
 * Prepares platform, locale and output folder for a screenshot program, then turns widgets into
 * PNG files. The platform has to be chosen first, because Qt reads the variable while the
 * QApplication is constructed.
 */
#include "app/shots/shotsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocale>
#include <cstdio>

namespace shots {

void useOffscreenUnlessSet() {
  // A variable that is set but empty counts as unset here.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
}

QString outputFolder(int argc, char** argv, const char* program) {
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  if (argc != 2) {
    std::fprintf(stderr, "Aufruf: %s OUTDIR\n", program);
    return {};
  }
  const QString out = QString::fromLocal8Bit(argv[1]);
  if (!QDir().mkpath(out)) {
    std::fprintf(stderr, "%s: %s kann nicht angelegt werden\n", program, argv[1]);
    return {};
  }
  return out;
}

void settle() {
  // Several rounds, because handling one event can post further ones, such as a repaint after a
  // layout.
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

bool save(QWidget& widget, const QString& dir, const QString& name) {
  settle();
  const QString path = dir + QLatin1Char('/') + name + QStringLiteral(".png");
  const bool ok = widget.grab().save(path);
  std::fprintf(ok ? stdout : stderr, "%s %s (%dx%d)\n", ok ? "wrote" : "could not write", qPrintable(path),
               widget.width(), widget.height());
  return ok;
}

}  // namespace shots
