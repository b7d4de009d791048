// kolvtool office: the overview of a folder of uploads as workbook (read by openpyxl) and PDF list
// (read by pdftotext), the progress on standard error, and the messages for bad input.
#include <gtest/gtest.h>

#include <unistd.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

#include "../core/office/officefixture.h"
#include "support/yearfixture.h"
#include "tool/officetool.h"

namespace {

// Both streams are decoded from UTF-8, so the tests can compare the umlauts of the messages
// directly.
struct ToolRun {
  int code = -1;
  QString out;
  QString err;
};

// Run as a treasurer's or office's machine runs it: under a German locale.
ToolRun kolvtool(const QStringList& args) {
  QProcess process;
  // The rest of the environment is inherited; LC_ALL takes precedence over LANG and the single LC_
  // variables, whatever the test machine has set there.
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("de_DE.UTF-8"));
  process.setProcessEnvironment(environment);
  process.start(QStringLiteral(KOLVTOOL), args);
  // Both streams are read after the wait, when the output is complete; QProcess buffers them
  // meanwhile, so the tool does not block on a full pipe.
  process.waitForFinished(120000);
  return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
          QString::fromUtf8(process.readAllStandardError())};
}

QString pdfText(const QString& pdf) {
  QProcess p;
  // "-layout" keeps the columns of a row on one text line, which the searches for whole phrases
  // need; the last "-" sends the text to standard output instead of a file.
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
  EXPECT_TRUE(p.waitForFinished(60000));
  return QString::fromUtf8(p.readAllStandardOutput());
}

// Three parishes of 2023, one of them also with 2022 (its 2023 opened by hand, not carried) and
// one with a cash box below zero.
class OfficeTool : public ::testing::Test {
 protected:
  void SetUp() override {
    // The deanery is the same for each upload, which is why the findings sheet is expected to show
    // "Meran" in its second column throughout.
    const auto plan = [](const char* parish, const char* place) {
      return officetest::standardPlan("de", parish, place, "Meran");
    };
    using officetest::Upload;
    uploads.add(Upload("31111", plan("St. Anna", "Algund"), officetest::soundYear(2022), 2022));
    uploads.add(Upload("31112", plan("St. Anna", "Algund"), officetest::soundYear(2023)));
    data::Entries negative = officetest::soundYear(2023);
    // Takes 5000 cents out of C0102, which opens the year at 0,00, so the cash box closes at
    // -50,00: the amounts the PDF list must show.
    negative.push_back(officetest::entry(2023, 7, 1, " A0101", " C0102", 0, 5000));
    uploads.add(Upload("32222", plan("St. Georg", "Schenna"), officetest::numbered(negative)));
    uploads.add(Upload("33333", plan("St. Ulrich", "Tscherms"), officetest::soundYear(2023)));
    // The output goes into a temporary folder of its own, apart from the uploads, so a written
    // overview does not end up among the files to be read.
    workbook = out.filePath(QStringLiteral("UEBERSICHT.xlsx"));
    pdf = out.filePath(QStringLiteral("UEBERSICHT.pdf"));
  }

  officetest::UploadFolder uploads;
  QTemporaryDir out;
  QString workbook, pdf;
};

