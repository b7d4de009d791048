/*
 * Checks the layouts of the journal and plan tables and the conversion between their records and
 * the program's structs. The round trips create a table from the declared fields, write a struct
 * into it and compare what comes back. Amounts are whole cents in a JournalEntry but decimal
 * numbers in the table, so several tests aim at the limits and rounding of that step. The last
 * test covers how file names give the plan file, year and sequence.
 */
#include <gtest/gtest.h>

#include "core/data/amount.h"
#include "core/data/journaltable.h"
#include "core/data/plantable.h"
#include "core/data/yearfiles.h"
#include "dbase/table.h"
#include "support/datafixture.h"

namespace {

using datatest::TempDir;

TEST(JournalTable, Layout) {
  const dbase::FieldList fields = data::journal::fields();
  ASSERT_EQ(fields.size(), 9u);
  // A name that is not found fails the test but still returns an empty definition, so the
  // remaining checks run and report too.
  const auto field = [&](std::string_view name) {
    for (const auto& f : fields) {
      if (f.name == name) return f;
    }
    ADD_FAILURE() << name;
    return dbase::FieldDef{};
  };
  EXPECT_EQ(field("NUMMER").type, dbase::FieldType::Numeric);
  EXPECT_EQ(field("NUMMER").decimals, 0);
  EXPECT_EQ(field("DATUM").type, dbase::FieldType::Date);
  EXPECT_EQ(field("COD").length, 6);
  EXPECT_EQ(field("CODD").length, 6);
  EXPECT_EQ(field("TEXT").length, 63);
  for (const char* amount : {"EINNAHME", "AUSGABE"}) {
    EXPECT_EQ(field(amount).type, dbase::FieldType::Numeric);
    EXPECT_EQ(field(amount).decimals, 2);
    // The widest amount takes 16 characters: the sign, twelve digits, the point and two decimals.
    EXPECT_GE(field(amount).length, 16);  // -999999999999.99
  }
  const std::vector<std::pair<std::string, std::string>> tags = {
      {"cod", "COD"}, {"codd", "CODD"}, {"datum", "DATUM"}, {"nummer", "NUMMER"}};
  EXPECT_EQ(data::journal::tags(), tags);
}

TEST(JournalTable, EntryRoundTripInCents) {
  TempDir dir;
  const std::string path = dir.file("kr202401.dbf");
  dbase::Table::create(path, data::journal::fields());
  auto table = dbase::Table::open(path, dbase::OpenMode::Exclusive);

  data::JournalEntry entry;
  entry.nummer = 17;
  entry.datum = dbase::Date{2024, 12, 31};
  entry.cod = " A0101";
  entry.codd = " C0201";
  entry.text =
      "\xDC"
      "bertrag: 2023/17";
  entry.ausgabe = -data::kMaxAmountCents;  // the widest amount the program allows
  // Whole cents make this exactly 0; as floating-point euros, 0.10 + 0.20 - 0.30 would leave a
  // tiny remainder.
  entry.einnahme = 10 + 20 - 30;
  entry.ea = data::journal::kExpense;
  entry.eroeffnung = data::journal::kOpening;
  dbase::Record record = table->blankRecord();
  data::writeJournalEntry(record, entry);
  const uint32_t recno = table->append(record);

  const data::JournalEntry back = data::readJournalEntry(table->read(recno));
  EXPECT_EQ(back.nummer, 17);
  EXPECT_EQ(back.datum, entry.datum);
  EXPECT_EQ(back.cod, " A0101");
  EXPECT_EQ(back.codd, " C0201");
  EXPECT_EQ(back.text, entry.text);
  EXPECT_EQ(back.ausgabe, -data::kMaxAmountCents);
  EXPECT_EQ(back.einnahme, 0);
  EXPECT_EQ(back.amount(), -data::kMaxAmountCents);
  EXPECT_TRUE(back.isOpening());
}

TEST(JournalTable, BlankRowReadsAsUndecided) {
  TempDir dir;
  const std::string path = dir.file("kr202401.dbf");
  dbase::Table::create(path, data::journal::fields());
  auto table = dbase::Table::open(path, dbase::OpenMode::Exclusive);
  // The blank record is read without being appended. An empty date becomes no value, and direction
  // 0 leaves amount() without a value instead of returning 0.
  const data::JournalEntry blank = data::readJournalEntry(table->blankRecord());
  EXPECT_EQ(blank.nummer, 0);
  EXPECT_FALSE(blank.datum.has_value());
  EXPECT_EQ(blank.ea, 0);
  EXPECT_FALSE(blank.amount().has_value());
  EXPECT_FALSE(blank.isOpening());
}

TEST(JournalTable, Betrag) {
  struct Case {
    int ea;
    std::optional<int64_t> betrag;
  };
  // Direction 1 picks ausgabe (500) and 2 picks einnahme (700). Other values give no amount, even
  // with both fields filled.
  for (const Case c : {Case{1, 500}, Case{2, 700}, Case{0, std::nullopt}, Case{3, std::nullopt}}) {
    data::JournalEntry e;
    e.ausgabe = 500;
    e.einnahme = 700;
    e.ea = c.ea;
    EXPECT_EQ(e.amount(), c.betrag) << c.ea;
  }
}

TEST(JournalTable, ForeignAmountsRoundToCents) {
  TempDir dir;
  const std::string path = dir.file("foreign.dbf");
  // Three decimals and a single field, unlike the program's own journal. Reading must cope with
  // the absent fields and round -1234.5 cents away from zero to -1235.
  dbase::Table::create(path, {{"EINNAHME", dbase::FieldType::Numeric, 12, 3, 0}});
  auto table = dbase::Table::open(path, dbase::OpenMode::Exclusive);
  dbase::Record record = table->blankRecord();
  record.setScaled(0, -12345, 3);  // -12.345
  EXPECT_EQ(data::readJournalEntry(record).einnahme, -1235);
}

TEST(PlanTable, LayoutAndRoundTrip) {
  const std::vector<std::pair<std::string, std::string>> tags = {{"cod", "COD"}, {"k", "K"}};
  EXPECT_EQ(data::plan::tags(), tags);
  const dbase::FieldList fields = data::plan::fields();
  std::vector<std::pair<std::string, int>> layout;
  for (const auto& f : fields) {
    EXPECT_EQ(f.type, dbase::FieldType::Character);
    layout.emplace_back(f.name, f.length);
  }
  const std::vector<std::pair<std::string, int>> expected = {{"COD", 6},    {"TEXT", 60},   {"TEXTH", 60},
                                                             {"TEXTA", 60}, {"CODALFA", 7}, {"K", 2},
                                                             {"Z", 10},     {"CLOSE", 1},   {"ART", 2}};
  EXPECT_EQ(layout, expected);

  TempDir dir;
  data::PlanRecord r = datatest::row("KV0100",
                                     "\xDC"
                                     "bertrag Vorjahr",
                                     "x", "y");
  // Six characters in a field of seven: the comparison below holds only if reading drops the
  // padding blank.
  r.codalfa = "KV0100";
  r.k = "60";
  r.z = "z";
  r.close = "1";
  r.art = "V";
  const std::string path = datatest::makePlan(dir, "kw202401.dbf", {r});
  EXPECT_EQ(datatest::planInStoredOrder(path), std::vector<data::PlanRecord>{r});
}

TEST(YearFiles, Names) {
  EXPECT_EQ(data::planFileFor("kr202401.dbf"), "kw202401.dbf");
  // The prefix is matched without regard to case and comes out in lower case.
  EXPECT_EQ(data::planFileFor("Kr201902.dbf"), "kw201902.dbf");
  EXPECT_EQ(data::yearOf("kw201902.dbf"), "2019");
  EXPECT_EQ(data::sequenceOf("kw201902.dbf"), "02");
  // A name too short to hold a year gives an empty string.
  EXPECT_EQ(data::yearOf("kw"), "");
}

}  // namespace
