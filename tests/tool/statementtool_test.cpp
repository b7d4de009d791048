// kolvtool statement and kolvtool xlsx: the forms as PDF read by pdftotext, the workbook, and
// the messages for bad input.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "core/data/amount.h"
#include "core/statement/balance.h"
#include "support/formfixture.h"
#include "support/sampleyear.h"
#include "support/toolrunner.h"
#include "support/yearfixture.h"
#include "tool/commands.h"

namespace {

// Each test gets its own temporary folder with a written sample year, so a test may overwrite or
// delete files there without touching another's. The folder goes away with dir. The commands run
// inside the test process, and out and err hold the text of the last run only.
class StatementTool : public ::testing::Test {
 protected:
  // The ASSERT macros return from the function they stand in, which a constructor does not allow,
  // hence SetUp.
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    // The closing slash lets every test append a bare file name.
    folder = dir.path() + u'/';
    print::writeSampleYear(folder.toStdString(), 2023, 400);
    journal = folder + QStringLiteral("kr202301.dbf");
  }

  // The statement or xlsx command, as its first argument names it, in this process.
  int tool(const QStringList& args) {
    // Each call overwrites out and err, so a test has to check the messages of one run before it
    // starts the next.
    const testsupport::ToolRun run = testsupport::runCommand(tool::runKolvtool, args);
    out = run.out;
    err = run.err;
    return run.code;
  }

  static QStringList pdfPages(const QString& pdf) { return testsupport::pdfPages(pdf); }

  // The last non-empty line of a page without its blanks: the page number "-N-" if there is one.
  static QString foot(const QString& page) {
    // The blanks go because pdftotext may set the signs apart: "  - 2 -" becomes "-2-". A page
    // without text gives an empty string.
    const QStringList lines = page.split(u'\n', Qt::SkipEmptyParts);
    return lines.isEmpty() ? QString() : lines.last().simplified().remove(u' ');
  }

  QTemporaryDir dir;
  QString folder, journal, out, err;
};

TEST_F(StatementTool, AllFormsAreOneDocumentNumberedFromTheSecondPage) {
  const QString pdf = folder + QStringLiteral("abrechnung.pdf");
  ASSERT_EQ(tool({"statement", journal, "--pdf", pdf}), 0) << err.toStdString();
  const QStringList pages = pdfPages(pdf);
  // The loop below indexes pages from 1 and pages[0] is read at once, so too short a document has
  // to end the test here.
  ASSERT_GE(pages.size(), 5);
  EXPECT_TRUE(pages[0].contains(QStringLiteral("RECHNUNG")));
  EXPECT_TRUE(pages[0].contains(QStringLiteral("über das Jahr 2023")));
  EXPECT_TRUE(pages[0].contains(QStringLiteral("Pfarrei ST. MICHAEL")));
  EXPECT_FALSE(foot(pages[0]).startsWith(u'-')) << foot(pages[0]).toStdString();
  QStringList formsStarting;
  for (int i = 1; i < pages.size(); ++i) {
    // The index counts from 0 and the printed number from 1: pages[1] must end with "-2-".
    EXPECT_EQ(foot(pages[i]), QStringLiteral("-%1-").arg(i + 1)) << "page " << i + 1;
    // A form that runs over several pages may carry this heading on its first page only. A
    // repeated heading would add its digit again and give "1", "2", "2", "3", which the comparison
    // after the loop rejects.
    static const QRegularExpression formNumber(QStringLiteral("\\(Formular (\\d) von 4\\)"));
    const QRegularExpressionMatch m = formNumber.match(pages[i]);
    if (m.hasMatch()) formsStarting << m.captured(1);
  }
  EXPECT_EQ(formsStarting, (QStringList{"1", "2", "3"}));

  // The figures are the balance's.
  const statement::Balance b =
      statement::computeBalance(journal.toStdString(), (folder + "kw202301.dbf").toStdString());
  // The pages are joined so that the search does not depend on the page on which a line falls.
  const QString all = pages.join(u'\n');
  // The two groups are the opening and the closing column. They stop at the first blank, so the
  // amounts must be printed without blanks inside.
  static const QRegularExpression worthLine(QStringLiteral("AKTIVA - PASSIVA\\s+(\\S+)\\s+(\\S+)"));
  const QRegularExpressionMatch worth = worthLine.match(all);
  ASSERT_TRUE(worth.hasMatch());
  // The expected amounts are computed from the two tables, not written down here, so another
  // sample year needs no new figures.
  EXPECT_EQ(worth.captured(1), data::formatAmount(b.netWorth().opening));
  EXPECT_EQ(worth.captured(2), data::formatAmount(b.netWorth().closing));
  EXPECT_TRUE(all.contains(QStringLiteral("SUMME PASSIVA")));
  EXPECT_TRUE(all.contains(QStringLiteral("SPEZIFIZIERUNG DER EINZELNEN GRUPPEN-POSTEN Jahr - 2023")));
}

