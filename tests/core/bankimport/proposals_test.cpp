// Proposals from statements (account codes learnt from the year, the open year, bookings already
// taken over) and the confirmed proposals appended all together, read back with dbfread.
#include <gtest/gtest.h>

#include <QDir>
#include <filesystem>

#include "core/bankimport/camtreader.h"
#include "core/bankimport/error.h"
#include "core/bankimport/statementimport.h"
#include "core/data/cp1252.h"
#include "core/journal/entrylogic.h"
#include "dbase/paths.h"
#include "dbase/table.h"
#include "support/bankfixture.h"
#include "support/statementfixture.h"
#include "support/yearfixture.h"

namespace {

namespace fs = std::filesystem;
using bankimport::Proposal;

// The leading blank is part of the code. The journal rows hold it too, while proposalLine prints
// the code without it, so comparing against C0201 without the blank would fail.
const std::string kCash = " C0201";

// Runs the given entries through a camt.053 document and back, so the tests get statements as the
// reader makes them. The version lets the same bookings arrive in another camt format.
std::vector<bankimport::Statement> read(const std::vector<banktest::CamtEntry>& entries, int version = 2) {
  return bankimport::readCamt(banktest::camt(entries, banktest::CamtKind::Statement053, version), QStringLiteral("a.xml"));
}

// The note is appended here in brackets because proposalLine leaves it out. An expected line
// without brackets therefore also states that the proposal has no note.
std::vector<std::string> shown(const std::vector<Proposal>& proposals) {
  std::vector<std::string> out;
  for (const Proposal& p : proposals) {
    std::string line = bankimport::proposalLine(p).toStdString();
    if (!p.note().isEmpty()) line += " [" + p.note().toStdString() + "]";
    out.push_back(line);
  }
  return out;
}

// The usual path is year(), propose(), confirmed() and then ImportYear::append(). gtest builds a
// new fixture for each test, so what one test appends, logs or deletes does not reach the next.
class Proposals : public ::testing::Test {
 protected:
  void SetUp() override { journal = banktest::yearWithEntries(folder); }
  // Makes a new ImportYear on every call. A test that has changed the folder calls it again to see
  // what was really stored, not what an older object still holds.
  bankimport::ImportYear year() const {
    return bankimport::ImportYear(folder.values.dataFolder, folder.values.journalFile, folder.values.planFile);
  }
  // propose() takes one cash code for each statement, in the same order, hence the vector sized
  // after s.
  std::vector<Proposal> propose(const bankimport::ImportYear& y, const std::vector<bankimport::Statement>& s) const {
    return y.propose(s, std::vector<std::string>(s.size(), kCash));
  }
  // Every new proposal, with a default account where none was learnt.
  static std::vector<Proposal> confirmed(std::vector<Proposal> proposals) {
    // For the first statement eight of nine proposals remain, because the booking of 30.12.2023 is
    // not New. Four of the eight have no learnt account and get E0103, without which append()
    // would refuse them.
    std::vector<Proposal> out;
    for (Proposal& p : proposals) {
      if (p.status != Proposal::Status::New) continue;
      if (p.account.empty()) p.account = " E0103";
      out.push_back(p);
    }
    return out;
  }
  // A snapshot of the data folder: comparing two of them shows whether anything was written in
  // between.
  std::map<std::string, std::string> files() const { return testsupport::folderBytes(folder.values.dataFolder); }

