/*
 * Turns a folder of uploads into one overview, written as a workbook and, if asked, as a PDF list
 * too. The arguments are first checked and gathered into Options; then the standard plans are
 * loaded, the overview is built once and the same object is handed to both writers. Steps report
 * failure by throwing, and runOfficeCommand() is the one place where the expected errors become a
 * message in err and code 2. Progress does not pass through out or err but goes straight to
 * standard error while the uploads are read.
 */
#include "tool/officetool.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <QRegularExpression>
#include <algorithm>
#include <cstdio>
#include <optional>

#include "core/data/error.h"
#include "core/office/overview.h"
#include "core/office/overviewbook.h"
#include "core/print/error.h"
#include "core/print/programsettings.h"
#include "core/statement/error.h"
#include "core/statement/xlsxfile.h"
#include "dbase/error.h"
#include "gui/print/printersurface.h"

namespace office {

namespace {

// Throws print::Error because runOfficeCommand() catches that type; a type it does not list would
// leave the command without a message.
[[noreturn]] void fail(const QString& message) {
  throw print::Error(print::ErrorCode::BadArgument, message.toStdString());
}

struct Options {
  QString folder;
  QString workbook;
  QString pdf;
  QString plans;  // the standard plans; beside the program unless given
  // Unset without --year; run() hands it on as it is.
  std::optional<int> year;
};

Options parse(const QStringList& args) {
  Options o;
  // Starts at 1 because args[0] is the command's name.
  for (qsizetype i = 1; i < args.size(); ++i) {
    const QString& a = args[i];
    // Moves i itself, so the loop goes on behind the value. With "office in --out a.xlsx" i stands
    // at 2 for --out, the value is taken at 3, and the next round ends the loop. An option given
    // twice keeps its last value.
    const auto value = [&]() -> QString {
      if (i + 1 >= args.size()) fail(QStringLiteral("Nach %1 fehlt der Wert.").arg(a));
      return args[++i];
    };
    if (a == QLatin1String("--out")) {
      o.workbook = value();
    } else if (a == QLatin1String("--pdf")) {
      o.pdf = value();
    } else if (a == QLatin1String("--plans")) {
      o.plans = value();
    } else if (a == QLatin1String("--year")) {
      const QString year = value();
      // Four ASCII digits and nothing else, so toInt() below can neither fail nor overflow.
      static const QRegularExpression fourDigits(QStringLiteral("^[0-9]{4}$"));
      if (!fourDigits.match(year).hasMatch())
        fail(QStringLiteral("Das Jahr \"%1\" ist keine vierstellige Jahreszahl.").arg(year));
      o.year = year.toInt();
    } else if (a.startsWith(QLatin1String("--"))) {
      fail(QStringLiteral("Unbekannte Option \"%1\". Aufruf: kolvtool office ORDNER --out UEBERSICHT.xlsx "
                          "[--year JJJJ] [--pdf UEBERSICHT.pdf]")
               .arg(a));
    } else if (o.folder.isEmpty()) {
      o.folder = a;
    } else {
      fail(QStringLiteral("Zu viele Angaben: \"%1\"; es gibt nur einen Ordner.").arg(a));
    }
  }
  // What is missing can only be judged after the loop, since folder and options may come in any
  // order.
  if (o.folder.isEmpty()) fail(QStringLiteral("Der Ordner mit den Übermittlungen fehlt."));
  if (o.workbook.isEmpty()) fail(QStringLiteral("--out fehlt (die Übersicht als .xlsx)."));
  if (!QFileInfo(o.folder).isDir()) fail(QStringLiteral("Den Ordner \"%1\" gibt es nicht.").arg(o.folder));
  // applicationDirPath() needs the application object, so one must exist before the command runs.
  if (o.plans.isEmpty()) o.plans = QCoreApplication::applicationDirPath() + QStringLiteral("/plans");
  return o;
}

// Progress on standard error as it happens: one line rewritten on a terminal, otherwise a line
// at every tenth part.
class StderrProgress {
 public:
  StderrProgress() : terminal_(::isatty(::fileno(stderr)) == 1) {}
  void operator()(int done, int total) const {
    const QString text = QStringLiteral("kolvtool: %1 von %2 Übermittlungen gelesen").arg(done).arg(total);
    // The carriage return puts each text over the one before; the newline comes only with the last
    // upload, so that later output starts on its own line.
    if (terminal_) {
      std::fputs((QStringLiteral("\r") + text + (done == total ? QStringLiteral("\n") : QString()))
                     .toUtf8()
                     .constData(),
                 stderr);
    } else {
      // With 250 uploads the step is 25 and ten lines appear. With 7 the division gives 0, and
      // max() raises it to 1, which also keeps the remainder below from dividing by zero. The test
      // for done == total shows the end even when it is no multiple: 25 uploads have step 2.
      const int step = std::max(1, total / 10);
      if (done % step != 0 && done != total) return;
      std::fputs((text + u'\n').toUtf8().constData(), stderr);
    }
    std::fflush(stderr);
  }

