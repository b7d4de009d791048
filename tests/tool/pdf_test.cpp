/*
 * Prints lists from a sample year to PDF, reads the pages back as text and checks titles, sums,
 * page numbers, exit codes and messages. The base fixture writes a fresh data folder for each
 * test, and its tool() runs the command in-process and leaves the output in out and err for the
 * assertions that follow. Parameterised suites build on it for the kinds of list, for wrong
 * options and for contents of kolv.INI. The settings suite and the executable test start the real
 * program instead, so that a crash is a result to check and does not end the test run. Settings
 * and changed tables must be in the folder before the tool runs.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "support/printfixture.h"
#include "support/sampleyear.h"
#include "support/toolrunner.h"
#include "tool/commands.h"

using namespace print;

namespace {

// A sample year of 400 entries in a temporary data folder.
class PdfLists : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    // Ends with a slash because the tests append bare file names to it.
    folder = dir.path() + u'/';
    writeSampleYear(folder.toStdString(), 2023, 400);
    // The name must match the year given to writeSampleYear: 2023 gives kr202301.dbf, with the
    // plan kw202301.dbf beside it.
    journal = folder + QStringLiteral("kr202301.dbf");
  }

  // Runs the tool in-process; returns its exit code.
  int tool(const QStringList& args) {
    // Each call overwrites out and err, so a test has to look at them before it runs the tool
    // again.
    const testsupport::ToolRun run = testsupport::runCommand(tool::runKolvtool, args);
    out = run.out;
    err = run.err;
    return run.code;
  }

  // One string for each page in page order; the tests take index 0 as the first page.
  static QStringList pdfPages(const QString& pdf) { return testsupport::pdfPages(pdf); }

  QTemporaryDir dir;
  QString folder, journal, out, err;
};

// One kind of list with its options and what its pages must show. The name becomes the end of the
// test name, so it has to be unique and made of letters, digits or underscores.
struct ListCase {
  const char* name;
  QStringList args;
  QStringList firstPage;  // texts the first page shows
  // Empty when the list has no sums, as for the plan of accounts; the check of sum lines is then
  // left out.
  QString sumLine;        // start of a sum line whose amounts must stand in their columns
  // True asks for at least two pages; false asks for nothing, so a list that grows past one page
  // does not fail.
  bool severalPages;
};

class PdfList : public PdfLists, public ::testing::WithParamInterface<ListCase> {};

// The same checks for each kind of list: texts on the first page, a page number at the foot of
// each page, and sum lines that carry an amount.
TEST_P(PdfList, PrintsPagesWithTitleSumsAndPageNumbers) {
  const QString pdf = folder + QStringLiteral("out.pdf");
  ASSERT_EQ(
      tool(QStringList{QStringLiteral("list"), journal, QStringLiteral("--pdf"), pdf} + GetParam().args), 0)
      << err.toStdString();
  const QStringList pages = pdfPages(pdf);
  ASSERT_FALSE(pages.isEmpty());
  for (const QString& text : GetParam().firstPage) EXPECT_TRUE(pages[0].contains(text)) << text.toStdString();
  // The last line that is not empty must be the page number, counted from 1: index 0 expects
  // "-1-", index 1 expects "-2-".
  for (int i = 0; i < pages.size(); ++i) {
    const QStringList lines = pages[i].split(u'\n', Qt::SkipEmptyParts);
    // pdftotext closes up the blanks of the short page number "- N -".
    EXPECT_EQ(lines.last().simplified().remove(u' '), QStringLiteral("-%1-").arg(i + 1)) << "page " << i + 1;
  }
  if (GetParam().severalPages) {
    EXPECT_GE(pages.size(), 2);
  }
  // A sum line carries its amounts.
  const QString all = pages.join(u'\n');
  const QStringList lines = all.split(u'\n');
  // Counts the sum lines seen. Without it, a list that lost its sums or changed their wording
  // would pass, because the loop would check nothing.
  int found = 0;
  for (const QString& line : lines) {
    // The test for an empty text comes first, since each line starts with the empty text and would
    // otherwise have to hold an amount.
    if (GetParam().sumLine.isEmpty() || !line.trimmed().startsWith(GetParam().sumLine)) continue;
    ++found;
    // A German amount: dots between groups of three digits, a comma and two decimals, such as
    // "1.234,56" or "-50,00". A match anywhere in the line is enough, so one amount per sum line
    // satisfies the check.
    static const QRegularExpression amount(QStringLiteral("-?\\d{1,3}(\\.\\d{3})*,\\d\\d\\)?"));
    EXPECT_TRUE(amount.match(line).hasMatch()) << line.toStdString();
  }
  if (!GetParam().sumLine.isEmpty()) {
    EXPECT_GT(found, 0) << GetParam().sumLine.toStdString();
  }
}

// The two cases with a date range starting within the year expect "ÜBERTRAG" on the first page
// already, because what came before the range is carried into it. The case kassaDates gives no
// --codes and still expects C0101, so the option is not required for that kind.
INSTANTIATE_TEST_SUITE_P(
    Lists, PdfList,
    ::testing::Values(
        ListCase{"journal",
                 {"--kind", "journal"},
                 {"Journal der Pfarrei: St. Michael, Lana - Rechnungsjahr 2023/01", "Einnahmen", "Ausgaben"},
                 "SUMME",
                 true},
        ListCase{"journalByDate",
                 {"--kind", "journal", "--from-date", "01.03.2023", "--to-date", "31.03.2023"},
                 {"Journal der Pfarrei: St. Michael", "ÜBERTRAG"},
                 "TOTAL:",
                 false},
        ListCase{
            "alle", {"--kind", "alle"}, {"KOLVAN: St. Michael (Lana) - 2023/01", "Einnahmen"}, "SUMME", true},
        ListCase{"unter",
                 {"--kind", "unter"},
                 {"(E01) - Hauptgruppe: Kirchliche Einnahmen"},
                 "Summe: U-Gruppe:",
                 false},
        ListCase{"haupt", {"--kind", "haupt"}, {"(E01) - Hauptgruppe"}, "GESAMTSUMME VERMÖGEN", false},
        ListCase{"kassa",
                 {"--kind", "kassa", "--codes", "C0101,C0201", "--detail"},
                 {"(C0101) - Untergruppe: Hauptkassa"},
                 "TOTAL:",
                 true},
        ListCase{"kassaDates",
                 {"--kind", "kassa", "--start-date", "01.06.2023", "--end-date", "30.06.2023"},
                 {"(C0101) - Untergruppe: Hauptkassa", "ÜBERTRAG"},
                 "Summe: U-Gruppe:",
                 false},
        ListCase{"hauptwahl",
                 {"--kind", "hauptwahl", "--codes", "A07", "--detail"},
                 {"(A0705) - Untergruppe"},
                 "TOTAL:",
                 false},
        ListCase{"kontenplan",
                 {"--kind", "kontenplan"},
                 {"Ort: Lana", "Pfarrei: ST. MICHAEL", "Kontenplan 2023/01",
                  "A01 Ausgaben für den Gottesdienst", "01. Liturgischer Bedarf"},
                 "",
                 false},
        ListCase{"alleText", {"--kind", "alle", "--text", "opfer"}, {"Einnahmen"}, "SUMME", false}),
    [](const auto& info) { return std::string(info.param.name); });

// The sums at the foot of page 1 must come back at the head of page 2 with the same amounts; only
// the word in front changes.
TEST_F(PdfLists, JournalPagesEndWithSummeAndStartWithUebertrag) {
  const QString pdf = folder + QStringLiteral("journal.pdf");
  ASSERT_EQ(tool({"list", journal, "--kind", "journal", "--pdf", pdf}), 0) << err.toStdString();
  const QStringList pages = pdfPages(pdf);
  ASSERT_GE(pages.size(), 2);
  const QStringList p1 = pages[0].split(u'\n', Qt::SkipEmptyParts);
  const QStringList p2 = pages[1].split(u'\n', Qt::SkipEmptyParts);
  // The page number is the last line, so the sum line is the one before it: of 50 lines it has
  // index 48. Runs of blanks are reduced to one, so column spacing does not matter in the
  // comparison.
  const QString sumLine = p1[p1.size() - 2].simplified();
  ASSERT_TRUE(sumLine.startsWith(QStringLiteral("SUMME (Dif.:"))) << sumLine.toStdString();
  EXPECT_TRUE(p2[0].contains(QStringLiteral("Journal der Pfarrei")));
  // Stays -1 when no line matches; the loop stops at the first hit.
  int carryOver = -1;
  for (int i = 0; i < p2.size() && carryOver < 0; ++i)
    if (p2[i].contains(QStringLiteral("ÜBERTRAG"))) carryOver = i;
  ASSERT_GT(carryOver, 0);
  // QString::replace changes the string it is called on, hence the copy of the constant sum line.
  EXPECT_EQ(p2[carryOver].simplified(),
            QString(sumLine).replace(QStringLiteral("SUMME"), QStringLiteral("ÜBERTRAG")));
  // The page number stands 5 mm under the bottom margin: the last line of the page, near the middle.
  const QString number = p1.last();
  EXPECT_EQ(number.simplified().remove(u' '), QStringLiteral("-1-"));
  // Looks at the line with its leading blanks: more than 20 characters before the first dash show
  // that the number is not set at the left margin.
  EXPECT_GT(number.indexOf(u'-'), 20);
}

TEST_F(PdfLists, SettingsFileSetsMarginsAndFrameLines) {
  // The tool takes its settings from the folder of the journal, so the file must be there before
  // the run.
  QFile ini(folder + QStringLiteral("kolv.INI"));
  ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
  // Margins are positions in tenths of a millimetre from the top: 1200 - 150 = 1050, which is 10,5
  // cm of height for the lines. Gr_linie=0 turns the frame lines off.
  ini.write("[Drucker]\r\nSeite-oben=150\r\nSeite-unten=1200\r\nGr_linie=0\r\n");
  ini.close();
  const QString pdf = folder + QStringLiteral("short.pdf");
  ASSERT_EQ(tool({"list", journal, "--kind", "journal", "--pdf", pdf}), 0) << err.toStdString();
  const QStringList pages = pdfPages(pdf);
  // A page of 10,5 cm holds fewer lines, and without frame lines there is no column head.
  EXPECT_GE(pages.size(), 8);
  // "Beschreibung" is a title in the column head, which goes away together with the frame lines.
  EXPECT_FALSE(pages[0].contains(QStringLiteral("Beschreibung")));
}

// A wrong call and a part of its message. JOURNAL and OUT in the arguments stand for paths that
// are known only once the fixture has made its folder.
struct BadCase {
  const char* name;
  QStringList args;
  const char* message;
};

class BadOptions : public PdfLists, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadOptions, GiveAMessageAndExitCode2) {
  // A copy, because the parameter is constant and the placeholders are replaced in place.
  QStringList args = GetParam().args;
  // Replaces parts of strings too, and case counts: the kind "journal" stays as it is, but a new
  // case must not use JOURNAL or OUT in capitals for anything else.
  args.replaceInStrings(QStringLiteral("JOURNAL"), journal);
  args.replaceInStrings(QStringLiteral("OUT"), folder + QStringLiteral("x.pdf"));
  EXPECT_EQ(tool(args), 2);
  EXPECT_TRUE(err.contains(QString::fromUtf8(GetParam().message))) << err.toStdString();
  // The options are checked before anything is written, so a refused call leaves no PDF.
  EXPECT_FALSE(QFile::exists(folder + QStringLiteral("x.pdf")));
}

// Some values are well formed and still wrong: 31.02.2023 looks like a date but is no day of the
// calendar, and A0501 is a code but not one of a main group, as A07 is. Others are valid options
// in the wrong place, such as --from outside the journal or --text together with dates.
INSTANTIATE_TEST_SUITE_P(
    Tool, BadOptions,
    ::testing::Values(
        BadCase{"noCommand", {}, "unbekannter Befehl"},
        BadCase{"noKind", {"list", "JOURNAL", "--pdf", "OUT"}, "--kind fehlt"},
        BadCase{"badKind", {"list", "JOURNAL", "--kind", "bilanz", "--pdf", "OUT"}, "Unbekannte Liste"},
        BadCase{"noPdf", {"list", "JOURNAL", "--kind", "alle"}, "--pdf fehlt"},
        BadCase{"missingJournal",
                {"list", "/nirgends/kr202301.dbf", "--kind", "alle", "--pdf", "OUT"},
                "gibt es nicht"},
        BadCase{"badNumber",
                {"list", "JOURNAL", "--kind", "journal", "--from", "x1", "--pdf", "OUT"},
                "keine ganze Zahl"},
        BadCase{"badDate",
                {"list", "JOURNAL", "--kind", "alle", "--start-date", "31.02.2023", "--end-date",
                 "01.03.2023", "--pdf", "OUT"},
                "kein Datum"},
        BadCase{"rangeNotJournal",
                {"list", "JOURNAL", "--kind", "alle", "--from", "1", "--pdf", "OUT"},
                "nur für --kind journal"},
        BadCase{"codesNotKassa",
                {"list", "JOURNAL", "--kind", "alle", "--codes", "C0101", "--pdf", "OUT"},
                "--codes gilt nur"},
        BadCase{"badCode",
                {"list", "JOURNAL", "--kind", "hauptwahl", "--codes", "A0501", "--pdf", "OUT"},
                "kein Hauptgruppencode"},
        BadCase{"textAndDates",
                {"list", "JOURNAL", "--kind", "alle", "--text", "a", "--start-date", "01.01.2023",
                 "--end-date", "02.01.2023", "--pdf", "OUT"},
                "Entweder --text"},
        BadCase{"unknownOption",
                {"list", "JOURNAL", "--kind", "alle", "--pdf", "OUT", "--farbe"},
                "Unbekannte Option"},
        BadCase{"unwritablePdf",
                {"list", "JOURNAL", "--kind", "alle", "--pdf", "/nirgends/x.pdf"},
                "kann nicht geschrieben werden"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PdfLists, ShortCodesPrintAMainGroupEach) {
  // Replaces the plan and the journal from SetUp under the same names, so the tool finds the small
  // tables instead of the sample year.
  data::writePlanTable(folder.toStdString() + "kw202301.dbf", printtest::smallPlanRecords());
  data::writeJournalTable(journal.toStdString(), printtest::shortCodes(), true);
  const QString pdf = folder + QStringLiteral("short.pdf");
  ASSERT_EQ(tool({"list", journal, "--kind", "haupt", "--pdf", pdf}), 0) << err.toStdString();
  const QString text = pdfPages(pdf).join(u'\n');
  // The closing bracket is part of each text, so "(E)" does not also count "(E01)" or "(E1)".
  // Exactly one hit means that a group is neither missing nor printed twice.
  for (const char* head :
       {"(E) - Hauptgruppe: ", "(E01) - Hauptgruppe: ", "(E1) - Hauptgruppe: ", "(E5) - Hauptgruppe: "})
    EXPECT_EQ(text.count(QString::fromUtf8(head)), 1) << head;
  // An entry without a code must not open a main group with empty brackets.
  EXPECT_FALSE(text.contains(QStringLiteral("() - Hauptgruppe"))) << text.toStdString();
}

TEST_F(PdfLists, MissingPlanIsReported) {
  // The journal stays in place; only the plan that belongs to it is gone. The message has to name
  // that file.
  QFile::remove(folder + QStringLiteral("kw202301.dbf"));
  EXPECT_EQ(tool({"list", journal, "--kind", "alle", "--pdf", folder + "y.pdf"}), 2);
  EXPECT_TRUE(err.contains(QStringLiteral("kw202301.dbf"))) << err.toStdString();
}

// Three runs of the real program one after the other: help, a refusal and a list that is written.
TEST_F(PdfLists, ToolExecutableHelpsAndFails) {
  testsupport::ToolRun p = testsupport::kolvtool({QStringLiteral("--help")});
  // Checked before the code, as an exit code means something only when the process ended normally.
  ASSERT_FALSE(p.crashed);
  EXPECT_EQ(p.code, 0);
  const QString help = p.out;
  EXPECT_TRUE(help.contains(QStringLiteral("kolvtool list JOURNAL.dbf --kind ART --pdf AUSGABE.pdf")));
  for (const char* kind : {"journal", "alle", "unter", "haupt", "kassa", "hauptwahl", "kontenplan"})
    EXPECT_TRUE(help.contains(QString::fromUtf8(kind))) << kind;
  // Wrong in two ways, an unknown kind and no --pdf, so only the exit code and the presence of a
  // message are checked, not its wording.
  p = testsupport::kolvtool({QStringLiteral("list"), journal, QStringLiteral("--kind"), QStringLiteral("x")});
  ASSERT_FALSE(p.crashed);
  EXPECT_EQ(p.code, 2);
  EXPECT_FALSE(p.err.isEmpty());
  p = testsupport::kolvtool({QStringLiteral("list"), journal, QStringLiteral("--kind"),
                             QStringLiteral("haupt"), QStringLiteral("--pdf"),
                             folder + QStringLiteral("h.pdf")});
  ASSERT_FALSE(p.crashed);
  EXPECT_EQ(p.code, 0) << p.err.toStdString();
  EXPECT_TRUE(QFile::exists(folder + QStringLiteral("h.pdf")));
}

// One content of kolv.INI, the list to print with it and the expected end. Where the exit code is
// 0 the message is not looked at and stays empty.
struct IniCase {
  const char* name;
  const char* ini;
  QStringList args;
  int exitCode;
  const char* message;  // start of the message on stderr when the tool refuses
};

class SettingsFiles : public PdfLists, public ::testing::WithParamInterface<IniCase> {};

// Whatever kolv.INI holds, the tool prints the list or refuses it with a German message and
// writes no file; it never crashes.
TEST_P(SettingsFiles, GiveAListOrAMessageAndNoFile) {
  const IniCase& c = GetParam();
  QFile ini(folder + QStringLiteral("kolv.INI"));
  ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
  ini.write(c.ini);
  ini.close();
  const QString pdf = folder + QStringLiteral("out.pdf");
  // Started as a process of its own: if a setting brought the tool down, p.crashed would tell, and
  // the other cases would still run.
  const testsupport::ToolRun p = testsupport::kolvtool(
      QStringList{QStringLiteral("list"), journal, QStringLiteral("--pdf"), pdf} + c.args);
  const QString stderrText = p.err;
  ASSERT_FALSE(p.crashed) << stderrText.toStdString();
  EXPECT_EQ(p.code, c.exitCode) << stderrText.toStdString();
  if (c.exitCode == 0) {
    // Exit code 0 alone is not enough; the file must hold at least one page.
    EXPECT_FALSE(pdfPages(pdf).isEmpty());
  } else {
    EXPECT_TRUE(stderrText.contains(QStringLiteral("kolvtool: ") + QString::fromUtf8(c.message)))
        << stderrText.toStdString();
    EXPECT_FALSE(QFile::exists(pdf));
  }
}

// Entries 1 to 40 of the 400. The range options are accepted for the journal only, so they cannot
// be reused with another kind.
const QStringList kJournal = {"--kind", "journal", "--from", "1", "--to", "40"};
const QStringList kPlan = {"--kind", "kontenplan"};

// Covers margins with too little room (200 - 150 = 50, or 5 mm), margins in reverse order, values
// at the ends of the 32-bit range, text instead of numbers and extreme font numbers. The same file
// can be refused for the journal and accepted for the plan of accounts, as the narrow margins and
// Druckfont=1 show. The message of narrowJournal names Druckfont=15 although the file does not set
// it: it reports the value in use.
INSTANTIATE_TEST_SUITE_P(
    Tool, SettingsFiles,
    ::testing::Values(
        IniCase{"narrowJournal", "[Drucker]\r\nSeite-oben=150\r\nSeite-unten=200\r\n", kJournal, 2,
                "Zwischen dem oberen und dem unteren Seitenrand ist kein Platz für eine Zeile (kolv.INI: "
                "[Drucker] "
                "Seite-oben=150, Seite-unten=200, [Font] Druckfont=15)"},
        IniCase{"narrowPlan", "[Drucker]\r\nSeite-oben=150\r\nSeite-unten=200\r\n", kPlan, 0, ""},
        IniCase{"bottomAboveTop",
                "[Drucker]\r\nSeite-oben=2700\r\nSeite-unten=150\r\n",
                {"--kind", "alle"},
                2,
                "Zwischen dem oberen und dem unteren Seitenrand ist kein Platz"},
        IniCase{"farBelow",
                "[Drucker]\r\nSeite-unten=2147483647\r\n",
                {"--kind", "haupt"},
                2,
                "Die Seitenränder liegen außerhalb jeder Seite"},
        IniCase{"farAbove", "[Drucker]\r\nSeite-oben=-2147483647\r\n", kJournal, 2,
                "Die Seitenränder liegen außerhalb jeder Seite"},
        IniCase{"notNumbers", "[Drucker]\r\nSeite-oben=abc\r\nSeite-unten=9x\r\nGr_linie=x\r\n", kJournal, 0,
                ""},
        IniCase{"hugeFontNumber", "[Font]\r\nDruckfont=2147483647\r\n", kJournal, 0, ""},
        IniCase{"oneLetterFontJournal", "[Font]\r\nDruckfont=1\r\n", kJournal, 2,
                "Zwischen dem oberen und dem unteren Seitenrand ist kein Platz"},
        IniCase{"oneLetterFontPlan", "[Font]\r\nDruckfont=1\r\n", kPlan, 0, ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