  testsupport::DataFolder folder;
  std::string journal;
};

TEST_F(Proposals, AccountsAreLearntFromTheYearsEntriesTextsAreCutAsTheEntryCuts) {
  // The accounts come from earlier entries: Stadtwerke Brixen was booked on A0701, Huber Maria on
  // E0301 and Mesner Gehalt on A0301. The reversal keeps A0701 although its money comes in.
  // Letters missing from code page 1252 lose their accent or stroke (ř becomes r, Ł becomes L) or
  // turn into question marks, while ä and € stay.
  EXPECT_EQ(shown(propose(year(), read(banktest::firstStatement()))),
            (std::vector<std::string>{
                "31.01.2024\tA0701\tC0201\t98,40\tA\tStadtwerke Brixen, Strom Jänner 2024",
                "01.02.2024\tE0301\tC0201\t400,00\tE\tHuber Maria, Miete Februar",
                "03.02.2024\t\tC0201\t50,00\tE\tDvorák Lukasz, Spende Orgel",
                "03.02.2024\t\tC0201\t60,00\tE\t???? ??????, Spende",
                "03.02.2024\t\tC0201\t40,00\tE\tMüller & Söhne, Spende Kirche 40 €",
                "05.02.2024\tA0701\tC0201\t98,40\tE\tStorno Stadtwerke Brixen, Rücklastschrift Strom Jänner",
                "06.02.2024\tA0301\tC0201\t500,00\tA\tMesner Gehalt Februar",
                "30.12.2023\t\tC0201\t12,00\tA\tBankspesen Dezember [außerhalb des Rechnungsjahres 2024]",
                "08.02.2024\t\tC0201\t5,20\tA\tKontoführung",
            }));
  const std::vector<Proposal> second = propose(year(), read(banktest::secondStatement(), 8));
  // The third booking of the second statement has a counterparty and remittance too long for one
  // entry.
  const Proposal& long_ = second.at(2);
  const std::string full = "Pfarrgemeinderat St. Martin, Zuschuss Jugendlager Sommer 2024 laut Beschluss vom "
                           "12.01.2024 Rechnungen liegen bei";
  // Compared with app::entryText, so that an imported text is cut exactly like any other entry
  // text.
  EXPECT_EQ(long_.text, app::entryText(QString::fromStdString(full)));
  // The fixed length also catches a change in entryText itself, which the comparison above would
  // let pass. The cut falls after the "l" of "laut".
  EXPECT_EQ(long_.text.size(), 63u);
  // Amounts are whole cents: 1.234,50 is 123450.
  EXPECT_EQ(long_.amount, 123450);
}

TEST_F(Proposals, AppendedEntriesAreNumberedAfterTheHighestAndReadBackByDbfread) {
  bankimport::ImportYear y = year();
  const std::vector<Proposal> chosen = confirmed(propose(y, read(banktest::firstStatement())));
  ASSERT_EQ(chosen.size(), 8u);
  // A changed copy of the settings. The cash code for this IBAN reaches the disk through append(),
  // which stores the settings along with the entries.
  bankimport::BankSettings remember = y.settings();
  remember.setCash(QString::fromLatin1(banktest::kIban), kCash);
  const bankimport::AppendResult result =
      y.append(chosen, remember, QDateTime(QDate(2024, 2, 29), QTime(18, 0)));
  EXPECT_EQ(result.appended, 8);
  EXPECT_EQ(result.firstNumber, 6);  // after 5, the highest; 4 stays a gap
  EXPECT_EQ(result.lastNumber, 13);
  EXPECT_TRUE(fs::is_directory(result.backupFolder));

  // Read by dbfread, so a mistake shared by our own writer and reader would still show. Money
  // coming in stands in the sixth field, money going out in the seventh. The reversal, number 11,
  // therefore has 98.40 as income on the expense account A0701.
  EXPECT_EQ(stmttest::dbfreadJournal(journal),
            "1|20240102| E0101| C0101|Sonntagskollekte|150.00|0.00|2|0\n"
            "2|20240105| A0701| C0201|Stadtwerke Brixen, Strom Dezember|0.00|120.00|1|0\n"
            "3|20240110| A0301| C0201|Mesner Gehalt Jänner|0.00|500.00|1|0\n"
            "5|20240112| E0301| C0201|Huber Maria, Miete Wohnung|400.00|0.00|2|0\n"
            "6|20240131| A0701| C0201|Stadtwerke Brixen, Strom Jänner 2024|0.00|98.40|1|0\n"
            "7|20240201| E0301| C0201|Huber Maria, Miete Februar|400.00|0.00|2|0\n"
            "8|20240203| E0103| C0201|Dvorák Lukasz, Spende Orgel|50.00|0.00|2|0\n"
            "9|20240203| E0103| C0201|???? ??????, Spende|60.00|0.00|2|0\n"
            "10|20240203| E0103| C0201|Müller & Söhne, Spende Kirche 40 €|40.00|0.00|2|0\n"
            "11|20240205| A0701| C0201|Storno Stadtwerke Brixen, Rücklastschrift Strom Jänner|98.40|0.00|2|0\n"
            "12|20240206| A0301| C0201|Mesner Gehalt Februar|0.00|500.00|1|0\n"
            "13|20240208| E0103| C0201|Kontoführung|0.00|5.20|1|0\n");
  // The index knows the new rows: the journal is whole.
  EXPECT_TRUE(dbase::Table::open(journal, dbase::OpenMode::ReadOnly)->check().empty());

  // Remembered: the account's cash code, and what was taken over.
  bankimport::ImportYear again = year();
  EXPECT_EQ(again.settings().cashFor(QString::fromLatin1(banktest::kIban)), kCash);
  // The same bookings now come as version 08. They must be recognised although the file differs,
  // including Kontoführung, which has no bank reference of its own.
  const std::vector<Proposal> repeated = propose(again, read(banktest::firstStatement(), 8));
  for (const Proposal& p : repeated)
    EXPECT_NE(p.status, Proposal::Status::New) << bankimport::proposalLine(p).toStdString();
  // The second statement overlaps the first by two bookings. Those carry the note and no account,
  // and the third is still open.
  EXPECT_EQ(shown(propose(again, read(banktest::secondStatement()))),
            (std::vector<std::string>{
                "06.02.2024\t\tC0201\t500,00\tA\tMesner Gehalt Februar [bereits eingelesen]",
                "08.02.2024\t\tC0201\t5,20\tA\tKontoführung [bereits eingelesen]",
                "10.02.2024\t\tC0201\t1.234,50\tE\tPfarrgemeinderat St. Martin, Zuschuss Jugendlager Sommer 2024 l",
            }));
  const std::string log = testsupport::fileBytes(again.logPath());
  // The fields are cash code, booking date, signed cents, reference, entry number and time of
  // import. 500,00 going out is -50000, and 12 is the number the journal gave this entry. The time
  // is the one passed to append() above.
  EXPECT_NE(log.find("C0201\t2024-02-06\t-50000\tREF-005\t12\t2024-02-29T18:00:00\n"), std::string::npos) << log;
  EXPECT_EQ(QDir(QString::fromStdString(again.logPath())).dirName(), QStringLiteral("kr202401-kontoauszug.txt"));
}

TEST_F(Proposals, AnImportedEntryDeletedSinceIsProposedAgain) {
  bankimport::ImportYear y = year();
  y.append(confirmed(propose(y, read(banktest::firstStatement()))), y.settings());
  {
    // Entry 12 ("Mesner Gehalt Februar") deleted in the main window.
    auto table = dbase::Table::open(journal, dbase::OpenMode::Exclusive);
    // Record numbers start at 1 and are not entry numbers: number 4 is a gap, so entry 12 has to
    // be searched for.
    for (uint32_t recno = 1; recno <= table->recordCount(); ++recno)
      if (data::readJournalEntry(table->read(recno)).nummer == 12) table->setDeleted(recno, true);
  }
  const std::vector<Proposal> second = propose(year(), read(banktest::secondStatement()));
  // The log still lists this booking, but its entry is gone. A booking counts as taken over when
  // it is logged and its entry is still in the journal.
  EXPECT_EQ(second.at(0).status, Proposal::Status::New);
  EXPECT_EQ(second.at(0).account, " A0301");
  EXPECT_EQ(second.at(1).status, Proposal::Status::AlreadyImported);

  // A year put back from the copy taken before the import gets every booking back.
  const std::vector<Proposal> first = propose(year(), read(banktest::firstStatement()));
  // Eight bookings were appended and one was deleted, which leaves seven. The ninth proposal lies
  // outside the year.
  EXPECT_EQ(std::count_if(first.begin(), first.end(),
                          [](const Proposal& p) { return p.status == Proposal::Status::AlreadyImported; }),
            7);
  // Puts the journal back to its four earlier entries but leaves the log alone, so all eight
  // logged bookings now lack their entry.
  data::writeJournalTable(journal, banktest::earlierEntries(), true);
  const std::vector<Proposal> restored = propose(year(), read(banktest::firstStatement()));
  EXPECT_EQ(std::count_if(restored.begin(), restored.end(),
                          [](const Proposal& p) { return p.status == Proposal::Status::New; }),
            8);
}

TEST_F(Proposals, ABookingTwiceInOneImportIsProposedOnce) {
  std::vector<bankimport::Statement> both = read(banktest::firstStatement());
  for (bankimport::Statement& s : read(banktest::secondStatement(), 8)) both.push_back(std::move(s));
  const std::vector<Proposal> proposals = propose(year(), both);
  ASSERT_EQ(proposals.size(), 12u);
  // Nothing has been appended yet. Proposals 9 and 10 repeat numbers 6 and 8 of the same call, so
  // propose() also has to compare the bookings with each other.
  EXPECT_EQ(proposals[9].status, Proposal::Status::AlreadyImported);
  EXPECT_EQ(proposals[10].status, Proposal::Status::AlreadyImported);
  EXPECT_EQ(proposals[11].status, Proposal::Status::New);
}

TEST_F(Proposals, AllOrNoneNothingIsWrittenWhenOneProposalCannotBeAnEntry) {
  bankimport::ImportYear y = year();
  const std::vector<Proposal> all = confirmed(propose(y, read(banktest::firstStatement())));
  bankimport::BankSettings remember = y.settings();
  remember.setCash(QString::fromLatin1(banktest::kIban), kCash);
  struct Case {
    const char* name;
    std::function<void(Proposal&)> spoil;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"no account", [](Proposal& p) { p.account.clear(); }, "kein Konto gewählt"},
      {"account not in plan", [](Proposal& p) { p.account = " A9999"; }, "A-99-99 gibt es im Kontenplan nicht"},
      {"main group", [](Proposal& p) { p.account = "HA0100"; }, "gibt es im Kontenplan nicht"},
      {"no cash account", [](Proposal& p) { p.cash = " A0101"; }, "A-01-01 ist kein Kassakonto"},
      {"other year", [](Proposal& p) { p.date = dbase::Date{2025, 1, 2}; }, "außerhalb des Rechnungsjahres 2024"},
      {"already imported", [](Proposal& p) { p.status = Proposal::Status::AlreadyImported; }, "sie ist bereits eingelesen"},
  };
  const auto before = files();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Proposal> spoilt = all;
    // Proposal 5 is the reversal over 98,40. Five good proposals come before it, so an append()
    // that wrote while still checking would leave rows behind.
    c.spoil(spoilt[5]);
    try {
      y.append(spoilt, remember);
      ADD_FAILURE() << "appended";
    } catch (const bankimport::Error& e) {
      // Refused means that the proposals are at fault, whereas a failure to write is reported as
      // Failed. The message also has to name the booking concerned.
      EXPECT_EQ(e.code(), bankimport::ErrorCode::Refused);
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("über 98,40 (Storno Stadtwerke Brixen"), std::string::npos) << e.what();
    }
    EXPECT_EQ(files(), before);
    // The checks come before the backup, so a refused import does not even leave a backup folder.
    EXPECT_FALSE(fs::exists(folder.values.dataFolder + "sicherung"));
  }
}

