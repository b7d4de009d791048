#include "tool/pdflist.h"

#include <QDateTime>
#include <QFileInfo>
#include <QPrinter>

#include "core/data/error.h"
#include "core/data/yearfiles.h"
#include "core/print/error.h"
#include "core/print/programsettings.h"
#include "core/util/settings.h"
#include "dbase/error.h"
#include "dbase/paths.h"
#include "gui/print/printersurface.h"
#include "tool/toollist.h"

namespace print {

namespace {

[[noreturn]] void fail(const QString& message) { throw Error(ErrorCode::BadArgument, message.toStdString()); }

}  // namespace

QString printListToPdf(const ListOptions& options) {
  const QFileInfo journal(options.journal);
  if (!journal.isFile()) fail(QStringLiteral("Die Journaldatei \"%1\" gibt es nicht.").arg(options.journal));
  const std::string folder = journal.absolutePath().toStdString() + "/";
  const std::string journalFile = journal.fileName().toStdString();
  const std::string planFile = data::planFileFor(journalFile);
  if (!dbase::fileExists(dbase::resolveCaseInsensitive(folder, planFile)))
    fail(QStringLiteral("Der Kontenplan \"%1\" neben der Journaldatei fehlt.")
             .arg(QString::fromStdString(planFile)));

  util::ProgramValues values;
  data::readSettings(folder, values);
  PageEngine e;
  e.settings = printSettings(values);
  data::YearData year(folder, journalFile, planFile);
  e.header = year.header();
  e.header.printedAt = QDateTime::currentDateTime();
  QString notice;
  const ListInput input = toolListInput(options, year, e, notice);

  auto printer = PrinterSurface::pdfPrinter(options.pdf);
  PrinterSurface surface(*printer);
  // Margins that hold no line are refused before the file is written.
  e.beginPrinter(surface);
  if (!surface.begin())
    fail(QStringLiteral("Die PDF-Datei \"%1\" kann nicht geschrieben werden.").arg(options.pdf));
  drawList(e, year.plan(), year.journal(), input);
  return notice;
}

int runTool(const QStringList& args, QString& out, QString& err) {
  if (args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"))) {
    out = toolUsage();
    return 0;
  }
  if (args.isEmpty() || args.first() != QLatin1String("list")) {
    err = QStringLiteral(
        "kolvtool: unbekannter Befehl. Aufruf: kolvtool list JOURNAL.dbf --kind ART --pdf AUSGABE.pdf "
        "(mehr mit --help)\n");
    return 2;
  }
  try {
    const QString notice = printListToPdf(parseListOptions(args.mid(1)));
    if (!notice.isEmpty()) err = QStringLiteral("kolvtool: ") + notice + u'\n';
    return 0;
  } catch (const Error& e) {
    err = QStringLiteral("kolvtool: ") + QString::fromUtf8(e.what()) + u'\n';
  } catch (const data::Error& e) {
    err = QStringLiteral("kolvtool: ") + QString::fromUtf8(e.what()) + u'\n';
  } catch (const dbase::Error& e) {
    err = QStringLiteral("kolvtool: ") + QString::fromUtf8(e.what()) + u'\n';
  }
  return 2;
}

}  // namespace print
