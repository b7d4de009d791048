// Files our engine writes, read back by tools no one here wrote, and the other way round.
#include <gtest/gtest.h>

#include <random>

#include "dbase/view.h"
#include "support/dbasefixture.h"

namespace dbase {
namespace {

using test::TempDir;

// The names go in as Windows-1252 bytes and are expected back as UTF-8, which works only if the
// header tells the reader the right code page.
TEST(Oracle, DbfreadReadsEveryFieldWeWrite) {
  TempDir dir;
  const FieldList fields = {{"NAME", FieldType::Character, 12, 0},
                            {"BETRAG", FieldType::Numeric, 16, 2},
                            {"NR", FieldType::Float, 10, 0},
                            {"TAG", FieldType::Date, 8, 0},
                            {"OK", FieldType::Logical, 1, 0}};
  Table::create(dir.file("t.dbf"), fields);
  auto t = Table::open(dir.file("t.dbf"), OpenMode::Exclusive);
  // The tag makes the table own an index, which the script reads back as an mdx_flag of 1.
  t->addTag("name", "NAME");
  const struct {
    const char* name;
    int64_t cents;
    double nr;
    std::optional<Date> day;
    std::optional<bool> ok;
  } rows[] = {{"Gr\xFC\xDF Gott", 123450, 1, Date{2024, 1, 31}, true},
              {"\x80uro \xC4\xD6\xDC", -75, -17, Date{1999, 12, 31}, false},
              {"", 0, 0, std::nullopt, std::nullopt},
              {"gel\xF6scht", 99999999999999, 42, Date{2024, 2, 29}, true}};
  for (const auto& r : rows) {
    Record rec = t->blankRecord();
    rec.setText("NAME", r.name);
    rec.setScaled("BETRAG", r.cents, 2);
    rec.setNumber("NR", r.nr);
    rec.setDate("TAG", r.day);
    rec.setLogical("OK", r.ok);
    t->append(rec);
  }
  // The script prints deleted rows after the live ones, so the fourth row keeps its place in the
  // expected output.
  t->setDeleted(4, true);
  // Closes the table before Python opens the file.
  t.reset();
  const std::string script =
      "import dbfread\n"
      "t = dbfread.DBF('" +
      dir.file("t.dbf") +
      "', load=True)\n"
      "print(t.encoding, t.header.mdx_flag, t.header.language_driver, len(t.deleted))\n"
      "for r in list(t.records) + list(t.deleted):\n"
      "    print('|'.join(repr(v) for v in r.values()))\n";
  test::writeFile(dir.file("read.py"), script);
  // Error output is merged into stdout so that a Python traceback shows up in the failure message.
  const auto r = test::run(std::string(KOLV_PYTHON) + " " + dir.file("read.py") + " 2>&1");
  ASSERT_EQ(r.status, 0) << r.out;
  // The first line holds the encoding, the index flag, the language driver and the number of
  // deleted rows. 87 is hex 57, the value the header test in table_test.cpp expects in byte 29.
  EXPECT_EQ(r.out,
            "cp1252 1 87 1\n"
            "'Grüß Gott'|1234.5|1.0|datetime.date(2024, 1, 31)|True\n"
            "'€uro ÄÖÜ'|-0.75|-17.0|datetime.date(1999, 12, 31)|False\n"
            "''|0.0|0.0|None|None\n"
            "'gelöscht'|999999999999.99|42.0|datetime.date(2024, 2, 29)|True\n");
}

// Perl XBase walks every tag in the same order as our engine, through inserts that split
// nodes on several levels, key changes, deleted rows and negative and fractional numbers.
TEST(Oracle, PerlXBaseWalksOurTagsInOurOrder) {
  TempDir dir;
  Table::create(dir.file("kr202401.dbf"), test::journalFields());
  auto t = Table::open(dir.file("kr202401.dbf"), OpenMode::Exclusive);
  // The tags exist before the first row, so the index grows by single inserts and not by one build
  // over finished data. The tag "betrag" is on the field AUSGABE, so tag and field names need not
  // agree.
  t->addTags({{"cod", "COD"}, {"datum", "DATUM"}, {"betrag", "AUSGABE"}, {"nummer", "NUMMER"}});
  std::mt19937 rng(11);
  for (int i = 0; i < 4500; ++i) {
    // At most 40 * 90 = 3600 different codes for 4500 rows, so equal keys are certain and their
    // order among themselves is compared too.
    const std::string cod = " A" + std::to_string(10 + rng() % 40) + std::to_string(10 + rng() % 90);
    // Months 01 to 09 and days 10 to 19 make each date a real day. About one row in ten gets a
    // null date instead, which puts blank keys into the DATUM tag.
    const std::string date = std::to_string(1990 + rng() % 40) + "0" + std::to_string(1 + rng() % 9) + "1" +
                             std::to_string(rng() % 10);
    t->append(test::journalRow(*t, static_cast<int>(rng() % 5000) - 2500, rng() % 10 ? date.c_str() : nullptr,
                               cod.c_str(), " C0201", "t", 0,
                               static_cast<int64_t>(rng() % 2000001) - 1000000));
  }
  // The updates crowd keys together: COD becomes one single value and AUSGABE falls between -1.00
  // and 1.00. This removes keys all over the tree and builds long runs of equal ones.
  for (int i = 0; i < 400; ++i) {
    const uint32_t r = 1 + rng() % t->recordCount();
    Record rec = t->read(r);
    rec.setScaled("AUSGABE", static_cast<int64_t>(rng() % 201) - 100, 2);
    rec.setText("COD", " A0000");
    t->update(r, rec);
    t->setDeleted(1 + rng() % t->recordCount(), true);
  }
  ASSERT_TRUE(t->check().empty());
  for (const auto& [tag, type] : {std::pair{"COD", 'C'}, {"DATUM", 'D'}, {"BETRAG", 'N'}, {"NUMMER", 'N'}}) {
    const auto ours = test::engineWalk(*t, tag);
    // Deleted rows keep their index entries, so the walk still counts all 4500.
    ASSERT_EQ(ours.size(), 4500u);
    // Perl reads the files while the table is still open here, so the engine's changes must
    // already have reached them.
    EXPECT_EQ(test::perlWalk(dir.file("kr202401.dbf"), tag, type), ours) << tag;
  }
  // The names come back in upper case and in alphabetical order, although the tags were added as
  // cod, datum, betrag, nummer.
  const auto list = test::run(std::string("index_dump ") + dir.file("kr202401.mdx"));
  EXPECT_EQ(list.out, "BETRAG\nCOD\nDATUM\nNUMMER\n");
}

TEST(Oracle, TableWrittenByPythonDbfTakesOurTags) {
  TempDir dir;
  const std::string script =
      "import dbf, datetime\n"
      "t = dbf.Table('" +
      dir.file("fremd.dbf") +
      "', 'COD C(6); TEXT C(30); BETRAG N(12,2); TAG D', "
      "dbf_type='db3', codepage='cp1252')\n"
      "t.open(dbf.READ_WRITE)\n"
      "for i in range(300):\n"
      "    t.append((' A%04d' % ((i * 37) % 1000), 'Zeile %d äö' % i, (i * 7919 % 1000) / 4.0 - 100,"
      " datetime.date(2020, 1 + i % 12, 1 + i % 28)))\n"
      "t.close()\n";
  test::writeFile(dir.file("write.py"), script);
  const auto w = test::run(std::string(KOLV_PYTHON) + " " + dir.file("write.py") + " 2>&1");
  ASSERT_EQ(w.status, 0) << w.out;
  auto t = Table::open(dir.file("fremd.dbf"), OpenMode::Exclusive);
  ASSERT_EQ(t->recordCount(), 300u);
  EXPECT_EQ(t->read(3).text("TEXT"), "Zeile 2 \xE4\xF6");
  // Record 2 comes from i = 1: 919 / 4.0 - 100 = 129.75, and in cents 919 * 25 - 10000 = 12975.
  EXPECT_EQ(t->read(2).scaled("BETRAG", 2), (7919 % 1000) * 25 - 10000);
  // Here the index is built over 300 rows that already exist, unlike the insert path of the test
  // above.
  t->addTags({{"cod", "COD"}, {"betrag", "BETRAG"}, {"tag", "TAG"}});
  ASSERT_TRUE(t->check().empty());
  for (const auto& [tag, type] : {std::pair{"COD", 'C'}, {"BETRAG", 'N'}, {"TAG", 'D'}})
    EXPECT_EQ(test::perlWalk(dir.file("fremd.dbf"), tag, type), test::engineWalk(*t, tag)) << tag;
}

TEST(Oracle, ForeignIndexIsReadWalkedAndMaintained) {
  TempDir dir;
  // Works on copies because the test changes the index. They keep their upper-case names while the
  // opening below uses lower case, so the table and its index must be found whatever the case.
  for (const char* f : {"KR209901.DBF", "KR209901.MDX"})
    test::copyFile(std::string(KOLV_FIXTURES) + "/foreign-mdx/" + f, dir.file(f));
  auto t = Table::open(dir.file("kr209901.dbf"), OpenMode::Exclusive);
  ASSERT_EQ(t->recordCount(), 600u);
  EXPECT_TRUE(t->check().empty());
  for (const auto& [tag, type] : {std::pair{"COD", 'C'}, {"CODD", 'C'}, {"DATUM", 'D'}, {"NUMMER", 'N'}})
    EXPECT_EQ(test::perlWalk(dir.file("KR209901.DBF"), tag, type), test::engineWalk(*t, tag)) << tag;
  View v(t);
  v.setOrder("nummer");
  // The view skips deleted rows, while the table counts all 600 records.
  EXPECT_EQ(v.count(), 574u);
  ASSERT_TRUE(v.findKey(100.0));
  v.edit();
  // Moves the row from the middle of the NUMMER tag to its end, beyond the numbers 700 to 899
  // appended below, so it must still be the last row afterwards.
  v.record().setNumber("NUMMER", 100000);
  v.record().setText("COD", " A0000");
  v.post();
  // All 200 rows share one date and one code, which forces long runs of equal keys into the
  // foreign tree.
  for (int i = 0; i < 200; ++i)
    t->append(test::journalRow(*t, 700 + i, "20991231", " E0101", " C0201", "neu", 100 * i, 0));
  ASSERT_TRUE(v.last());
  EXPECT_EQ(v.current().number("NUMMER"), 100000);
  EXPECT_TRUE(t->check().empty());
  for (const auto& [tag, type] : {std::pair{"COD", 'C'}, {"CODD", 'C'}, {"DATUM", 'D'}, {"NUMMER", 'N'}}) {
    const auto ours = test::engineWalk(*t, tag);
    // 600 original rows plus 200 appended, deleted ones included.
    EXPECT_EQ(ours.size(), 800u);
    EXPECT_EQ(test::perlWalk(dir.file("KR209901.DBF"), tag, type), ours) << tag;
  }
}

}  // namespace
}  // namespace dbase
