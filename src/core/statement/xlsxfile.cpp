#include "core/statement/xlsxfile.h"

#include <xlsxwriter.h>

#include <locale.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QStringEncoder>
#include <QTemporaryFile>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "core/statement/error.h"

namespace statement {

namespace {

[[noreturn]] void fail(const QString& message) {
  throw Error(ErrorCode::ExportFailed, message.toStdString());
}

QString cannotWrite(const QString& path, const QString& why) {
  return QStringLiteral("Die Exportdatei \"%1\" kann nicht geschrieben werden: %2")
      .arg(QDir::toNativeSeparators(path), why);
}

// The library prints numbers with the C library, which follows the locale: under de_DE every
// number would be written "4708,68" and readers drop the cents or refuse the file. While the
// workbook is written this thread takes its numbers from the "C" locale; the rest stays.
class CNumbers {
 public:
  CNumbers() {
    const locale_t current = duplocale(uselocale(static_cast<locale_t>(nullptr)));
    if (current) numbers_ = newlocale(LC_NUMERIC_MASK, "C", current);
    if (!numbers_) {
      if (current) freelocale(current);
      return;
    }
    previous_ = uselocale(numbers_);
  }
  ~CNumbers() {
    if (!numbers_) return;
    uselocale(previous_);
    freelocale(numbers_);
  }
  CNumbers(const CNumbers&) = delete;
  CNumbers& operator=(const CNumbers&) = delete;
  bool active() const { return numbers_ != nullptr; }

 private:
  locale_t numbers_ = nullptr;
  locale_t previous_ = nullptr;
};

// Closes (and so writes) the workbook once; a workbook left open is closed on the way out.
struct WorkbookCloser {
  void operator()(lxw_workbook* book) const {
    if (book) workbook_close(book);
  }
};

// Writes the cells of sheet; with release, each row is emptied once written.
void writeCells(lxw_worksheet* sheet, const Sheet& cells, Sheet* release, const QString& path) {
  // One buffer for every text's UTF-8 instead of a new one per cell.
  QStringEncoder encoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
  std::string utf8;
  for (size_t r = 0; r < cells.rows.size(); ++r) {
    const std::vector<CellValue>& row = cells.rows[r];
    for (size_t c = 0; c < row.size(); ++c) {
      lxw_error error = LXW_NO_ERROR;
      const auto at = static_cast<lxw_row_t>(r);
      const auto column = static_cast<lxw_col_t>(c);
      if (const QString* t = std::get_if<QString>(&row[c])) {
        utf8.resize(static_cast<size_t>(encoder.requiredSpace(t->size())) + 1);
        char* end = encoder.appendToBuffer(utf8.data(), *t);
        *end = '\0';
        error = worksheet_write_string(sheet, at, column, utf8.data(), nullptr);
      } else if (const double* n = std::get_if<double>(&row[c])) {
        error = worksheet_write_number(sheet, at, column, *n, nullptr);
      }
      if (error != LXW_NO_ERROR) fail(cannotWrite(path, QString::fromUtf8(lxw_strerror(error))));
    }
    if (release) std::vector<CellValue>().swap(release->rows[r]);
  }
}

void write(const Workbook& book, Workbook* release, const QString& path);

}  // namespace

void writeXlsx(const Workbook& book, const QString& path) { write(book, nullptr, path); }

void writeXlsx(Workbook&& book, const QString& path) { write(book, &book, path); }

namespace {

void write(const Workbook& book, Workbook* release, const QString& path) {
  const QFileInfo target(path);
  QTemporaryFile reserved(target.absolutePath() + QStringLiteral("/.kolv-export-XXXXXX.xlsx"));
  reserved.setAutoRemove(false);
  if (!reserved.open()) fail(cannotWrite(path, reserved.errorString()));
  const QString temporary = reserved.fileName();
  reserved.close();
  // A temporary file is private; the workbook gets the mode of any new file of the user.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::chmod(QFile::encodeName(temporary).constData(), 0666 & ~mask);
  // The temporary file goes whatever happens unless it has become the workbook.
  bool renamed = false;
  const auto cleanUp = qScopeGuard([&] {
    if (!renamed) QFile::remove(temporary);
  });

  const CNumbers numbers;
  if (!numbers.active()) fail(cannotWrite(path, QStringLiteral("das Zahlenformat \"C\" fehlt")));
  std::unique_ptr<lxw_workbook, WorkbookCloser> workbook(
      workbook_new(QFile::encodeName(temporary).constData()));
  if (!workbook) fail(cannotWrite(path, QStringLiteral("kein Speicher für die Arbeitsmappe")));
  for (size_t s = 0; s < book.sheets.size(); ++s) {
    const Sheet& sheet = book.sheets[s];
    lxw_worksheet* ws = workbook_add_worksheet(workbook.get(), sheet.name.toUtf8().constData());
    if (!ws)
      fail(cannotWrite(path, QStringLiteral("das Blatt \"%1\" kann nicht angelegt werden").arg(sheet.name)));
    writeCells(ws, sheet, release ? &release->sheets[s] : nullptr, path);
  }
  const lxw_error closed = workbook_close(workbook.release());
  if (closed != LXW_NO_ERROR) fail(cannotWrite(path, QString::fromUtf8(lxw_strerror(closed))));
  if (std::rename(QFile::encodeName(temporary).constData(),
                  QFile::encodeName(target.absoluteFilePath()).constData()) != 0)
    fail(cannotWrite(path, QString::fromLocal8Bit(std::strerror(errno))));
  renamed = true;
}

}  // namespace

QString documentsFolder() {
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (folder.isEmpty())
    fail(QStringLiteral("Der Ordner \"Dokumente\" ist nicht bekannt (kein Benutzerordner)."));
  if (!QDir().mkpath(folder))
    fail(QStringLiteral("Der Ordner \"%1\" kann nicht angelegt werden.")
             .arg(QDir::toNativeSeparators(folder)));
  return folder;
}

}  // namespace statement