TEST_F(OfficeTool, WritesTheWorkbookAndThePdfListAndCountsWhatItRead) {
  const ToolRun run = kolvtool({QStringLiteral("office"), uploads.path(), QStringLiteral("--out"), workbook,
                                QStringLiteral("--pdf"), pdf});
  ASSERT_EQ(run.code, 0) << run.err.toStdString();
  // Four uploads give four pairs of parish and year (one of 2022, three of 2023). The five
  // findings are the four differing opening accounts of 31112 and the negative cash box of 32222.
  EXPECT_EQ(run.out, QStringLiteral("4 Übermittlungen gelesen, 4 Pfarreien und Jahre, 5 Befunde.\n"));
  // Progress as lines, the last one the whole count.
  EXPECT_TRUE(run.err.endsWith(QStringLiteral("kolvtool: 4 von 4 Übermittlungen gelesen\n")))
      << run.err.toStdString();

  // Prints the sheet names, then the first two columns of each row with the sheet name in front.
  // The path stands in a raw Python string, so backslashes in it stay as they are.
  const std::string cells = testsupport::runPython(
      "import openpyxl\n"
      "wb = openpyxl.load_workbook(r'''" +
      workbook.toStdString() +
      "''')\n"
      "print('|'.join(wb.sheetnames))\n"
      "for name in wb.sheetnames:\n"
      "    for row in wb[name].iter_rows(min_col=1, max_col=2, values_only=True):\n"
      "        print(name, *row, sep='\\t')\n");
  // The text is compared as a whole, so an additional row, a missing one or another order fails
  // too: year sheets ascending, then the findings, each sheet with its head row and its rows by
  // code.
  EXPECT_EQ(QString::fromStdString(cells),
            QStringLiteral("2022|2023|Befunde\n"
                           "2022\tCode\tPfarrei\n"
                           "2022\t31111\tSt. Anna\n"
                           "2023\tCode\tPfarrei\n"
                           "2023\t31112\tSt. Anna\n"
                           "2023\t32222\tSt. Georg\n"
                           "2023\t33333\tSt. Ulrich\n"
                           "Befunde\tCode\tDekanat\n"
                           "Befunde\t31112\tMeran\n"  // opened by hand: four accounts differ
                           "Befunde\t31112\tMeran\n"
                           "Befunde\t31112\tMeran\n"
                           "Befunde\t31112\tMeran\n"
                           "Befunde\t32222\tMeran\n"));

  const QString text = pdfText(pdf);
  EXPECT_TRUE(text.contains(QStringLiteral("Übersicht der Übermittlungen - Rechnungsjahr 2022")));
  EXPECT_TRUE(text.contains(QStringLiteral("Übersicht der Übermittlungen - Rechnungsjahr 2023")));
  EXPECT_TRUE(text.contains(QStringLiteral("St. Ulrich, Tscherms (Dekanat Meran)")));
  EXPECT_TRUE(text.contains(QStringLiteral("Negativer Kassastand")));
  EXPECT_TRUE(text.contains(QStringLiteral("Kassa C0102 (Handkassa Pfarrheim): 1.1. 0,00, 31.12. -50,00")));
  // This finding needs both uploads of St. Anna: the closing balances of 2022 are compared with
  // the opening of 2023, although the two carry different codes.
  EXPECT_TRUE(text.contains(QStringLiteral("Eröffnung weicht vom Abschluss des Vorjahres ab")));
  // A year per sheet, then the findings: three sheets, numbered at the foot.
  EXPECT_EQ(text.count(u'\f'), 3);
}

// The year narrows the counts as well as the sheets: only the upload of 2022 counts as read, and
// the findings, which belong to 2023, are gone. The findings sheet is still written when it has no
// rows.
TEST_F(OfficeTool, OneYearOnly) {
  const ToolRun run = kolvtool({QStringLiteral("office"), uploads.path(), QStringLiteral("--out"), workbook,
                                QStringLiteral("--year"), QStringLiteral("2022")});
  ASSERT_EQ(run.code, 0) << run.err.toStdString();
  EXPECT_EQ(run.out, QStringLiteral("1 Übermittlungen gelesen, 1 Pfarreien und Jahre, 0 Befunde.\n"));
  EXPECT_EQ(testsupport::runPython("import openpyxl\nprint('|'.join(openpyxl.load_workbook(r'''" +
                                   workbook.toStdString() + "''').sheetnames))\n"),
            "2022|Befunde\n");
}

