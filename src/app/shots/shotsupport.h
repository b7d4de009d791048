#pragma once

// What every screenshot program does alike: the offscreen platform, the German locale, the output
// folder of the call "kolvshots_<area> OUTDIR", and each window saved as OUTDIR/<name>.png.

#include <QString>
#include <QWidget>

namespace shots {

// Before the application is made: the offscreen platform unless another one is set.
void useOffscreenUnlessSet();

// After the application is made: the German locale, and the output folder of the call, made when
// missing. Empty after a message on standard error when the call is wrong or the folder cannot
// be made.
QString outputFolder(int argc, char** argv, const char* program);

// Lets the window finish its layout and painting.
void settle();

// Saves what the widget shows as dir/name.png and says so on standard output (or what failed on
// standard error).
bool save(QWidget& widget, const QString& dir, const QString& name);

}  // namespace shots
