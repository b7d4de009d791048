// Statement files as banks deliver them: camt.052/053/054 in versions 02 and 08, a ZIP of several,
// CSV exports in two common layouts and one whose columns the treasurer sets, and broken files.
#include <gtest/gtest.h>

#include <QDir>

#include "core/bankimport/camtreader.h"
#include "core/bankimport/csvstatement.h"
#include "core/bankimport/error.h"
#include "core/bankimport/statementimport.h"
#include "core/data/cp1252.h"
#include "dbase/paths.h"
#include "support/bankfixture.h"
#include "support/yearfixture.h"

namespace {

using bankimport::Booking;
using bankimport::Statement;

// A booking as one line: date|+/-amount|R for a reversal|counterparty|remittance|reference.
std::string line(const Booking& b) {
  // b.amount has no sign, so the direction is taken from b.credit. A reference beginning with ~ is
  // one the reader made up because the file gave none. It is shortened to ~made so that the
  // expectations do not depend on how it is formed.
  return (b.bookingDate.toString(Qt::ISODate) + u'|' + (b.credit ? u'+' : u'-') + QString::number(b.amount) + u'|' +
          (b.reversal ? QStringLiteral("R") : QString()) + u'|' + b.counterparty + u'|' + b.remittance + u'|' +
          (b.reference.startsWith(u'~') ? QStringLiteral("~made") : b.reference))
      .toStdString();
}

// Keeps the order of the file, so a comparison of the lines also checks the order.
std::vector<std::string> lines(const Statement& s) {
  std::vector<std::string> out;
  for (const Booking& b : s.bookings) out.push_back(line(b));
  return out;
}

// The three bookings under REF-003 get /1, /2 and /3, which gives each a reference of its own.
// Names keep their full Unicode spelling here, as it is the proposals that reduce them to code
// page 1252. The reversal is a credit marked R, and Kontoführung has no reference from the bank.
const std::vector<std::string> kFirstStatement = {
    "2024-01-31|-9840||Stadtwerke Brixen|Strom Jänner 2024|REF-001",
    "2024-02-01|+40000||Huber Maria|Miete Februar|REF-002",
    "2024-02-03|+5000||Dvořák Łukasz|Spende Orgel|REF-003/1",
    "2024-02-03|+6000||Иван Петров|Spende|REF-003/2",
    "2024-02-03|+4000||Müller & Söhne|Spende Kirche 40 €|REF-003/3",
    "2024-02-05|+9840|R|Stadtwerke Brixen|Rücklastschrift Strom Jänner|REF-004",
    "2024-02-06|-50000|||Mesner Gehalt Februar|REF-005",
    "2023-12-30|-1200|||Bankspesen Dezember|REF-000",
    "2024-02-08|-520|||Kontoführung|~made",
};

struct CamtCase {
  banktest::CamtKind kind;
  int version;
  // Becomes part of the test name, so it must be unique and consist of letters, digits or
  // underscores.
  const char* name;
};

class CamtVersions : public ::testing::TestWithParam<CamtCase> {};

// All six combinations are held against the same list, so a difference between the formats that
// leaks into a booking fails here.
TEST_P(CamtVersions, EveryKindAndVersionGivesTheSameBookings) {
  const CamtCase c = GetParam();
  const std::vector<Statement> statements =
      bankimport::readCamt(banktest::camt(banktest::firstStatement(), c.kind, c.version), QStringLiteral("a.xml"));
  ASSERT_EQ(statements.size(), 1u);
  EXPECT_EQ(statements[0].iban, QString::fromLatin1(banktest::kIban));
  EXPECT_EQ(lines(statements[0]), std::vector<std::string>(kFirstStatement.begin(), kFirstStatement.end()));
}

INSTANTIATE_TEST_SUITE_P(Kinds, CamtVersions,
                         ::testing::Values(CamtCase{banktest::CamtKind::Statement053, 2, "camt053v02"},
                                           CamtCase{banktest::CamtKind::Statement053, 8, "camt053v08"},
                                           CamtCase{banktest::CamtKind::Report052, 2, "camt052v02"},
                                           CamtCase{banktest::CamtKind::Report052, 8, "camt052v08"},
                                           CamtCase{banktest::CamtKind::Notification054, 2, "camt054v02"},
                                           CamtCase{banktest::CamtKind::Notification054, 8, "camt054v08"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CamtBatch, TransactionsWithoutAmountsStayOneBookingAndUnevenSumsToo) {
  using banktest::CamtEntry;
  using banktest::CamtTransaction;
  // The first batch gives no amounts for its transactions. In the second they add up to 20.00
  // instead of 30.00. In the third, 30.00 out and 20.00 in make the 10.00 out of the entry.
  const std::vector<CamtEntry> entries = {
      {"2024-03-01", "30.00", "CRDT", "B-1",
       {CamtTransaction{{}, {}, "A", {"x"}, {}}, CamtTransaction{{}, {}, "B", {"y"}, {}}}, false, "BOOK",
       "Sammelgutschrift"},
      {"2024-03-02", "30.00", "CRDT", "B-2",
       {CamtTransaction{"10.00", {}, "A", {"x"}, "T-1"}, CamtTransaction{"10.00", {}, "B", {"y"}, "T-2"}}},
      {"2024-03-03", "10.00", "DBIT", "B-3",
       {CamtTransaction{"30.00", "DBIT", "A", {"x"}, "T-3"}, CamtTransaction{"20.00", "CRDT", "B", {"y"}, "T-4"}}},
  };
  for (int version : {2, 8}) {
    SCOPED_TRACE(version);
    const std::vector<Statement> s =
        bankimport::readCamt(banktest::camt(entries, banktest::CamtKind::Statement053, version), QStringLiteral("b.xml"));
    // A batch that cannot be split reliably stays one booking with the amount and reference of the
    // entry, and the text tells how many items it holds.
    std::vector<std::string> expected = {
        "2024-03-01|+3000|||Sammelgutschrift Sammelbuchung (2 Posten)|B-1",
        "2024-03-02|+3000|||Sammelbuchung (2 Posten)|B-2",
    };
    // Only version 08 gives a transaction its own direction; in 02 the mixed batch does not add up.
    if (version == 8) {
      // With directions the sum is -30.00 + 20.00 = -10.00, which matches the entry, so it is
      // split and each part takes its own reference.
      expected.push_back("2024-03-03|-3000||A|x|T-3");
      expected.push_back("2024-03-03|+2000||B|y|T-4");
    } else {
      // Without directions the two amounts make 50.00 against 10.00, so the entry stays whole.
      expected.push_back("2024-03-03|-1000|||Sammelbuchung (2 Posten)|B-3");
    }
    EXPECT_EQ(lines(s.at(0)), expected);
  }
}

TEST(StatementAmount, FormatsOfFilesAndExports) {
  struct Case {
    const char* text;
    // True when the comma is the decimal mark. The other mark then separates thousands.
    bool comma;
    // Empty when the text is no amount, which keeps an unreadable field apart from a real zero.
    std::optional<int64_t> cents;
  };
  // Half a cent is rounded up, so 0.005 gives 1. The minus may stand before or after the number,
  // and a currency after it is ignored. Two decimal commas are an error. The last number is
  // refused although its cents would still fit into 64 bits, so the limit lies below that of the
  // type.
  const Case cases[] = {
      {"98.40", false, 9840},     {"1234.5", false, 123450}, {"0.005", false, 1},    {"1,234.56", false, 123456},
      {"-98,40", true, -9840},    {"1.234,50", true, 123450}, {"98,40-", true, -9840}, {"+7", true, 700},
      {"12,50 EUR", true, 1250},  {"", true, std::nullopt},   {"abc", true, std::nullopt},
      {"1,2,3", true, std::nullopt}, {"9999999999999999", false, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(bankimport::parseStatementAmount(QString::fromUtf8(c.text), c.comma), c.cents);
  }
}

// Reads through ImportYear instead of calling the readers directly, because recognising the file
// type and finding a remembered layout happen there. That needs a whole year folder, although
// these tests append nothing.
class Files : public ::testing::Test {
 protected:
  void SetUp() override { journal = banktest::yearWithEntries(folder); }
  bankimport::ImportYear year() const {
    return bankimport::ImportYear(folder.values.dataFolder, folder.values.journalFile, folder.values.planFile);
  }
  // The name matters beyond the path: it turns up in Statement::source and in the error messages
  // that the tests look for.
  QString file(const std::string& name, const QByteArray& bytes) const {
    banktest::writeFile(folder.file(name), bytes);
    return QString::fromStdString(folder.file(name));
  }
  testsupport::DataFolder folder;
  std::string journal;
};

TEST_F(Files, AZipOfSeveralStatementsReadsEveryOne) {
  // The __MACOSX member is what macOS adds to its archives. It has to be skipped, whereas another
  // foreign member makes the whole ZIP fail, as the last test shows.
  banktest::writeZip(folder.file("auszuege.zip"),
                     {{"2024-01/auszug1.xml", banktest::camt(banktest::firstStatement())},
                      {"2024-02/auszug2.xml", banktest::camt(banktest::secondStatement(), banktest::CamtKind::Statement053, 8)},
                      {"__MACOSX/._auszug1.xml", "junk"}});
  const bankimport::StatementFile read = year().read(QString::fromStdString(folder.file("auszuege.zip")));
  ASSERT_EQ(read.statements.size(), 2u);
  EXPECT_FALSE(read.csv);
  // The source joins the name of the ZIP with the path inside it, so that a message can point to
  // the right member.
  EXPECT_EQ(read.statements[0].source, QStringLiteral("auszuege.zip/2024-01/auszug1.xml"));
  EXPECT_EQ(read.statements[0].bookings.size(), kFirstStatement.size());
  // Two of these three bookings are in the first statement as well. Reading keeps them, and
  // marking repeats is left to propose().
  EXPECT_EQ(read.statements[1].bookings.size(), 3u);
}

TEST_F(Files, CsvExportsInTwoCommonLayoutsAreRecognised) {
  const bankimport::StatementFile savings = year().read(file("umsaetze.csv", banktest::savingsBankCsv()));
  ASSERT_TRUE(savings.layout);
  // The file is not UTF-8, yet the umlauts below must come out right, so the encoding has to be
  // recognised along with the columns.
  EXPECT_FALSE(savings.layout->utf8);
  // Columns are counted from 1, since 0 stands for a column the file does not have.
  EXPECT_EQ(savings.layout->dateColumn, 2);
  EXPECT_EQ(savings.layout->dateFormat, bankimport::CsvDateFormat::DayMonthShortYear);
  EXPECT_EQ(savings.layout->amountColumn, 15);
  EXPECT_EQ(savings.layout->counterpartyColumn, 12);
  EXPECT_EQ(savings.layout->textColumns, QList<int>{5});
  EXPECT_EQ(savings.layout->ibanColumn, 1);
  ASSERT_EQ(savings.statements.size(), 1u);
  EXPECT_EQ(savings.statements[0].iban, QString::fromLatin1(banktest::kIban));
  // The third row has a semicolon and doubled quotes inside a quoted field. Splitting at every
  // semicolon would shift the columns after it. The second row brings a reference of its own, the
  // others get a made one.
  EXPECT_EQ(lines(savings.statements[0]), (std::vector<std::string>{
                                              "2024-01-31|-9840||Stadtwerke Brixen|Strom Jänner 2024|~made",
                                              "2024-02-01|+40000||Huber Maria|Miete Februar|E2E-0201",
                                              "2024-02-03|+123450||Müller & Söhne|Spende \"Orgel\"; danke|~made",
                                          }));

  const bankimport::StatementFile debitCredit = year().read(file("export.csv", banktest::debitCreditCsv()));
  ASSERT_TRUE(debitCredit.layout);
  EXPECT_TRUE(debitCredit.layout->utf8);
  // The column names stand in the fourth line, so the lines above them must be passed over and not
  // read as bookings.
  EXPECT_EQ(debitCredit.layout->headerLine, 4);
  // There is no single amount column here. Debit and credit have one each, and the sign follows
  // from which of them is filled: -9840 comes from column 5, +40000 from column 6.
  EXPECT_EQ(debitCredit.layout->amountColumn, 0);
  EXPECT_EQ(debitCredit.layout->debitColumn, 5);
  EXPECT_EQ(debitCredit.layout->creditColumn, 6);
  EXPECT_EQ(lines(debitCredit.statements.at(0)), (std::vector<std::string>{
                                                     "2024-01-31|-9840||Stadtwerke Brixen|Strom Jänner 2024|~made",
                                                     "2024-02-01|+40000||Huber Maria|Miete Februar|~made",
                                                     "2024-02-03|+123450||Dvořák Łukasz|Spende Orgel|~made",
                                                 }));
}

TEST_F(Files, AColumnLayoutSetOnceIsRememberedForItsAccount) {
  const QString path = file("export.txt", "2024-02-12\t-25.00\tPfarrblatt Druck\tDruckerei Weger\n"
                                          "2024-02-13\t10.5\tSpende\tAnna Gruber\n");
  // An unknown layout is not an error: the result comes back without one, so that the caller can
  // ask for the columns.
  EXPECT_FALSE(year().read(path).layout) << "no column names: nothing to recognise";

  bankimport::CsvLayout layout;
  layout.delimiter = u'\t';
  // Zero means no line with column names, so the first line is already a booking.
  layout.headerLine = 0;
  layout.dateColumn = 1;
  layout.dateFormat = bankimport::CsvDateFormat::Iso;
  layout.amountColumn = 2;
  layout.textColumns = {3};
  layout.counterpartyColumn = 4;
  // With the point as decimal mark, 10.5 is read as 1050 cents.
  layout.decimalComma = false;
  bankimport::BankSettings settings = bankimport::BankSettings::load(folder.values.dataFolder);
  // Stored under the cash code, because this file has no IBAN by which the account could be found.
  settings.setLayout(" C0202", layout);
  settings.save(folder.values.dataFolder);

  EXPECT_FALSE(year().read(path, " C0201").layout) << "another account has no layout";
  const bankimport::StatementFile read = year().read(path, " C0202");
  ASSERT_TRUE(read.layout);
  // Every field must survive saving and loading, the tab as delimiter included.
  EXPECT_EQ(*read.layout, layout);
  EXPECT_EQ(lines(read.statements.at(0)), (std::vector<std::string>{
                                              "2024-02-12|-2500||Druckerei Weger|Pfarrblatt Druck|~made",
                                              "2024-02-13|+1050||Anna Gruber|Spende|~made",
                                          }));
}

TEST_F(Files, BrokenFilesAndFilesThatAreNoStatementsAreRefusedInGerman) {
  struct Case {
    const char* name;
    QByteArray bytes;
    bankimport::ErrorCode code;
    const char* message;
  };
  // An entry with direction and date but no amount. Being the first in an otherwise empty
  // statement, it is reported as booking 1.
  std::string entry = "<Ntry><CdtDbtInd>CRDT</CdtDbtInd><BookgDt><Dt>2024-01-02</Dt></BookgDt></Ntry>";
  QByteArray missingAmount = banktest::camt({});
  missingAmount.replace("</Stmt>", QByteArray::fromStdString(entry) + "</Stmt>");
  // Well formed, but February has no 30th, so the date must be checked and not merely split.
  QByteArray badDate = banktest::camt({{"2024-02-30", "1.00", "CRDT", "X", {}}});
  const std::vector<Case> cases = {
      {"abgebrochen.xml", banktest::camt(banktest::firstStatement()).left(900), bankimport::ErrorCode::Broken,
       "kein lesbarer Kontoauszug"},
      {"ueberweisung.xml",
       "<?xml version=\"1.0\"?><Document xmlns=\"urn:iso:std:iso:20022:tech:xsd:pain.001.001.03\"><CstmrCdtTrfInitn/>"
       "</Document>",
       bankimport::ErrorCode::NotAStatement, "ist kein Kontoauszug"},
      {"ohnebetrag.xml", missingAmount, bankimport::ErrorCode::Broken, "die Buchung 1 hat keinen gültigen Betrag"},
      {"falschesdatum.xml", badDate, bankimport::ErrorCode::Broken, "kein gültiges Buchungsdatum"},
      {"kaputt.zip", QByteArray("PK\x03\x04", 4) + QByteArray(200, 'x'), bankimport::ErrorCode::Broken,
       "ZIP-Datei"},
      {"bild.png", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), bankimport::ErrorCode::NotAStatement,
       "weder ein Kontoauszug"},
      {"umsatz.csv",
       "Buchungstag;Betrag;Verwendungszweck\n01.02.2024;10,00;a\n31.02.2024;5,00;b\n",
       bankimport::ErrorCode::Broken, "Zeile 3 der Datei umsatz.csv hat kein Datum"},
      {"betrag.csv", "Buchungstag;Betrag;Verwendungszweck\n01.02.2024;zehn;a\n", bankimport::ErrorCode::Broken,
       "Zeile 2 der Datei betrag.csv hat keinen Betrag"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      // One bad row or entry refuses the whole file, even if those before it are good. Otherwise a
      // statement could be taken over with bookings missing.
      year().read(file(c.name, c.bytes));
      ADD_FAILURE() << "read";
    } catch (const bankimport::Error& e) {
      EXPECT_EQ(e.code(), c.code);
      // Looks for a part of the message, so the rest of the wording may change.
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
  // A ZIP holding something else than camt.
  banktest::writeZip(folder.file("gemischt.zip"), {{"a.xml", banktest::camt({})}, {"liesmich.txt", "Hallo"}});
  try {
    // The member a.xml alone would be readable. The foreign text file still refuses the archive,
    // and the message must name that member, not just the ZIP.
    year().read(QString::fromStdString(folder.file("gemischt.zip")));
    ADD_FAILURE() << "read";
  } catch (const bankimport::Error& e) {
    EXPECT_EQ(e.code(), bankimport::ErrorCode::NotAStatement);
    EXPECT_NE(std::string(e.what()).find("gemischt.zip/liesmich.txt"), std::string::npos) << e.what();
  }
}

}  // namespace