TEST_F(Proposals, AJournalHeldElsewhereOrAFailureHalfWayLeavesTheYearAsItWas) {
  bankimport::ImportYear y = year();
  const std::vector<Proposal> all = confirmed(propose(y, read(banktest::firstStatement())));
  const std::string journalBytes = testsupport::fileBytes(journal);
  {
    // Another open handle on the journal, even a shared one, must stop append(). It stays open
    // until the block ends.
    auto held = dbase::Table::open(journal, dbase::OpenMode::Shared);
    try {
      y.append(all, y.settings());
      ADD_FAILURE() << "appended";
    } catch (const bankimport::Error& e) {
      EXPECT_EQ(e.code(), bankimport::ErrorCode::Failed);
      EXPECT_NE(std::string(e.what()).find("Es wurde keine Buchung angefügt"), std::string::npos) << e.what();
    }
  }
  EXPECT_EQ(testsupport::fileBytes(journal), journalBytes);

  // The list of taken-over bookings cannot be written: the appended rows go again.
  fs::create_directory(y.logPath());
  try {
    y.append(all, y.settings());
    ADD_FAILURE() << "appended";
  } catch (const bankimport::Error& e) {
    EXPECT_EQ(e.code(), bankimport::ErrorCode::Failed);
    EXPECT_NE(std::string(e.what()).find("Es wurde keine Buchung angefügt"), std::string::npos) << e.what();
  }
  EXPECT_EQ(stmttest::dbfreadJournal(journal).find("|Kontoführung|"), std::string::npos);
  // The four earlier entries are left. This checks the rows and, below, the index, not the bytes
  // as in the first case.
  EXPECT_EQ(data::readJournal(journal).size(), 4u);
  EXPECT_TRUE(dbase::Table::open(journal, dbase::OpenMode::ReadOnly)->check().empty());
}