TEST_F(StatementTool, OneFormAlone) {
  const QString pdf = folder + QStringLiteral("titel.pdf");
  ASSERT_EQ(tool({"statement", journal, "--form", "1", "--pdf", pdf}), 0) << err.toStdString();
  const QStringList pages = pdfPages(pdf);
  ASSERT_EQ(pages.size(), 1);
  EXPECT_TRUE(pages[0].contains(QStringLiteral("genehmigt am")));
  // The second run writes over the PDF of the first. The option counts the title page as form 1,
  // so --form 3 prints the heading "Formular 2 von 4".
  ASSERT_EQ(tool({"statement", journal, "--form", "3", "--pdf", pdf}), 0) << err.toStdString();
  EXPECT_TRUE(pdfPages(pdf).join(u'\n').contains(QStringLiteral("(Formular 2 von 4)")));
}

// An office reads the pairs as the upload names them: a code before the file names, and the
// year from the names, not from the entries.
TEST_F(StatementTool, UploadedPairsAreRecognisedByTheirNames) {
  // The entries are made for 2021 while the file names say 2023, so a title with 2023 can only
  // come from the name.
  data::Entries entries = print::sampleJournal(60, 2021);
  data::writePlanTable(folder.toStdString() + "48213Kw202301.dbf", print::samplePlan());
  data::writeJournalTable(folder.toStdString() + "48213Kr202301.dbf", entries, true);
  const QString pdf = folder + QStringLiteral("upload.pdf");
  // No --plan is given: the tool has to get from 48213Kr202301.dbf to 48213Kw202301.dbf by itself,
  // with the code and the capital K.
  ASSERT_EQ(tool({"statement", folder + "48213Kr202301.dbf", "--form", "1", "--pdf", pdf}), 0)
      << err.toStdString();
  EXPECT_TRUE(pdfPages(pdf).join(u'\n').contains(QStringLiteral("über das Jahr 2023")));
  const QString xlsx = folder + QStringLiteral("upload.xlsx");
  ASSERT_EQ(tool({"xlsx", folder + "48213Kr202301.dbf", "--out", xlsx}), 0) << err.toStdString();
  // The raw Python string keeps a backslash in the path from being read as an escape. print adds
  // the line end that the expected text carries.
  EXPECT_EQ(testsupport::runPython("import openpyxl\nprint(openpyxl.load_workbook(r'''" + xlsx.toStdString() +
                                   "''')['Pfarrei']['B4'].value)\n"),
            "2023/01\n");
  // A plan named outright.
  data::writeJournalTable(folder.toStdString() + "journal.dbf", entries, true);
  // The name journal.dbf holds neither year nor month, so here the plan cannot be derived and
  // --plan has to supply it.
  ASSERT_EQ(tool({"xlsx", folder + "journal.dbf", "--plan", folder + "48213Kw202301.dbf", "--out", xlsx}), 0)
      << err.toStdString();
}

TEST_F(StatementTool, WorkbookOfTheSampleYear) {
  const QString xlsx = folder + QStringLiteral("mappe.xlsx");
  ASSERT_EQ(tool({"xlsx", journal, "--out", xlsx}), 0) << err.toStdString();
  const statement::Balance b =
      statement::computeBalance(journal.toStdString(), (folder + "kw202301.dbf").toStdString());
  const std::string read = testsupport::runPython(
      "import openpyxl\nwb = openpyxl.load_workbook(r'''" + xlsx.toStdString() +
      "''')\nprint(wb.sheetnames)\nprint(format(wb['Uebertrag']['F2'].value, '.2f'))\n");
  // The balance counts in hundredths: 123456 must stand in the cell as 1234.56. Both sides format
  // with two decimals, so the texts can be compared directly. The sheet list also fixes the order
  // of the sheets.
  EXPECT_EQ(read, "['Pfarrei', 'Uebertrag', 'Journal', 'Spezifikationen']\n" +
                      QString::number(b.netWorth().closing / 100.0, 'f', 2).toStdString() + "\n");
}

// The name becomes part of the test's name, so it must be unique and made of letters and digits.
// The message is a fragment that has to occur in the error text.
struct BadCase {
  const char* name;
  QStringList args;
  const char* message;
};

