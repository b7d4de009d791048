/*
 * Prints one list of an accounting year to a PDF file, from the command line to the finished
 * document. The command reads its options and hands them to printListToPdf, which loads the
 * folder's settings and the year, lets toolListInput prepare what is drawn, and then opens the PDF
 * and draws. Errors of the print, data and dbase layers leave as BadCall with their own text.
 */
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

namespace tool {

QString printListToPdf(const ListOptions& options) {
  const QFileInfo journal(options.journal);
  if (!journal.isFile())
    throw BadCall(QStringLiteral("Die Journaldatei \"%1\" gibt es nicht.").arg(options.journal));
  const std::string folder = journal.absolutePath().toStdString() + "/";
  const std::string journalFile = journal.fileName().toStdString();
  const std::string planFile = data::planFileFor(journalFile);
  // Checked before the year is loaded, so that a missing plan gets its own message.
  if (!dbase::fileExists(dbase::resolveCaseInsensitive(folder, planFile)))
    throw BadCall(QStringLiteral("Der Kontenplan \"%1\" neben der Journaldatei fehlt.")
                      .arg(QString::fromStdString(planFile)));

  util::ProgramValues values;
  data::readSettings(folder, values);
  print::PageEngine e;
  e.settings = print::printSettings(values);
  data::YearData year(folder, journalFile, planFile);
  e.header = year.header();
  e.header.printedAt = QDateTime::currentDateTime();
  QString notice;
  // Too many accounts throw here, before there is a printer.
  const print::ListInput input = toolListInput(options, year, e, notice);

  auto printer = print::PrinterSurface::pdfPrinter(options.pdf);
  print::PrinterSurface surface(*printer);
  // Margins that hold no line are refused before the file is written.
  e.beginPrinter(surface);
  if (!surface.begin())
    throw BadCall(QStringLiteral("Die PDF-Datei \"%1\" kann nicht geschrieben werden.").arg(options.pdf));
  print::drawList(e, year.plan(), year.journal(), input);
  return notice;
}

int runListCommand(const QStringList& args, QString& out, QString& err) {
  return runCommand(args, listSyntax(), out, err, [&](const CommandLine& line) {
    const ListOptions options = readListOptions(line);
    QString failure;
    try {
      const QString notice = printListToPdf(options);
      // A notice is no failure: the list has been drawn by now and the exit code stays 0.
      if (!notice.isEmpty()) err += QStringLiteral("kolvtool: ") + notice + u'\n';
      return 0;
    } catch (const print::Error& e) {
      failure = QString::fromUtf8(e.what());
    } catch (const data::Error& e) {
      failure = QString::fromUtf8(e.what());
    } catch (const dbase::Error& e) {
      failure = QString::fromUtf8(e.what());
    }
    // Reached only after one of the errors above was caught, since success returns inside the try.
    throw BadCall(failure);
  });
}

}  // namespace tool
