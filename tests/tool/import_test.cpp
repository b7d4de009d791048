// kolvtool import, run as an office runs it: the real program on statement files and a year.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <filesystem>

#include "dbase/paths.h"
#include "core/util/folderlock.h"
#include "support/bankfixture.h"
#include "support/statementfixture.h"
#include "support/yearfixture.h"

namespace {

namespace fs = std::filesystem;

// Output and error text are kept apart because the tests check which of the two a message goes to.
struct ToolRun {
  int code;
  QString out;
  QString err;
};

ToolRun kolvtool(const QStringList& args, const QString& lang = QStringLiteral("de_DE.UTF-8")) {
  QProcess process;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // LC_ALL outranks LANG and the single LC_ variables, so the caller's own locale cannot change
  // the result.
  env.insert(QStringLiteral("LC_ALL"), lang);
  env.insert(QStringLiteral("LANG"), lang);
  // Qt's own note about a missing runtime folder would mix with the tool's messages.
  static const QTemporaryDir runtime;
  env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
  process.setProcessEnvironment(env);
  process.start(QStringLiteral(KOLVTOOL), args);
  process.waitForFinished(120000);
  return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
          QString::fromUtf8(process.readAllStandardError())};
}

// The fields are date, account, cash account, amount, direction and text. A line without a
// proposed account keeps the empty field, hence two tabs in a row. The reversal of 5 February
// keeps the A account of the payment it cancels but runs in direction E. The zip test reuses this
// text as the start of its own expected output.
const QString kFirstDryRun = QString::fromUtf8(
    "31.01.2024\tA0701\tC0201\t98,40\tA\tStadtwerke Brixen, Strom Jänner 2024\n"
    "01.02.2024\tE0301\tC0201\t400,00\tE\tHuber Maria, Miete Februar\n"
    "03.02.2024\t\tC0201\t50,00\tE\tDvorák Lukasz, Spende Orgel\n"
    "03.02.2024\t\tC0201\t60,00\tE\t???? ??????, Spende\n"
    "03.02.2024\t\tC0201\t40,00\tE\tMüller & Söhne, Spende Kirche 40 €\n"
    "05.02.2024\tA0701\tC0201\t98,40\tE\tStorno Stadtwerke Brixen, Rücklastschrift Strom Jänner\n"
    "06.02.2024\tA0301\tC0201\t500,00\tA\tMesner Gehalt Februar\n"
    "08.02.2024\t\tC0201\t5,20\tA\tKontoführung\n");

class ImportTool : public ::testing::Test {
 protected:
  // Runs before each test on a new fixture object, so an import in one test leaves no remembered
  // account or imported line for the next. The two statements overlap: the bookings of 6 and 8
  // February are in both.
  void SetUp() override {
    journal = QString::fromStdString(banktest::yearWithEntries(folder));
    banktest::writeFile(folder.file("auszug1.xml"), banktest::camt(banktest::firstStatement()));
    banktest::writeFile(folder.file("auszug2.xml"), banktest::camt(banktest::secondStatement(), banktest::CamtKind::Statement053, 8));
  }
  QString file(const std::string& name) const { return QString::fromStdString(folder.file(name)); }
  // The extra arguments go after the statement, so a case can end in an option whose value is
  // missing. The statement need not exist; one case relies on that.
  QStringList call(const std::string& statement, QStringList more = {}) const {
    return QStringList{QStringLiteral("import"), journal, QStringLiteral("--statement"), file(statement)} + more;
  }
  // The year's files; the folder lock a writing run leaves behind names its last holder and is no
  // part of the year.
  std::map<std::string, std::string> files() const {
    // Maps file names to contents, so comparing two of these maps notices added and removed files
    // as well as changed bytes.
    auto bytes = testsupport::folderBytes(folder.values.dataFolder);
    bytes.erase(util::kLockFileName);
    return bytes;
  }

  testsupport::DataFolder folder;
  // Set by SetUp(); call() needs it to be filled.
  QString journal;
};