TEST_F(OfficeTool, ProgressGoesToStandardErrorAsItHappens) {
  // In the process itself: the progress is written to the real standard error while the command
  // runs, not collected into the messages it returns.
  QTemporaryDir captured;
  const QString capture = captured.filePath(QStringLiteral("stderr.txt"));
  // Text that stdio still holds must reach the old target before the descriptor is redirected, or
  // it would turn up in the captured file.
  std::fflush(stderr);
  // Keeps a second descriptor for the real standard error; it is the way back after the run.
  const int saved = ::dup(STDERR_FILENO);
  FILE* file = std::fopen(capture.toLocal8Bit().constData(), "w");
  // Stands before the redirection: a failed ASSERT leaves the test at once, and standard error
  // must not stay redirected then.
  ASSERT_NE(file, nullptr);
  ::dup2(::fileno(file), STDERR_FILENO);
  QString out, err;
  const int code =
      office::runOfficeCommand({QStringLiteral("office"), uploads.path(), QStringLiteral("--out"), workbook,
                                QStringLiteral("--plans"), QStringLiteral(KOLV_RESOURCES "/plans")},
                               out, err);
  // Flushed once more before the descriptor is switched back, so that the last progress lines land
  // in the file and not on the real standard error.
  std::fflush(stderr);
  ::dup2(saved, STDERR_FILENO);
  ::close(saved);
  std::fclose(file);
  EXPECT_EQ(code, 0) << err.toStdString();
  // The returned messages stay empty in a good run; progress that was only collected there would
  // fail here.
  EXPECT_TRUE(err.isEmpty()) << err.toStdString();
  QFile written(capture);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  // The text ends with a line break; without SkipEmptyParts a fifth, empty line would follow the
  // four.
  const QStringList lines = QString::fromUtf8(written.readAll()).split(u'\n', Qt::SkipEmptyParts);
  EXPECT_EQ(
      lines,
      (QStringList{"kolvtool: 1 von 4 Übermittlungen gelesen", "kolvtool: 2 von 4 Übermittlungen gelesen",
                   "kolvtool: 3 von 4 Übermittlungen gelesen", "kolvtool: 4 von 4 Übermittlungen gelesen"}));
}

// Asks in two ways: the command's own help with its full call, in-process, and the general help of
// the executable, which must list the command too.
TEST_F(OfficeTool, HelpNamesTheCommand) {
  QString out, err;
  EXPECT_EQ(office::runOfficeCommand({QStringLiteral("office"), QStringLiteral("--help")}, out, err), 0);
  EXPECT_TRUE(out.contains(QStringLiteral("kolvtool office ORDNER --out UEBERSICHT.xlsx [--year JJJJ]")));
  const ToolRun run = kolvtool({QStringLiteral("--help")});
  EXPECT_TRUE(run.out.contains(QStringLiteral("kolvtool office ORDNER"))) << run.out.toStdString();
}

TEST_F(OfficeTool, BadInputIsRefusedWithAGermanMessage) {
  const QString folder = uploads.path();
  // Never created, and used in three roles below: as the folder of uploads, as the folder of the
  // plans and as the parent folder of the workbook.
  const QString missing = out.filePath(QStringLiteral("gibtsnicht"));
  // Each row is one call and the start of its message. Paths are filled in at run time, since the
  // temporary folders differ from run to run.
  const struct {
    QStringList args;
    QString message;
  } cases[] = {
      {{"office", "--out", workbook}, "Der Ordner mit den Übermittlungen fehlt."},
      {{"office", folder}, "--out fehlt (die Übersicht als .xlsx)."},
      {{"office", missing, "--out", workbook},
       QStringLiteral("Den Ordner \"%1\" gibt es nicht.").arg(missing)},
      {{"office", folder, "--out", workbook, "--year", "23"},
       "Das Jahr \"23\" ist keine vierstellige Jahreszahl."},
      {{"office", folder, "--out", workbook, "--year"}, "Nach --year fehlt der Wert."},
      {{"office", folder, "--out", workbook, "--jahr", "2023"},
       "Unbekannte Option \"--jahr\". Aufruf: kolvtool office ORDNER"},
      {{"office", folder, folder, "--out", workbook},
       QStringLiteral("Zu viele Angaben: \"%1\"; es gibt nur einen Ordner.").arg(folder)},
      {{"office", folder, "--out", workbook, "--plans", missing},
       QStringLiteral("%1/standard-de.tsv: Datei nicht lesbar").arg(missing)},
      {{"office", folder, "--out", missing + "/UEBERSICHT.xlsx"}, "Die Exportdatei"},
  };
  for (const auto& c : cases) {
    QString out, err;
    EXPECT_EQ(office::runOfficeCommand(c.args, out, err), 2) << c.args.join(u' ').toStdString();
    // Only the start is compared, so a row may stop before details that follow: "Die Exportdatei"
    // leaves the path and the reason open.
    EXPECT_TRUE(err.startsWith(QStringLiteral("kolvtool: ") + c.message)) << err.toStdString();
    EXPECT_TRUE(err.endsWith(u'\n'));
  }
  // Checked once after all rows: no refused call may leave a workbook behind, even where --out was
  // valid and another argument was wrong.
  EXPECT_FALSE(QFile::exists(workbook));
}

}  // namespace
