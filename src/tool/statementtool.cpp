/*
 * Turns the journal and plan of one accounting year into the annual statement as PDF or into an
 * Excel workbook. Both commands go through runYearCommand: read() checks the options,
 * resolvePair() finds the two files and the year's digits, and run() loads them and writes the
 * output. The digits come from a file name, not from the data, so a pair without a recognisable
 * name is refused. The forms reach their PDF through PdfOutput, which produceForms is given as its
 * output.
 */
#include "tool/statementtool.h"

#include <QFileInfo>
#include <QPrinter>
#include <QRegularExpression>
#include <map>
#include <memory>

#include "core/data/cp1252.h"
#include "core/data/error.h"
#include "core/print/error.h"
#include "core/print/programsettings.h"
#include "core/statement/error.h"
#include "core/statement/forms.h"
#include "core/statement/workbook.h"
#include "core/statement/xlsxfile.h"
#include "core/util/programinfo.h"
#include "core/util/settings.h"
#include "dbase/error.h"
#include "dbase/paths.h"
#include "gui/print/printersurface.h"
#include "tool/commandline.h"

namespace tool {

namespace {

using statement::FormChoice;

// Declared noreturn so that callers need no return or else after it.
[[noreturn]] void fail(const QString& message) { throw BadCall(message); }

// The options of either command; form keeps All when --form is absent and plays no part for the
// workbook.
struct ToolOptions {
  bool workbook = false;  // xlsx instead of the forms' PDF
  QString journal;
  QString plan;
  QString output;  // --pdf or --out
  FormChoice form = FormChoice::All;
};

// The two commands differ in the name of their output option, --out or --pdf, and the message for
// a missing output names the right one.
ToolOptions read(const CommandLine& line, bool workbook) {
  ToolOptions o;
  o.workbook = workbook;
  const QString output = workbook ? QStringLiteral("out") : QStringLiteral("pdf");
  static const std::map<QString, FormChoice> forms = {
      {QStringLiteral("all"), FormChoice::All},
      {QStringLiteral("1"), FormChoice::TitlePage},
      {QStringLiteral("2"), FormChoice::Summary},
      {QStringLiteral("3"), FormChoice::AssetStatement},
      {QStringLiteral("4"), FormChoice::AccountBreakdown},
  };
  // Only the statement's syntax has --form, so the workbook's line is not asked for it.
  if (!workbook && line.isSet(QStringLiteral("form"))) {
    const QString f = line.value(QStringLiteral("form"));
    const auto it = forms.find(f);
    if (it == forms.end())
      fail(QStringLiteral("Unbekanntes Formular \"%1\" (--form all, 1, 2, 3 oder 4).").arg(f));
    o.form = it->second;
  }
  o.journal = line.file();
  o.plan = line.value(QStringLiteral("plan"));
  o.output = line.value(output);
  if (o.journal.isEmpty()) fail(QStringLiteral("Die Journaldatei (JOURNAL.dbf) fehlt."));
  if (o.output.isEmpty()) fail(QStringLiteral("--%1 fehlt.").arg(output));
  return o;
}

// A year's pair as named by the program (kr202301.dbf) or by the upload, which puts a code in
// front (48213Kr202301.dbf): the plan is the kw file with the same front and digits.
struct YearPair {
  std::string journalPath;
  std::string planPath;
  std::string folder;  // of the journal, with its kolv.INI if there is one
  QString digits;      // year and sequence, "202301"
};

// Splits a file name into four groups, ignoring case. 48213Kr202301.dbf gives "48213", "K", "r"
// and "202301"; kr202301.dbf gives an empty first group. Without a match captured() returns an
// empty string, which resolvePair relies on.
QRegularExpressionMatch pairName(const QString& fileName) {
  static const QRegularExpression name(QStringLiteral("^(.*)(k)([rw])(\\d{6})\\.dbf$"),
                                       QRegularExpression::CaseInsensitiveOption);
  return name.match(fileName);
}

// Finds the plan and the year's digits for a journal. With --plan the names may be free as long as
// one of them holds the digits; without it the plan's name is derived from the journal's, which
// then has to fit the pattern.
YearPair resolvePair(const ToolOptions& o) {
  const QFileInfo journal(o.journal);
  if (!journal.isFile()) fail(QStringLiteral("Die Journaldatei \"%1\" gibt es nicht.").arg(o.journal));
  YearPair pair;
  pair.journalPath = journal.absoluteFilePath().toStdString();
  pair.folder = journal.absolutePath().toStdString() + "/";
  const QRegularExpressionMatch journalName = pairName(journal.fileName());
  if (!o.plan.isEmpty()) {
    const QFileInfo plan(o.plan);
    if (!plan.isFile()) fail(QStringLiteral("Den Kontenplan \"%1\" gibt es nicht.").arg(o.plan));
    pair.planPath = plan.absoluteFilePath().toStdString();
    const QRegularExpressionMatch planName = pairName(plan.fileName());
    // The journal's digits win over the plan's. A journal export.dbf with the plan kw202301.dbf
    // takes "202301" from the plan; if neither name fits, the digits stay empty and are refused
    // below.
    pair.digits = journalName.hasMatch() ? journalName.captured(4) : planName.captured(4);
  } else {
    // The pattern accepts a kw file as well, so the letter is tested too: a plan given in the
    // journal's place stops here.
    if (!journalName.hasMatch() || journalName.captured(3).toLower() != QLatin1String("r"))
      fail(QStringLiteral("Der Name \"%1\" hat nicht die Form krJJJJNN.dbf; den Kontenplan gibt --plan an.")
               .arg(journal.fileName()));
    // Only the r is exchanged, in its own case; the front, the k and the digits are kept.
    // 48213Kr202301.dbf gives 48213Kw202301.dbf, and KR202301.dbf gives KW202301.dbf.
    const QString planFile =
        journalName.captured(1) + journalName.captured(2) +
        (journalName.captured(3) == QLatin1String("R") ? QStringLiteral("W") : QStringLiteral("w")) +
        journalName.captured(4) + QStringLiteral(".dbf");
    // The derived name may differ in case from the one on disk, for example in its ending, so the
    // path is resolved before the test.
    pair.planPath = dbase::resolveCaseInsensitive(pair.folder, planFile.toStdString());
    if (!dbase::fileExists(pair.planPath))
      fail(QStringLiteral("Der Kontenplan \"%1\" neben der Journaldatei fehlt.").arg(planFile));
    pair.digits = journalName.captured(4);
  }
  // Only a call with --plan can get here with no digits, as the other branch insists on a match.
  if (pair.digits.isEmpty())
    fail(QStringLiteral("Das Rechnungsjahr steht in keinem der Dateinamen (krJJJJNN.dbf, kwJJJJNN.dbf)."));
  return pair;
}

// The tool prints through a PDF printer: one document for the whole production.
class PdfOutput : public statement::FormOutput {
 public:
  explicit PdfOutput(const QString& path) : path_(path) {}
  // Makes the printer and its surface and starts the document. A file that can't be written leaves
  // as BadCall, so the result is true whenever the function returns.
  bool openPrinter(print::PageEngine& e) override {
    printer_ = print::PrinterSurface::pdfPrinter(path_);
    surface_ = std::make_unique<print::PrinterSurface>(*printer_);
    // Goes before begin(), as in printListToPdf, so that unusable margins are refused while no
    // file has been written.
    e.beginPrinter(*surface_);
    if (!surface_->begin())
      fail(QStringLiteral("Die PDF-Datei \"%1\" kann nicht geschrieben werden.").arg(path_));
    return true;
  }
  // Nothing to open: run() sets the engine's output to the printer.
  void openScreen(print::PageEngine&) override {}