TEST_F(Proposals, TheCashCodeComesFromTheCallOrTheRememberedAccountAndMustBeACashAccount) {
  const bankimport::Statement statement = read(banktest::firstStatement()).at(0);
  bankimport::ImportYear y = year();
  try {
    y.cashFor(statement);
    ADD_FAILURE() << "no cash code";
  } catch (const bankimport::Error& e) {
    EXPECT_EQ(e.code(), bankimport::ErrorCode::NoCashAccount);
    EXPECT_NE(std::string(e.what()).find("DE02120300000000202051 ist noch keiner Kassa zugeordnet"),
              std::string::npos);
  }
  // A code given in the call is enough, with nothing remembered for the account.
  EXPECT_EQ(y.cashFor(statement, " C0202"), " C0202");
  // A C in the code does not suffice: C0501, C0299 and the main group HC0200 are refused like the
  // expense account A0101.
  for (const char* code : {" A0101", " C0501", " C0299", "HC0200"}) {
    SCOPED_TRACE(code);
    EXPECT_THROW(y.cashFor(statement, code), bankimport::Error);
  }
  bankimport::BankSettings settings = y.settings();
  // Lower case and blanks in the IBAN must not matter: the statement's own spelling has to find
  // this code again.
  settings.setCash(QStringLiteral("de02 1203 0000 0000 2020 51"), " C0101");
  settings.save(folder.values.dataFolder);
  EXPECT_EQ(year().cashFor(statement), " C0101");
  EXPECT_TRUE(fs::exists(folder.values.dataFolder + "kontoauszug.ini"));
  EXPECT_FALSE(fs::exists(folder.values.dataFolder + "kolv.INI")) << "kolv.INI keeps only its own keys";
}

}  // namespace