// StatementTool already derives from Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class BadStatementOptions : public StatementTool, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadStatementOptions, ExitWithTwoAndSayWhy) {
  QStringList args = GetParam().args;
  // The parameters are built before any fixture has its folder, so they carry the placeholders
  // JOURNAL and OUT, which are filled in here on a copy.
  args.replaceInStrings(QStringLiteral("JOURNAL"), journal);
  args.replaceInStrings(QStringLiteral("OUT"), folder + QStringLiteral("x.out"));
  EXPECT_EQ(tool(args), 2);
  EXPECT_TRUE(err.startsWith(QStringLiteral("kolvtool: "))) << err.toStdString();
  EXPECT_TRUE(err.contains(QString::fromUtf8(GetParam().message))) << err.toStdString();
  // A refused command must not leave an output file behind, not even an empty one.
  EXPECT_FALSE(QFile::exists(folder + QStringLiteral("x.out")));
}

INSTANTIATE_TEST_SUITE_P(
    Tool, BadStatementOptions,
    ::testing::Values(
        BadCase{"noPdf", {"statement", "JOURNAL"}, "--pdf fehlt"},
        BadCase{"noOut", {"xlsx", "JOURNAL"}, "--out fehlt"},
        BadCase{"noJournal", {"statement", "--pdf", "OUT"}, "Die Journaldatei (JOURNAL.dbf) fehlt"},
        BadCase{"badForm", {"statement", "JOURNAL", "--form", "5", "--pdf", "OUT"}, "Unbekanntes Formular"},
        BadCase{"formForXlsx", {"xlsx", "JOURNAL", "--form", "1", "--out", "OUT"}, "Unbekannte Option"},
        BadCase{"missingJournal", {"statement", "/nirgends/kr202301.dbf", "--pdf", "OUT"}, "gibt es nicht"},
        BadCase{"missingPlan",
                {"xlsx", "JOURNAL", "--plan", "/nirgends/kw.dbf", "--out", "OUT"},
                "gibt es nicht"},
        BadCase{"twoJournals", {"statement", "JOURNAL", "JOURNAL", "--pdf", "OUT"}, "Zu viele Dateien"},
        BadCase{"unwritablePdf",
                {"statement", "JOURNAL", "--pdf", "/nirgends/x.pdf"},
                "kann nicht geschrieben werden"},
        BadCase{"unwritableXlsx",
                {"xlsx", "JOURNAL", "--out", "/nirgends/x.xlsx"},
                "kann nicht geschrieben werden"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StatementTool, NamesWithoutAYearNeedAPlan) {
  QFile::copy(journal, folder + QStringLiteral("journal.dbf"));
  EXPECT_EQ(tool({"statement", folder + "journal.dbf", "--pdf", folder + "x.pdf"}), 2);
  EXPECT_TRUE(err.contains(QStringLiteral("--plan"))) << err.toStdString();
  // Now the journal's name does give the year, but its plan is gone: the message has to name the
  // file that was looked for.
  QFile::remove(folder + QStringLiteral("kw202301.dbf"));
  EXPECT_EQ(tool({"statement", journal, "--pdf", folder + "x.pdf"}), 2);
  EXPECT_TRUE(err.contains(QStringLiteral("kw202301.dbf"))) << err.toStdString();
}

TEST_F(StatementTool, ExecutableHelpsAndFails) {
  // This test starts the built program, so it also covers what the calls in this process pass by.
  // A crash is ruled out before each exit code is compared, since the code of a crashed process
  // says nothing.
  testsupport::ToolRun p = testsupport::kolvtool({QStringLiteral("--help")});
  ASSERT_FALSE(p.crashed);
  EXPECT_EQ(p.code, 0);
  const QString help = p.out;
  EXPECT_TRUE(help.contains(QStringLiteral("kolvtool statement JOURNAL.dbf")));
  EXPECT_TRUE(help.contains(QStringLiteral("kolvtool xlsx JOURNAL.dbf --out")));
  p = testsupport::kolvtool({QStringLiteral("statement"), journal});
  ASSERT_FALSE(p.crashed);
  EXPECT_EQ(p.code, 2);
  EXPECT_TRUE(p.err.contains(QStringLiteral("--pdf fehlt")));
  const QString xlsx = folder + QStringLiteral("p.xlsx");
  p = testsupport::kolvtool({QStringLiteral("xlsx"), journal, QStringLiteral("--out"), xlsx});
  ASSERT_FALSE(p.crashed);
  EXPECT_EQ(p.code, 0) << p.err.toStdString();
  EXPECT_TRUE(QFile::exists(xlsx));
}

}  // namespace
