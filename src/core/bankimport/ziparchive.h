#pragma once

// The files of a ZIP archive, as banks pack several statements into one download.

#include <QByteArray>
#include <QString>
#include <utility>
#include <vector>

namespace bankimport {

// Whether the bytes start like a ZIP archive.
bool looksLikeZip(const QByteArray& bytes);

// Name and content of every file in the archive (folders and hidden files left out), in the
// archive's order. Throws Error (Broken) for a damaged archive and for one larger than a
// statement download can be.
std::vector<std::pair<QString, QByteArray>> readZip(const QString& path);

}  // namespace bankimport