TEST_F(ImportTool, DryRunPrintsOneTabSeparatedLinePerProposalAndChangesNothing) {
  const auto before = files();
  // The output must be the same in each locale: decimal commas, dotted dates and UTF-8 umlauts,
  // even under C.
  for (const QString& lang : {QStringLiteral("de_DE.UTF-8"), QStringLiteral("en_US.UTF-8"), QStringLiteral("C")}) {
    SCOPED_TRACE(lang.toStdString());
    const ToolRun run = kolvtool(call("auszug1.xml", {QStringLiteral("--cash"), QStringLiteral("C0201"),
                                                      QStringLiteral("--dry-run")}),
                                 lang);
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, kFirstDryRun);
    // In a dry run, lines outside the year go to the error output, so that standard output holds
    // nothing but proposals. A real import reports them on standard output, as the next test
    // expects.
    EXPECT_EQ(run.err, QString::fromUtf8("kolvtool: außerhalb des Rechnungsjahres 2024: "
                                         "30.12.2023\t\tC0201\t12,00\tA\tBankspesen Dezember\n"));
  }
  // With a default account every line carries one.
  const ToolRun withDefault = kolvtool(call("auszug1.xml", {QStringLiteral("--cash"), QStringLiteral("c-02-01"),
                                                            QStringLiteral("--default-account"), QStringLiteral("E0103"),
                                                            QStringLiteral("--dry-run")}));
  ASSERT_EQ(withDefault.code, 0) << withDefault.err.toStdString();
  EXPECT_TRUE(withDefault.out.contains(QString::fromUtf8("03.02.2024\tE0103\tC0201\t50,00\tE\tDvorák Lukasz")))
      << withDefault.out.toStdString();
  // One comparison covers all four runs, so a dry run may not even store which cash account the
  // statement belongs to.
  EXPECT_EQ(files(), before);
}

TEST_F(ImportTool, AppendsWhatHasAnAccountRemembersTheAccountAndSkipsWhatWasImported) {
  // Nine bookings are accounted for: four with a proposed account are appended, four without one
  // are listed as skipped, and one lies outside the year. Skipped lines do not make the run fail;
  // it still exits with 0.
  const ToolRun first = kolvtool(call("auszug1.xml", {QStringLiteral("--cash"), QStringLiteral("C0201")}));
  ASSERT_EQ(first.code, 0) << first.err.toStdString();
  EXPECT_EQ(first.out, QString::fromUtf8(
                           "4 Buchungen angefügt (Nr. 6 bis 9).\n"
                           "ohne Konto, übersprungen: 03.02.2024\t\tC0201\t50,00\tE\tDvorák Lukasz, Spende Orgel\n"
                           "ohne Konto, übersprungen: 03.02.2024\t\tC0201\t60,00\tE\t???? ??????, Spende\n"
                           "ohne Konto, übersprungen: 03.02.2024\t\tC0201\t40,00\tE\tMüller & Söhne, Spende Kirche 40 €\n"
                           "ohne Konto, übersprungen: 08.02.2024\t\tC0201\t5,20\tA\tKontoführung\n"
                           "außerhalb des Rechnungsjahres 2024: 30.12.2023\t\tC0201\t12,00\tA\tBankspesen Dezember\n"));
  // Direction E fills the first amount column and A the second, and the column after them is 2 for
  // E and 1 for A. The reversal, number 8, therefore stands as 98.40 in the first column although
  // its account is A0701.
  const std::string appended =
      "6|20240131| A0701| C0201|Stadtwerke Brixen, Strom Jänner 2024|0.00|98.40|1|0\n"
      "7|20240201| E0301| C0201|Huber Maria, Miete Februar|400.00|0.00|2|0\n"
      "8|20240205| A0701| C0201|Storno Stadtwerke Brixen, Rücklastschrift Strom Jänner|98.40|0.00|2|0\n"
      "9|20240206| A0301| C0201|Mesner Gehalt Februar|0.00|500.00|1|0\n";
  std::string journalNow = stmttest::dbfreadJournal(journal.toStdString());
  // Compares everything from the first "6|" to the end, so a surplus entry after number 9 would
  // fail too. The fixture's earlier lines must not contain that pair of characters, or the
  // comparison would start too soon.
  EXPECT_EQ(journalNow.substr(journalNow.find("6|")), appended);

  // The IBAN is remembered: no --cash now. The skipped lines come with a default account.
  const ToolRun again = kolvtool(call("auszug1.xml", {QStringLiteral("--default-account"), QStringLiteral("E0103")}));
  ASSERT_EQ(again.code, 0) << again.err.toStdString();
  EXPECT_TRUE(again.out.startsWith(QString::fromUtf8("4 Buchungen angefügt (Nr. 10 bis 13).\n"))) << again.out.toStdString();
  EXPECT_EQ(again.out.count(QStringLiteral("bereits eingelesen: ")), 4) << again.out.toStdString();

  // Neither option is given. The cash account is still known, but the default account of the
  // previous run is not carried over, so the booking of 10 February stays without an account. The
  // one of 8 February counts as imported only because the previous run booked it.
  const ToolRun second = kolvtool(call("auszug2.xml"));
  ASSERT_EQ(second.code, 0) << second.err.toStdString();
  EXPECT_EQ(second.out,
            QString::fromUtf8("Keine Buchung angefügt.\n"
                              "ohne Konto, übersprungen: 10.02.2024\t\tC0201\t1.234,50\tE\tPfarrgemeinderat St. Martin, "
                              "Zuschuss Jugendlager Sommer 2024 l\n"
                              "bereits eingelesen: 06.02.2024\t\tC0201\t500,00\tA\tMesner Gehalt Februar\n"
                              "bereits eingelesen: 08.02.2024\t\tC0201\t5,20\tA\tKontoführung\n"));
  journalNow = stmttest::dbfreadJournal(journal.toStdString());
  // Each entry ends in a newline. Two runs appended four each and the third none, which leaves
  // four lines from the fixture, although the new numbers began at 6. Line count and highest
  // number are thus not the same thing.
  EXPECT_EQ(std::count(journalNow.begin(), journalNow.end(), '\n'), 12);
}

