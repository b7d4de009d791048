/*
 * Checks how a single record turns values into the fixed-width text of its fields and back,
 * without a table or a file. Each test builds a record on the same five-field layout, sets a value
 * by field name, and compares the raw bytes with what the typed getters return.
 */
#include <gtest/gtest.h>

#include "dbase/error.h"
#include "dbase/record.h"

namespace dbase {
namespace {

std::shared_ptr<FieldList> layout() {
  auto f = std::make_shared<FieldList>(FieldList{{"NAME", FieldType::Character, 8, 0},
                                                 {"BETRAG", FieldType::Numeric, 10, 2},
                                                 {"NR", FieldType::Float, 5, 0},
                                                 {"TAG", FieldType::Date, 8, 0},
                                                 {"OK", FieldType::Logical, 1, 0}});
  int offset = 0;
  // Offsets are running sums of the lengths, here 0, 8, 18, 23 and 31. The offset must be taken
  // before the length is added, or each field would start where the next one belongs.
  for (auto& d : *f) d.offset = offset, offset += d.length;
  return f;
}

TEST(Record, StoresNumbersAsDbaseText) {
  Record r(layout());
  const struct {
    int64_t cents;
    const char* stored;
  } cases[] = {{123450, "   1234.50"},
               {-75, "     -0.75"},
               {0, "      0.00"},
               {5, "      0.05"},
               {-123456789, "-1234567.89"}};
  for (const auto& c : cases) {
    // "-1234567.89" needs 11 characters and BETRAG has 10. Such a value must be refused, not cut.
    if (std::string(c.stored).size() > 10) {
      EXPECT_THROW(r.setScaled("BETRAG", c.cents, 2), Error);
      continue;
    }
    // The lower-case name must find the same field as "BETRAG".
    r.setScaled("betrag", c.cents, 2);
    EXPECT_EQ(r.raw("BETRAG"), c.stored);
    EXPECT_EQ(r.scaled("BETRAG", 2), c.cents);
  }
  r.setNumber("NR", 17);
  EXPECT_EQ(r.raw("NR"), "   17");
}

TEST(Record, ReadsForeignNumberTextToCentsHalfAwayFromZero) {
  Record r(layout());
  const struct {
    const char* stored;
    std::optional<int64_t> cents;
  } cases[] = {{"1.5       ", 150}, {"  12.345  ", 1235},         {" -12.345  ", -1235},
               {"      0.10", 10},  {"          ", std::nullopt}, {"**********", std::nullopt},
               {"  12,50   ", 1250}};
  for (const auto& c : cases) {
    // Stores the text unformatted, as another program could have left it.
    r.setRaw(r.fieldIndex("BETRAG"), c.stored);
    EXPECT_EQ(r.scaled("BETRAG", 2), c.cents) << c.stored;
  }
}

TEST(Record, KeepsTextAsBytesAndTrimsOnlyTrailingBlanks) {
  Record r(layout());
  r.setText("NAME", "\xC4pfel ");  // Windows-1252 Ä
  EXPECT_EQ(r.raw("NAME"), "\xC4pfel   ");
  EXPECT_EQ(r.text("NAME"), "\xC4pfel");
  // Nine characters into a field of eight: the last one is dropped without an error, and the
  // leading blank stays.
  r.setText("NAME", " A0101xyz");
  EXPECT_EQ(r.text("NAME"), " A0101xy");
}

TEST(Record, DatesAndLogicalsHaveBlankForms) {
  Record r(layout());
  EXPECT_FALSE(r.date("TAG").has_value());
  r.setDate("TAG", Date{2024, 3, 1});
  EXPECT_EQ(r.raw("TAG"), "20240301");
  r.setDate("TAG", std::nullopt);
  EXPECT_EQ(r.raw("TAG"), "        ");
  // 2023 is no leap year, so the date is refused instead of being stored.
  EXPECT_THROW(r.setDate("TAG", Date{2023, 2, 29}), Error);
  r.setLogical("OK", true);
  EXPECT_EQ(r.logical("OK"), true);
  r.setLogical("OK", std::nullopt);
  EXPECT_EQ(r.raw("OK"), "?");
  EXPECT_THROW(r.text("NOPE"), Error);
}

}  // namespace
}  // namespace dbase
