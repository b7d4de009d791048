// Amounts as the journal table holds them: text that is no number never counts as 0, and an
// amount with three decimals (a foreign file) is rounded to cents entry by entry.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "core/data/error.h"
#include "core/data/journaltable.h"
#include "core/data/yeardata.h"
#include "dbase/table.h"

namespace {

data::JournalEntry entry(int64_t number, int64_t income) {
  data::JournalEntry e;
  e.nummer = number;
  e.datum = dbase::Date{2023, 3, 1};
  e.cod = " E0101";
  e.codd = " C0201";
  e.einnahme = income;
  e.ea = data::journal::kIncome;
  return e;
}

// A journal whose entry number 17 holds `text` as stored in EINNAHME or AUSGABE.
std::string journalWith(const QTemporaryDir& dir, std::string_view field, const std::string& text,
                        int decimals = 2) {
  const std::string path = dir.path().toStdString() + "/kr202301.dbf";
  dbase::FieldList fields = data::journal::fields();
  for (dbase::FieldDef& f : fields)
    if (f.type == dbase::FieldType::Numeric && f.decimals == 2) f.decimals = decimals;
  dbase::Table::create(path, fields);
  auto table = dbase::Table::open(path, dbase::OpenMode::Exclusive);
  for (int64_t number : {16, 17, 18}) {
    dbase::Record record = table->blankRecord();
    data::writeJournalEntry(record, entry(number, 100));
    if (number == 17) record.setRaw(record.requireField(field), text);
    table->append(record);
  }
  return path;
}

TEST(UnreadableAmount, IsNeverReadAsZeroAndNamesTheEntry) {
  struct Case {
    const char* text;
    std::string_view field;
  };
  const Case cases[] = {{"12,50 Euro", data::journal::kEinnahme},
                        {"abc", data::journal::kAusgabe},
                        {"1e300", data::journal::kEinnahme},
                        {"****************", data::journal::kAusgabe}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    QTemporaryDir dir;
    const std::string path = journalWith(dir, c.field, c.text);
    try {
      data::readJournal(path);
      ADD_FAILURE() << "read as a number";
    } catch (const data::Error& e) {
      EXPECT_EQ(e.code(), data::ErrorCode::UnreadableAmount);
      EXPECT_EQ(std::string(e.what()), "Die Buchung Nr. 17 hat im Feld " + std::string(c.field) +
                                           " keinen lesbaren Betrag (\"" + c.text +
                                           "\"). Ein solcher Betrag wird nie als 0 gezählt: korrigieren Sie ihn "
                                           "im Journal und versuchen Sie es dann noch einmal.");
    }
    const auto table = dbase::Table::open(path, dbase::OpenMode::ReadOnly);
    const auto found = data::findUnreadableAmount(*table);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->recordNumber, 2u);
    EXPECT_EQ(found->entryNumber, 17);
  }
}

TEST(UnreadableAmount, BlankIsZero) {
  QTemporaryDir dir;
  const data::Entries entries = data::readJournal(journalWith(dir, data::journal::kAusgabe, ""));
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[1].ausgabe, 0);
  EXPECT_EQ(entries[1].einnahme, 100);
}

// A foreign table with three decimals: each amount is rounded half away from zero to cents as
// it is read, so the figures shown for the entries add up to the total shown; two entries of
// 0,005 are 0,01 each and 0,02 together (not the 0,01 of the exact sum).
TEST(ThreeDecimals, EachEntryIsRoundedToCentsAsItIsRead) {
  struct Case {
    const char* stored;
    int64_t cents;
  };
  const Case cases[] = {{"0.005", 1}, {"0.004", 0}, {"1.234", 123}, {"1.235", 124}, {"-0.005", -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    QTemporaryDir dir;
    const data::Entries entries = data::readJournal(journalWith(dir, data::journal::kEinnahme, c.stored, 3));
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].einnahme, 100);  // 1,00 written with three decimals
    EXPECT_EQ(entries[1].einnahme, c.cents);
  }
}

}  // namespace
