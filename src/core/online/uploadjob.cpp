/*
 * Prepares one year's files for the diocesan office and sends them by FTP under a code that is not
 * yet in use. UploadCopies checks the address and the names, copies both tables and writes
 * "info.txt" into its temporary folder; it must outlive sendUpload, which reads the files from
 * there. sendUpload compares the code with the names already in the upload folder, redraws if
 * needed and stores the files. Errors in the preparation are thrown, while an online::Error during
 * the transfer comes back in the outcome. checkPage then needs the code from that outcome, which
 * may differ from the one passed in.
 */
#include "core/online/uploadjob.h"

#include <sodium.h>

#include <QDir>
#include <QRegularExpression>
#include <QUrlQuery>
#include <fstream>
#include <set>

#include "core/data/accountcode.h"
#include "core/data/cp1252.h"
#include "core/data/yearfiles.h"
#include "core/online/error.h"
#include "dbase/paths.h"
#include "dbase/table.h"

namespace online {

namespace {

constexpr int kCodeLength = 5;
// Every code of the 59,049 may be taken only in theory; a folder this full is not a place to store.
constexpr int kMostDraws = 1000;

std::string inFolder(const QString& folder, const std::string& name) {
  return folder.toStdString() + "/" + name;
}

// The names come from kolv.INI, which users can edit: they must not lead out of the folder.
void requirePlainName(const std::string& name) {
  // A name cannot start with a dot and the set holds no slash, so neither ".." nor "../x" matches.
  static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_][A-Za-z0-9._-]{0,63}$"));
  if (!plain.match(QString::fromLatin1(name.c_str())).hasMatch())
    throw Error(
        ErrorCode::Io,
        QString::fromUtf8("Der Dateiname „%1“ ist ungültig.").arg(data::fromCp1252(name)).toStdString());
}

// U+2028 and U+2029 are Unicode's line and paragraph separators, which break a line although they
// lie outside the control ranges.
bool isControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0x2028 || c == 0x2029; }

// "info.txt" has one field per line: a line break or another control character in a field
// would start a forged line.
std::string oneLine(std::string_view bytes) {
  std::string line(bytes);
  for (char& c : line) {
    const auto byte = static_cast<unsigned char>(c);
    // Bytes from 0x80 up stay, because Windows-1252 has printable characters there, such as the
    // euro sign at 0x80. Each replaced byte becomes one blank, so the length does not change.
    if (byte < 0x20 || byte == 0x7F) c = ' ';
  }
  return line;
}

}  // namespace

QString emailRefusal(const QString& typed) {
  if (typed.trimmed().isEmpty() || !typed.contains(u'@')) return QString::fromUtf8(kInvalidEmail);
  // UCS-4 joins surrogate pairs, so a character such as an emoji is tested as one code point.
  for (const char32_t c : typed.toUcs4()) {
    // The C1 controls lie inside Windows-1252's byte range but are no characters of it.
    if (isControl(c) || data::detail::byteForCodePoint(c) < 0) return QString::fromUtf8(kUnsendableEmail);
  }
  return {};
}

bool isValidEmail(const QString& typed) { return emailRefusal(typed).isEmpty(); }

std::string drawUploadCode() {
  if (sodium_init() < 0) throw Error(ErrorCode::Io, "Der Zufallsgenerator steht nicht zur Verfügung.");
  std::string code;
  // randombytes_uniform(9) gives 0 to 8 with equal chance, so a 6 becomes the digit '7' and '0'
  // never occurs.
  for (int i = 0; i < kCodeLength; ++i) code += static_cast<char>('1' + randombytes_uniform(9));
  return code;
}

QStringList memoLines(const QString& text) {
  if (text.isEmpty()) return {};
  QString body = text;
  body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  // Only one line break is taken off: "a\r\nb\n" gives "a" and "b", but "a\n\n" gives "a" and an
  // empty line.
  if (body.endsWith(u'\n')) body.chop(1);
  return body.split(u'\n');
}

std::string infoText(std::string_view journalFile, const data::PlanRecord& header, const QString& email,
                     const QStringList& remarks) {
  const std::string end = "\r\n";
  std::string remarkLine;
  // Each remark line brings its own leading blank, so "x" and "y" become " x y" on the single line
  // for remarks.
  for (const QString& line : remarks) remarkLine += " " + data::toCp1252(line);
  return "Rechnungsjahr: " + oneLine(data::yearOf(journalFile)) + "|" + end +
         "Name Pfarrei: " + oneLine(header.text) + "|" + end + "Ort: " + oneLine(header.texth) + "|" + end +
         "Dekanat: " + oneLine(header.texta) + "|" + end + "Email: " + oneLine(data::toCp1252(email)) + "|" +
         end + "Bemerkungen: " + oneLine(remarkLine) + end;
}

data::PlanRecord readHeaderRecord(const std::string& planPath) {
  const auto table = dbase::Table::openWithoutIndex(planPath, dbase::OpenMode::ReadOnly);
  std::optional<data::PlanRecord> first;
  for (uint32_t recno = 1; recno <= table->recordCount(); ++recno) {
    const dbase::Record record = table->read(recno);
    if (record.deleted()) continue;
    data::PlanRecord row = data::readPlanRecord(record);
    // The first record that is not deleted is kept only as a fallback, so the search goes on until
    // the header code turns up. A table without such records gives an empty PlanRecord.
    if (row.cod == data::kHeaderCode) return row;
    if (!first) first = std::move(row);
  }
  return first.value_or(data::PlanRecord{});
}

