/*
 * Checks the reading of a help index and the decoding of help text. parseSitemap turns nested HTML
 * lists into a flat vector in document order, with the nesting kept as a depth, and findKeyword
 * returns a position in that vector. The decoding functions are also tested alone.
 */
#include "core/util/sitemap.h"

#include <gtest/gtest.h>

namespace {

TEST(Sitemap, ReadsNamesTopicsAndDepths) {
  const QByteArray hhk =
      "<HTML><BODY><UL>\n"
      "<LI> <OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"Betr&auml;ge\">"
      "<param name=\"Local\" value=\"eingabe.htm\"></OBJECT>\n"
      "<UL><LI><object type='text/sitemap'><PARAM NAME='Name' VALUE='Soll &amp; Haben'>"
      "<param name='Local' value='sub/soll.htm#oben'></object></UL>\n"
      "<LI><object type=\"text/site properties\"><param name=\"Name\" value=\"ignored\"></object>\n"
      "<LI><object type=\"text/sitemap\"><param name=\"Name\" value=\"\xc4nderungen\"></object>\n"
      "</UL></BODY></HTML>\n";
  const std::vector<util::SitemapEntry> entries = util::parseSitemap(hhk);
  // Three of the four objects count; the one of type text/site properties is passed over.
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].name, QString::fromUtf8("Beträge"));
  EXPECT_EQ(entries[0].local, QStringLiteral("eingabe.htm"));
  EXPECT_EQ(entries[0].depth, 0);
  EXPECT_EQ(entries[1].name, QStringLiteral("Soll & Haben"));
  EXPECT_EQ(entries[1].local, QStringLiteral("sub/soll.htm#oben"));
  // Depth counts the lists around an entry, less the outermost.
  EXPECT_EQ(entries[1].depth, 1);
  EXPECT_EQ(entries[2].name, QString::fromUtf8("Änderungen"));  // Windows-1252 byte
  EXPECT_TRUE(entries[2].local.isEmpty());

  EXPECT_EQ(util::findKeyword(entries, QStringLiteral(" soll & haben ")), 1u);
  EXPECT_EQ(util::findKeyword(entries, QString::fromUtf8("Änderungen")), std::nullopt);  // no topic
  // The whole name must match, apart from case and outer blanks.
  EXPECT_EQ(util::findKeyword(entries, QStringLiteral("Soll")), std::nullopt);
}

TEST(Sitemap, DecodesByDeclaredCharsetElseUtf8ElseWindows1252) {
  EXPECT_EQ(util::decodeHelpText("<meta charset=\"utf-8\">\xc3\xa4"),
            QString::fromUtf8("<meta charset=\"utf-8\">ä"));
  EXPECT_EQ(util::decodeHelpText("<meta content=\"text/html; charset=windows-1252\">\xe4\x80"),
            QString::fromUtf8("<meta content=\"text/html; charset=windows-1252\">ä€"));
  // The literal is split because a hex escape would otherwise take the following e as another
  // digit.
  EXPECT_EQ(util::decodeHelpText("Gr\xc3\xb6\xc3\x9f"
                                 "e"),
            QString::fromUtf8("Größe"));
  // These bytes are not valid UTF-8, so Windows-1252 is used.
  EXPECT_EQ(util::decodeHelpText("Gr\xf6\xdf"
                                 "e"),
            QString::fromUtf8("Größe"));
  // Unknown names and an entity without its semicolon stay as written.
  EXPECT_EQ(util::decodeEntities(QStringLiteral("&lt;a&gt; &#228;&#x20AC; &unknown; &amp")),
            QString::fromUtf8("<a> ä€ &unknown; &amp"));
}

}  // namespace