TEST_F(ImportTool, CsvExportsOfBothLayoutsAndAZip) {
  banktest::writeFile(folder.file("umsaetze.csv"), banktest::savingsBankCsv());
  banktest::writeFile(folder.file("export.csv"), banktest::debitCreditCsv());
  // The second statement is written as another camt kind than in SetUp(), so the archive mixes
  // both kinds and still has the two overlapping bookings.
  banktest::writeZip(folder.file("auszuege.zip"), {{"a.xml", banktest::camt(banktest::firstStatement())},
                                                   {"b.xml", banktest::camt(banktest::secondStatement(), banktest::CamtKind::Report052, 8)}});
  const ToolRun savings = kolvtool(call("umsaetze.csv", {QStringLiteral("--cash"), QStringLiteral("C0202"),
                                                         QStringLiteral("--dry-run")}));
  ASSERT_EQ(savings.code, 0) << savings.err.toStdString();
  // The last text holds quotation marks and a semicolon, and both have to survive the reading of
  // the CSV.
  EXPECT_EQ(savings.out, QString::fromUtf8(
                             "31.01.2024\tA0701\tC0202\t98,40\tA\tStadtwerke Brixen, Strom Jänner 2024\n"
                             "01.02.2024\tE0301\tC0202\t400,00\tE\tHuber Maria, Miete Februar\n"
                             "03.02.2024\t\tC0202\t1.234,50\tE\tMüller & Söhne, Spende \"Orgel\"; danke\n"));
  const ToolRun debitCredit = kolvtool(call("export.csv", {QStringLiteral("--cash"), QStringLiteral("C0202"),
                                                           QStringLiteral("--dry-run")}));
  ASSERT_EQ(debitCredit.code, 0) << debitCredit.err.toStdString();
  // Only the last line is compared here; its amount has to come out as 1.234,50 with direction E
  // from this column layout too.
  EXPECT_TRUE(debitCredit.out.endsWith(QString::fromUtf8("03.02.2024\t\tC0202\t1.234,50\tE\tDvorák Lukasz, Spende Orgel\n")))
      << debitCredit.out.toStdString();
  const ToolRun zip = kolvtool(call("auszuege.zip", {QStringLiteral("--cash"), QStringLiteral("C0201"),
                                                     QStringLiteral("--dry-run")}));
  ASSERT_EQ(zip.code, 0) << zip.err.toStdString();
  // Both statements come out as one list: the eight proposals of the first, then the one new
  // booking of the second.
  EXPECT_EQ(zip.out, kFirstDryRun + QString::fromUtf8("10.02.2024\t\tC0201\t1.234,50\tE\tPfarrgemeinderat St. Martin, "
                                                      "Zuschuss Jugendlager Sommer 2024 l\n"));
  // The bookings of 6 and 8 February are recognised as repeats within a single run, although a dry
  // run stores nothing that could be looked up.
  EXPECT_EQ(zip.err.count(QStringLiteral("bereits eingelesen: ")), 2) << zip.err.toStdString();
}