 private:
  QString path_;
  // Declared before surface_, which is built on it: members are destroyed in reverse order, so the
  // surface goes first.
  std::unique_ptr<QPrinter> printer_;
  std::unique_ptr<print::PrinterSurface> surface_;
};

// The part of the program's caption from "Vers." to its end, or an empty text if the caption has
// no such part.
std::string versionText() {
  const std::string caption = util::kMainCaption;
  const size_t at = caption.find("Vers.");
  return at == std::string::npos ? std::string() : caption.substr(at);
}

// Loads the year and writes one of the two outputs. The workbook branch returns before kolv.INI is
// read, as those settings are used for the printed pages only.
void run(const ToolOptions& o) {
  const YearPair pair = resolvePair(o);
  if (o.workbook) {
    // The journal and plan go before the file is written, the workbook's rows while it is.
    statement::Workbook book = [&] {
      const data::Entries journal = data::readJournal(pair.journalPath);
      const data::PlanLookup plan = data::PlanLookup::load(pair.planPath);
      // The workbook gets year and sequence apart: "202301" becomes "2023/01".
      return statement::buildWorkbook(journal, plan, pair.digits.left(4) + u'/' + pair.digits.mid(4));
    }();
    // Moved in, not copied, so that writeXlsx owns the rows and can let them go as it writes.
    statement::writeXlsx(std::move(book), o.output);
    return;
  }
  const data::Entries journal = data::readJournal(pair.journalPath);
  const data::PlanLookup plan = data::PlanLookup::load(pair.planPath);
  util::ProgramValues values;
  data::readSettings(pair.folder, values);
  print::PageEngine e;
  e.settings = print::printSettings(values);
  e.output = print::kPrinter;
  // The title takes the year without its sequence, "2023" from "202301".
  const statement::FormSource source{
      journal, plan, statement::formTitle(plan, pair.digits.left(4).toStdString(), versionText())};
  PdfOutput output(o.output);
  statement::produceForms(e, source, o.form, output);
}

// The frame of both commands. An error of any of the four layers becomes a BadCall with the same
// text, while a BadCall from read() or resolvePair() already has its message.
int runYearCommand(const QStringList& args, const Syntax& syntax, bool workbook, QString& out, QString& err) {
  return runCommand(args, syntax, out, err, [&](const CommandLine& line) {
    const ToolOptions options = read(line, workbook);
    QString failure;
    try {
      run(options);
      return 0;
    } catch (const print::Error& e) {
      failure = QString::fromUtf8(e.what());
    } catch (const statement::Error& e) {
      failure = QString::fromUtf8(e.what());
    } catch (const data::Error& e) {
      failure = QString::fromUtf8(e.what());
    } catch (const dbase::Error& e) {
      failure = QString::fromUtf8(e.what());
    }
    throw BadCall(failure);
  });
}

}  // namespace

// Both syntaxes share statementUsage, so the help of either command shows both.
int runStatementCommand(const QStringList& args, QString& out, QString& err) {
  static const Syntax syntax{
      {{"pdf"}, {"plan"}, {"form"}},
      1,
      QStringLiteral(
          "kolvtool statement JOURNAL.dbf [--form FORMULAR] --pdf AUSGABE.pdf [--plan KONTENPLAN.dbf]"),
      statementUsage};
  return runYearCommand(args, syntax, false, out, err);
}

// Passes true for the workbook, which makes read() ask for --out and run() take the xlsx branch.
int runWorkbookCommand(const QStringList& args, QString& out, QString& err) {
  static const Syntax syntax{
      {{"out"}, {"plan"}},
      1,
      QStringLiteral("kolvtool xlsx JOURNAL.dbf --out MAPPE.xlsx [--plan KONTENPLAN.dbf]"),
      statementUsage};
  return runYearCommand(args, syntax, true, out, err);
}

QString statementUsage() {
  return QStringLiteral(
      "Aufruf: kolvtool statement JOURNAL.dbf [--form FORMULAR] --pdf AUSGABE.pdf [--plan KONTENPLAN.dbf]\n"
      "\n"
      "Druckt die Jahresrechnung als PDF, wie der Ausdruck von \"Abrechnung - Sorvat\" im Druckmenü.\n"
      "FORMULAR:\n"
      "  all          ALLE FORMULARE (Titelblatt und die drei Formulare, ein Dokument; ohne --form)\n"
      "  1            Titelblatt\n"
      "  2            Zusammenfassung\n"
      "  3            Vermögensstand\n"
      "  4            Spezifizierung\n"
      "\n"
      "Aufruf: kolvtool xlsx JOURNAL.dbf --out MAPPE.xlsx [--plan KONTENPLAN.dbf]\n"
      "\n"
      "Schreibt die Excel-Exportdatei des Rechnungsjahres (wie \"Export nach Excel\").\n"
      "\n"
      "Der Kontenplan ist das kw-Gegenstück der Journaldatei im selben Ordner, auch mit einem\n"
      "vorangestellten Code wie bei übermittelten Dateien (48213Kr202301.dbf, 48213Kw202301.dbf);\n"
      "--plan nennt ihn ausdrücklich. Das Rechnungsjahr kommt aus dem Dateinamen.\n");
}

}  // namespace tool