 private:
  bool terminal_;
};

void printPdf(const Overview& overview, const QString& path) {
  print::PageEngine e;
  // The settings come from default-constructed program values, not from values read here.
  // Settings, list kind and output are set before beginPrinter().
  e.settings = print::printSettings(util::ProgramValues{});
  e.listKind = print::kAnnualStatement;
  e.output = print::kPrinter;
  // Declared before the surface that is built on it, so it is destroyed after the surface.
  const auto printer = print::PrinterSurface::pdfPrinter(path);
  print::PrinterSurface surface(*printer);
  e.beginPrinter(surface);
  if (!surface.begin()) fail(QStringLiteral("Die PDF-Datei \"%1\" kann nicht geschrieben werden.").arg(path));
  drawOverview(e, overview);
  e.endPrinted();
}

QString run(const Options& o) {
  const StandardPlans standard = StandardPlans::load(QDir(o.plans).absolutePath().toStdString() + "/");
  OverviewOptions options;
  options.year = o.year;
  options.progress = StderrProgress();
  const Overview overview = buildOverview(o.folder, standard, options);
  // The workbook is written before the PDF. If the PDF then fails, the command returns 2, but the
  // finished workbook stays in the folder.
  statement::writeXlsx(overviewWorkbook(overview), o.workbook);
  if (!o.pdf.isEmpty()) printPdf(overview, o.pdf);
  return QStringLiteral("%1 Übermittlungen gelesen, %2 Pfarreien und Jahre, %3 Befunde.\n")
      .arg(overview.uploadsRead)
      .arg(overview.rows.size())
      .arg(overview.findings.size());
}

}  // namespace

int runOfficeCommand(const QStringList& args, QString& out, QString& err) {
  // Help wins wherever it stands in the call, before parse() could complain about other arguments.
  if (args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"))) {
    out = officeToolUsage();
    return 0;
  }
  QString message;
  try {
    out += run(parse(args));
    return 0;
  } catch (const print::Error& e) {
    // fail() stored its message as UTF-8, so it is read back as UTF-8 to keep the umlauts.
    message = QString::fromUtf8(e.what());
  } catch (const statement::Error& e) {
    message = QString::fromUtf8(e.what());
  } catch (const data::Error& e) {
    message = QString::fromUtf8(e.what());
  } catch (const dbase::Error& e) {
    message = QString::fromUtf8(e.what());
  }
  err += QStringLiteral("kolvtool: ") + message + u'\n';
  return 2;
}

QString officeToolUsage() {
  return QStringLiteral(
      "\n"
      "Aufruf: kolvtool office ORDNER --out UEBERSICHT.xlsx [--year JJJJ] [--pdf UEBERSICHT.pdf]\n"
      "                [--plans ORDNER]\n"
      "\n"
      "Für die Sorvat: liest jede Übermittlung im ORDNER (Code + Kr…dbf, Kw…dbf, info.txt, Namen in\n"
      "beliebiger Schreibweise) und schreibt die Übersicht: ein Blatt je Rechnungsjahr mit einer Zeile\n"
      "je Pfarrei (Code, Pfarrei, Ort, Dekanat, E-Mail, Übermittlungszeit, Liquidität, Einnahmen,\n"
      "Ausgaben, Vermögen am 1.1. und 31.12., Buchungen) und das Blatt \"Befunde\": nicht lesbare oder\n"
      "unvollständige Übermittlungen, mehrfache Übermittlungen eines Jahres (es gilt die neueste),\n"
      "Eröffnungen ungleich dem Abschluss des Vorjahres, Vermögensänderung ungleich Einnahmen -\n"
      "Ausgaben, negative Kassastände, Konten außerhalb des Kontenplans, Hauptgruppen abweichend vom\n"
      "Standardplan, Buchungen außerhalb des Jahres.\n"
      "  --year JJJJ     nur dieses Rechnungsjahr (das Vorjahr wird zum Vergleich gelesen)\n"
      "  --pdf DATEI     dasselbe als PDF-Liste\n"
      "  --plans ORDNER  die Standardpläne standard-de.tsv und standard-it.tsv (sonst plans/ beim\n"
      "                  Programm)\n");
}

}  // namespace office