TEST_F(ImportTool, BadCallsExitTwoRefusalsExitOneAndNothingChanges) {
  // Cut off in the middle, the XML is never closed. The file can be opened but not read as a
  // statement, which is a refusal and not a bad call.
  banktest::writeFile(folder.file("kaputt.xml"), banktest::camt(banktest::firstStatement()).left(700));
  // Splits into rows and columns well enough, but the column names are unknown.
  banktest::writeFile(folder.file("spalten.csv"), "a;b;c\n1;2;3\n");
  const auto before = files();
  struct Case {
    QStringList args;
    int code;
    const char* message;
  };
  const QString cash = QStringLiteral("--cash");
  // Code 2 covers calls that cannot be carried out as given: a missing argument, an unknown
  // option, a malformed code, a file that is absent or of the wrong kind, or a statement with no
  // known cash account. Code 1 covers well-formed calls refused for their content. So 0201 gives 2
  // because it lacks the letter, while C0299 has the right form and gives 1 because there is no
  // such cash account. The case without --cash needs a folder in which no import has succeeded
  // yet.
  const std::vector<Case> cases = {
      {{QStringLiteral("import")}, 2, "Die Journaldatei (JOURNAL.dbf) fehlt."},
      {{QStringLiteral("import"), journal}, 2, "Der Kontoauszug (--statement DATEI) fehlt."},
      {call("auszug1.xml", {QStringLiteral("--bis")}), 2, "Unbekannte Option \"--bis\""},
      {call("auszug1.xml", {cash}), 2, "Nach --cash fehlt ein Kassa-Code"},
      {call("auszug1.xml", {cash, QStringLiteral("0201")}), 2, "Nach --cash fehlt ein Kassa-Code"},
      {call("auszug1.xml", {QStringLiteral("--default-account"), QStringLiteral("A01")}), 2, "Konto-Code wie A0101"},
      {{QStringLiteral("import"), file("kw202401.dbf"), QStringLiteral("--statement"), file("auszug1.xml")}, 2,
       "keine Journaldatei"},
      {call("fehlt.xml"), 2, "Den Kontoauszug"},
      {call("auszug1.xml"), 2, "DE02120300000000202051 ist noch keiner Kassa zugeordnet: geben Sie sie mit --cash an"},
      {call("kaputt.xml", {cash, QStringLiteral("C0201")}), 1, "ist kein lesbarer Kontoauszug"},
      {call("auszug1.xml", {cash, QStringLiteral("C0299")}), 1, "C-02-99 ist kein Kassakonto"},
      {call("auszug1.xml", {cash, QStringLiteral("A0101")}), 1, "A-01-01 ist kein Kassakonto"},
      {call("auszug1.xml", {cash, QStringLiteral("C0201"), QStringLiteral("--default-account"), QStringLiteral("E9999")}),
       1, "Das Konto E-99-99 gibt es im Kontenplan nicht."},
      {call("spalten.csv", {cash, QStringLiteral("C0201")}), 1, "Die Spalten der CSV-Datei spalten.csv sind nicht bekannt"},
  };
  // The checks do not stop the loop, so one run shows every failing case, each with its arguments
  // in the trace.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.join(u' ').toStdString());
    const ToolRun run = kolvtool(c.args);
    EXPECT_EQ(run.code, c.code);
    EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.message))) << run.err.toStdString();
    // Whoever reads only standard output must not mistake a failed call for a result.
    EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
  }
  // Checked once for all cases together; a failure here does not tell which call wrote something.
  EXPECT_EQ(files(), before);
  // Help that was asked for is a success and goes to standard output, unlike the messages above.
  const ToolRun help = kolvtool({QStringLiteral("--help")});
  EXPECT_EQ(help.code, 0);
  EXPECT_TRUE(help.out.contains(QStringLiteral("kolvtool import JOURNAL.dbf --statement DATEI"))) << help.out.toStdString();
}

}  // namespace
