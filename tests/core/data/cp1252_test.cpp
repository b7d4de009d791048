/*
 * Covers the conversions between Windows-1252 bytes, UTF-8 and QString, and the upper-casing and
 * comparison that work directly on the bytes. A character that Windows-1252 lacks becomes a
 * question mark.
 */
#include "core/data/cp1252.h"

#include <gtest/gtest.h>

namespace {

using namespace data::literals;

TEST(Cp1252, LiteralsBecomeSingleBytes) {
  // The expected text is split because a hex escape swallows all hex digits after it: "\xDCb"
  // would be read as one oversized escape.
  EXPECT_EQ("Übertrag"_cp,
            "\xDC"
            "bertrag");
  EXPECT_EQ("Außerordentliche"_cp,
            "Au\xDF"
            "erordentliche");
  EXPECT_EQ("€ – „x“"_cp, "\x80 \x96 \x84x\x93");
  EXPECT_EQ(""_cp.size(), 0u);
}

TEST(Cp1252, RoundTripThroughQString) {
  std::string all;
  // Each byte from 1 to 255 must survive the trip, even those without an assigned character.
  for (int b = 1; b < 256; ++b) all.push_back(static_cast<char>(b));
  EXPECT_EQ(data::toCp1252(data::fromCp1252(all)), all);
  EXPECT_EQ(data::fromCp1252("\x80"), QString(QChar(0x20AC)));
  EXPECT_EQ(data::toCp1252(u"Ω"), "?");
}

TEST(Cp1252, Utf8) {
  EXPECT_EQ(data::cp1252ToUtf8("Gr\xFC\xDF"
                               "e"),
            "Grüße");
  // Every byte as Qt's own encoder writes it, NUL and the five unassigned bytes included.
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  EXPECT_EQ(data::cp1252ToUtf8(all), data::fromCp1252(all).toStdString());
  std::string appended = "x";
  // The function adds to the string and keeps what is there, here the x.
  data::appendCp1252AsUtf8(appended, "\x80\xA0");
  EXPECT_EQ(appended, "x€\u00A0");
  EXPECT_EQ(data::utf8ToCp1252("Grüße"),
            "Gr\xFC\xDF"
            "e");
}

TEST(Cp1252, UpperCase) {
  struct Case {
    std::string_view in;
    std::string_view out;
  };
  // A fixed offset of 0x20 would be wrong: it would turn ÿ (FF) into ß (DF) and ÷ (F7) into ×
  // (D7), and š needs 0x10.
  const Case cases[] = {
      {"\xE4", "\xC4"},  // ä Ä
      {"\xE9", "\xC9"},  // é É
      {"\xFC", "\xDC"},  // ü Ü
      {"\xDF", "\xDF"},  // ß stays
      {"\xF7", "\xF7"},  // ÷ stays
      {"\x9A", "\x8A"},  // š Š
      {"\xFF", "\x9F"},  // ÿ Ÿ
      {"\xB5", "\xB5"},  // µ stays
      {"abz", "ABZ"},
  };
  for (const auto& c : cases) EXPECT_EQ(data::upperCp1252(c.in), c.out);
  EXPECT_TRUE(
      data::equalsIgnoreCaseCp1252("R\xFC"
                                   "ckgabe",
                                   "R\xDC"
                                   "CKGABE"));
  EXPECT_FALSE(data::equalsIgnoreCaseCp1252("abc", "abcd"));
}

}  // namespace
