/*
 * Keeps a text file of the bookings already taken over, one per line with tabs between the fields.
 * ImportKey::text builds the first four fields and is at the same time the key for lookups, so its
 * form must not change or existing lines no longer match. load and add fill the key set and the
 * lines together; save writes the heading and all lines anew.
 */
#include "core/bankimport/importlog.h"

#include <QFile>
#include <QSaveFile>

#include "core/bankimport/error.h"
#include "core/data/accountcode.h"
#include "dbase/paths.h"

namespace bankimport {

namespace {

// The leading # makes load skip it, so the heading never gets into the lines and is not doubled by
// save.
const char* const kHeading =
    "# Aus Kontoauszügen übernommene Buchungen: Kassa, Datum, Betrag in Cent, Bankreferenz, Nummer, "
    "Zeitpunkt\n";

// A tab or line break inside a reference would shift the fields or split the line when the log is
// read back.
QString oneLine(QString text) {
  text.replace(u'\t', u' ').replace(u'\n', u' ').replace(u'\r', u' ');
  return text.trimmed();
}

}  // namespace

QString ImportKey::text() const {
  return QString::fromStdString(data::editText(cash)) + u'\t' + date.toString(Qt::ISODate) + u'\t' +
         QString::number(signedAmount) + u'\t' + oneLine(reference);
}

// "daten/kr202401.dbf" becomes "daten/kr202401-kontoauszug.txt". The ending is cut from the file
// name alone, so a dot in a folder name does no harm, and a path without a slash is looked up in
// ".".
std::string ImportLog::pathFor(const std::string& journalPath) {
  const size_t slash = journalPath.find_last_of('/');
  const std::string folder = slash == std::string::npos ? std::string() : journalPath.substr(0, slash + 1);
  std::string stem = journalPath.substr(slash == std::string::npos ? 0 : slash + 1);
  if (const size_t dot = stem.find_last_of('.'); dot != std::string::npos) stem.resize(dot);
  return dbase::resolveCaseInsensitive(folder.empty() ? "." : folder, stem + "-kontoauszug.txt");
}

ImportLog ImportLog::load(const std::string& path) {
  ImportLog log;
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly)) return log;
  for (const QByteArray& raw : file.readAll().split('\n')) {
    const QString line = QString::fromUtf8(raw).trimmed();
    if (line.isEmpty() || line.startsWith(u'#')) continue;
    const QStringList fields = line.split(u'\t');
    if (fields.size() < 4) continue;
    // Number and time stay out of the key; the first four fields equal what ImportKey::text
    // returns for the same booking.
    log.keys_.insert(fields.mid(0, 4).join(u'\t'));
    log.lines_.push_back(line);
  }
  return log;
}

void ImportLog::add(const ImportKey& key, int64_t entryNumber, const QDateTime& at) {
  const QString text = key.text();
  keys_.insert(text);
  lines_.push_back(text + u'\t' + QString::number(entryNumber) + u'\t' + at.toString(Qt::ISODate));
}

void ImportLog::save(const std::string& path) const {
  QSaveFile file(QString::fromStdString(path));
  bool ok = file.open(QIODevice::WriteOnly);
  if (ok) {
    QByteArray bytes(kHeading);
    for (const QString& line : lines_) bytes += line.toUtf8() + '\n';
    // A short write skips the commit, and QSaveFile then drops its temporary file and leaves the
    // existing log as it was.
    ok = file.write(bytes) == bytes.size() && file.commit();
  }
  if (!ok)
    throw Error(ErrorCode::Failed,
                QStringLiteral("Die Liste der eingelesenen Buchungen %1 kann nicht geschrieben werden: %2")
                    .arg(QString::fromStdString(path), file.errorString()));
}

}  // namespace bankimport
