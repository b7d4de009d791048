#pragma once

// The upload of the open year to the diocesan office: the e-mail check, the upload code,
// "info.txt", the copies in a private temporary folder, the FTP transfer and the check page.

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/data/plantable.h"
#include "core/online/ftpclient.h"
#include "core/online/serversettings.h"

namespace online {

inline constexpr const char* kInvalidEmail = "Geben Sie bitte eine gültige Emailadresse ein";
inline constexpr const char* kUnsendableEmail =
    "Die Emailadresse enthält einen Zeilenumbruch, ein Steuerzeichen oder ein Zeichen, das nicht "
    "übertragen werden kann (nur Buchstaben des westeuropäischen Zeichensatzes). Geben Sie bitte eine "
    "gültige Emailadresse ein";
inline constexpr const char* kUploadFailure =
    "Kontrollieren Sie bitte den Internetzugang und wiederholen Sie den Vorgang ...)";
inline constexpr const char* kUploadFolder = "/kolv";

// Why the typed address cannot be sent, or an empty text: it must not be blank, must hold an "@",
// and may hold neither control characters (a line break would forge lines of "info.txt") nor
// characters that Windows-1252, the encoding of "info.txt", cannot hold.
QString emailRefusal(const QString& typed);
bool isValidEmail(const QString& typed);

// Five digits from 1 to 9 from libsodium's generator, which the operating system seeds.
std::string drawUploadCode();
using CodeSource = std::function<std::string()>;

// The lines of a remarks memo: a line break at the very end starts no further line.
QStringList memoLines(const QString& text);

// "info.txt": six lines in Windows-1252, each ending in CR LF. header: the account plan's header
// record (parish, place, deanery in TEXT, TEXTH, TEXTA). Control characters in a value (a line
// break in a remark) become blanks, so that every value stays on its line.
std::string infoText(std::string_view journalFile, const data::PlanRecord& header, const QString& email,
                     const QStringList& remarks);
// The header record: the first stored record with the header code (the first stored record
// when none has it).
data::PlanRecord readHeaderRecord(const std::string& planPath);

struct UploadRequest {
  std::string dataFolder;   // with trailing '/'
  std::string journalFile;  // journal file name, as the remote name carries it
  std::string planFile;  // account plan file name
  QString email;
  QStringList remarks;
};

// The three files that are sent, in a temporary folder of their own (only this user can read
// it), removed with the object. Copying throws the engine's error (dbase::Error), writing
// "info.txt" online::Error (Io); names that are not plain file names and an address that
// emailRefusal refuses throw online::Error.
class UploadCopies {
 public:
  explicit UploadCopies(const UploadRequest& request);
  std::string folder() const;
  // Local paths in the order they are sent: journal, account plan, "info.txt".
  std::vector<std::string> files() const;

 private:
  QTemporaryDir dir_;
  std::string journal_, plan_, info_;
};

// Remote names in the upload folder: code + Hauptdatei, code + Kontodatei, code + "info.txt".
std::vector<std::string> remoteNames(const std::string& code, const UploadRequest& request);

struct UploadOutcome {
  std::string code;  // the code the files went (or were meant to go) under
  bool sent = false;
  // False when every code drawn belonged to another upload: then no check page is shown.
  bool codeFree = true;
  std::string message = kUploadFailure;  // what the user is told when nothing was sent
  std::string detail;                    // why not, for a command-line report
};

// Logs in, changes to "/kolv" and stores the three files under code's names. A code whose names
// the folder already holds belongs to another upload: redraw gives another until all three
// are free (codeFree = false when none of many is). Network failures end in sent = false, never
// in a throw.
UploadOutcome sendUpload(const ServerSettings& settings, const UploadRequest& request,
                         const UploadCopies& copies, std::string code, const CodeSource& redraw,
                         const StatusSink& status = {});

// http:// + server + "/upload/kolv/checkkolv.php?cod=...&kr=...&kw=...&spr=d"
QUrl checkPage(const ServerSettings& settings, const std::string& code, const UploadRequest& request);

}  // namespace online