UploadCopies::UploadCopies(const UploadRequest& request) {
  // The address and names are tested before anything is copied. If a later step throws, dir_ is
  // already constructed, so its destructor still removes the folder with the copies made so far.
  if (const QString refusal = emailRefusal(request.email); !refusal.isEmpty())
    throw Error(ErrorCode::Settings, refusal.toStdString());
  requirePlainName(request.journalFile);
  requirePlainName(request.planFile);
  if (!dir_.isValid())
    throw Error(ErrorCode::Io, QString::fromUtf8("Im temporären Ordner %1 kann nichts angelegt werden.")
                                   .arg(QDir::tempPath())
                                   .toStdString());
  journal_ = inFolder(dir_.path(), request.journalFile);
  plan_ = inFolder(dir_.path(), request.planFile);
  info_ = inFolder(dir_.path(), "info.txt");
  // The source may be spelled in another case on disk; the copy takes the spelling of the request,
  // which the remote names use as well.
  const std::string journalSource = dbase::resolveCaseInsensitive(request.dataFolder, request.journalFile);
  const std::string planSource = dbase::resolveCaseInsensitive(request.dataFolder, request.planFile);
  dbase::Table::copyWithoutIndex(journalSource, journal_);
  dbase::Table::copyWithoutIndex(planSource, plan_);
  const std::string text =
      infoText(request.journalFile, readHeaderRecord(planSource), request.email, request.remarks);
  std::ofstream out(info_, std::ios::binary | std::ios::trunc);
  out << text;
  // Closing writes out what is still buffered, so the test must come after it to notice a full
  // disk.
  out.close();
  if (!out) throw Error(ErrorCode::Io, "Die Datei " + info_ + " kann nicht geschrieben werden.");
}

std::string UploadCopies::folder() const { return dir_.path().toStdString(); }

std::vector<std::string> UploadCopies::files() const { return {journal_, plan_, info_}; }

// The order must match UploadCopies::files, because sendUpload pairs the two lists by index.
std::vector<std::string> remoteNames(const std::string& code, const UploadRequest& request) {
  return {code + request.journalFile, code + request.planFile, code + "info.txt"};
}

UploadOutcome sendUpload(const ServerSettings& settings, const UploadRequest& request,
                         const UploadCopies& copies, std::string code, const CodeSource& redraw,
                         const StatusSink& status) {
  UploadOutcome outcome;
  outcome.code = std::move(code);
  try {
    FtpClient ftp(settings, QString::fromUtf8(kUploadFailure), status);
    // When list returns no value, there is nothing to compare with and the code is used as it was
    // passed in.
    if (const std::optional<std::set<std::string>> taken = ftp.list(kUploadFolder)) {
      const auto isTaken = [&](const std::string& candidate) {
        for (const std::string& name : remoteNames(candidate, request)) {
          // One name in use is enough to reject the code, so files of two uploads never share it.
          if (taken->count(name)) return true;
        }
        return false;
      };
      // The test runs before the limit, so the code passed in and 1000 redrawn ones get their
      // chance; the error comes when the last of these is taken too.
      for (int draw = 0; isTaken(outcome.code); ++draw) {
        if (draw == kMostDraws) {
          // The last code drawn is another upload's: its check page is none of this parish's business.
          outcome.codeFree = false;
          throw Error(ErrorCode::Network, kUploadFailure, "kein freier Upload-Code");
        }
        outcome.code = redraw();
      }
    }
    const std::vector<std::string> local = copies.files();
    const std::vector<std::string> remote = remoteNames(outcome.code, request);
    for (size_t i = 0; i < local.size(); ++i) ftp.store(kUploadFolder, local[i], remote[i]);
    ftp.close();
    // Set only after the three stores and the close have returned without an error.
    outcome.sent = true;
  } catch (const Error& e) {
    outcome.message = e.what();
    // A cause without details repeats its message here, so a command-line report has a reason to
    // print.
    outcome.detail = e.detail().empty() ? e.what() : e.detail();
  }
  return outcome;
}

QUrl checkPage(const ServerSettings& settings, const std::string& code, const UploadRequest& request) {
  QUrl url(QStringLiteral("http://") + settings.httpAuthority() +
           QStringLiteral("/upload/kolv/checkkolv.php"));
  QUrlQuery query;
  query.addQueryItem(QStringLiteral("cod"), QString::fromLatin1(code.c_str()));
  // The names are held as Windows-1252 bytes and must become Unicode before they go into the
  // query.
  query.addQueryItem(QStringLiteral("kr"), data::fromCp1252(request.journalFile));
  query.addQueryItem(QStringLiteral("kw"), data::fromCp1252(request.planFile));
  query.addQueryItem(QStringLiteral("spr"), QStringLiteral("d"));
  url.setQuery(query);
  return url;
}

}  // namespace online
