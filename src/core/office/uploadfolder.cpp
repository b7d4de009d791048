/*
 * Groups the files of a folder into uploads by the code and digits in their names, and splits the
 * text of an info file into fields. findUploads() first collects paths per code, then hands them
 * out as one upload per pair of digits. It opens no file; reading is left to the caller, who
 * passes an info file's bytes to parseInfoText().
 */
#include "core/office/uploadfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <map>

#include "core/data/cp1252.h"

namespace office {

namespace {

// The info file's name has no digits, so it is kept per code beside the pairs and joined to them
// at the end.
struct CodeFiles {
  std::map<std::string, UploadFiles> pairs;  // by digits
  std::string infoPath;
};

// Paths are kept in the file system's encoding; nameOf() decodes them the same way.
std::string pathOf(const QFileInfo& file) { return QFile::encodeName(file.absoluteFilePath()).toStdString(); }

QString nameOf(const std::string& path) {
  return path.empty() ? QString() : QFileInfo(QFile::decodeName(path.c_str())).fileName();
}

// The value after "Key:" without the blank after the colon and without the closing bar.
QString valueAfter(const QString& line, qsizetype keyLength) {
  // The bar goes before the final trim, so blanks in front of it disappear as well: "Ort: Dorf |"
  // gives "Dorf".
  QString value = line.mid(keyLength);
  if (value.startsWith(u' ')) value.remove(0, 1);
  if (value.endsWith(u'|')) value.chop(1);
  return value.trimmed();
}

}  // namespace

// "202301" gives 2023. The pattern in findUploads() admits nothing but the digits 0 to 9, so
// stoi() does not fail on its results.
int UploadFiles::year() const { return digits.size() == 6 ? std::stoi(digits.substr(0, 4)) : 0; }

QString UploadFiles::journalName() const { return nameOf(journalPath); }
QString UploadFiles::planName() const { return nameOf(planPath); }

std::vector<UploadFiles> findUploads(const QString& folder) {
  static const QRegularExpression table(QStringLiteral("^([0-9]{5})k([rw])([0-9]{6})\\.dbf$"),
                                        QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression info(QStringLiteral("^([0-9]{5})info\\.txt$"),
                                       QRegularExpression::CaseInsensitiveOption);
  std::map<std::string, CodeFiles> byCode;
  // Sorted by name, so that of two names differing in case only the same one is taken each time.
  // Unreadable files are listed too: they are findings, not nothing.
  const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files, QDir::Name);
  for (const QFileInfo& file : files) {
    if (const QRegularExpressionMatch m = table.match(file.fileName()); m.hasMatch()) {
      const std::string code = m.captured(1).toStdString();
      const std::string digits = m.captured(3).toStdString();
      // Created by whichever table comes first; the other one joins it through the same code and
      // digits.
      UploadFiles& upload = byCode[code].pairs[digits];
      upload.code = code;
      upload.digits = digits;
      std::string& path =
          m.captured(2).toLower() == QLatin1String("r") ? upload.journalPath : upload.planPath;
      if (path.empty()) path = pathOf(file);
    } else if (const QRegularExpressionMatch i = info.match(file.fileName()); i.hasMatch()) {
      std::string& path = byCode[i.captured(1).toStdString()].infoPath;
      if (path.empty()) path = pathOf(file);
    }
  }
  std::vector<UploadFiles> uploads;
  for (auto& [code, files] : byCode) {
    // Just an info file arrived for this code. It still becomes an upload, with empty digits, so
    // that the missing tables can be reported.
    if (files.pairs.empty()) {
      UploadFiles alone;
      alone.code = code;
      alone.infoPath = files.infoPath;
      uploads.push_back(std::move(alone));
      continue;
    }
    for (auto& [digits, upload] : files.pairs) {
      // Copied, not moved, because several years may share it.
      upload.infoPath = files.infoPath;
      uploads.push_back(std::move(upload));
    }
  }
  return uploads;
}

UploadInfo parseInfoText(std::string_view bytes) {
  UploadInfo info;
  const QString text = data::fromCp1252(bytes);
  // Pairs each key with the field it fills, so a new line type needs just a new row.
  const struct {
    QLatin1String key;
    QString UploadInfo::*field;
  } keys[] = {
      {QLatin1String("Rechnungsjahr:"), &UploadInfo::year},
      {QLatin1String("Name Pfarrei:"), &UploadInfo::parish},
      {QLatin1String("Ort:"), &UploadInfo::place},
      {QLatin1String("Dekanat:"), &UploadInfo::deanery},
      {QLatin1String("Email:"), &UploadInfo::email},
      {QLatin1String("Bemerkungen:"), &UploadInfo::remarks},
  };
  for (QString line : text.split(u'\n')) {
    // A remaining carriage return would hide the closing bar from valueAfter().
    if (line.endsWith(u'\r')) line.chop(1);
    for (const auto& key : keys) {
      if (line.startsWith(key.key, Qt::CaseInsensitive)) {
        // If a key occurs on several lines, the last one wins.
        info.*key.field = valueAfter(line, key.key.size());
        break;
      }
    }
  }
  return info;
}

}  // namespace office
