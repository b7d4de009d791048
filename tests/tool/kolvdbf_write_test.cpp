// kolvdbf's writes on tables that check rejects or that hold oddities other readers accept:
// a refusal changes no byte, a success leaves a table that check passes and others read alike.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>

#include "dbase/table.h"
#include "support/dbasefixture.h"

namespace dbase {
namespace {

using test::get16;
using test::get32;
using test::put32;
using test::TempDir;

// Standard error is merged into the output, so a refusal's message can be searched for in out.
test::CommandResult kolvdbf(const std::string& args) {
  return test::run(std::string(KOLVDBF) + " " + args + " 2>&1");
}

// Overwrites the name of an index tag in the file's bytes. Slots count from 1 and lie 32 bytes
// apart: slot 2 has its name at 544 + 32 + 4 = 580. All 11 bytes are zeroed first, so a shorter
// name keeps no rest of the old one; length must not exceed 11, and 11 leaves no closing zero.
void nameSlot(std::string& mdx, int slot, const char* bytes, size_t length) {
  std::memset(&mdx[544 + 32 * static_cast<size_t>(slot - 1) + 4], 0, 11);
  std::memcpy(&mdx[544 + 32 * static_cast<size_t>(slot - 1) + 4], bytes, length);
}

// File offset of a row's first byte, its deletion flag. Row numbers start at 1; the header gives
// its own length at byte 8 and the row length at byte 10.
size_t rowOffset(const std::string& dbf, uint32_t recno) {
  return get16(dbf, 8) + (recno - 1) * size_t{get16(dbf, 10)};
}

enum class Outcome { Refused, Done };

TEST(KolvdbfWrites, RefuseWithoutAChangeOrLeaveASoundTable) {
  // The length is explicit because the text starts with zero bytes, where a plain C string would
  // end. 33 includes the literal's closing zero.
  const std::string tail("\0\0\0 Rest eines anderen Programms", 33);
  struct Case {
    const char* what;
    std::function<void(std::string& dbf, std::string& mdx)> damage;
    const char* checkSays;  // nullptr: check passes
    Outcome reindex, pack, addtag;
    const char* refusalSays;
    bool keepsTail = false;  // the bytes after the end mark are still there after a success
  };
  // Damaged tag names live in the index alone, so reindex can build it anew, while pack and addtag
  // refuse. A wrong record count, field name or deletion flag is in the table itself, and all
  // three refuse. The last three cases stop none of them.
  const Case cases[] = {
      {"tag without a name", [](std::string&, std::string& m) { nameSlot(m, 1, "", 0); }, "keinen Namen",
       Outcome::Done, Outcome::Refused, Outcome::Refused, "keinen Namen"},
      {"tag name of 11 characters", [](std::string&, std::string& m) { nameSlot(m, 4, "NUMMERNUMME", 11); },
       "zu lang", Outcome::Done, Outcome::Refused, Outcome::Refused, "zu lang"},
      {"two tags of one name", [](std::string&, std::string& m) { nameSlot(m, 2, "COD", 3); }, "doppelt",
       Outcome::Done, Outcome::Refused, Outcome::Refused, "doppelt"},
      {"record count beyond the file", [](std::string& d, std::string&) { put32(d, 4, get32(d, 4) + 1000); },
       "Satzanzahl", Outcome::Refused, Outcome::Refused, Outcome::Refused, "Satzanzahl"},
      {"two fields of one name", [](std::string& d, std::string&) { d.replace(64, 11, d.substr(32, 11)); },
       "NUMMER steht doppelt", Outcome::Refused, Outcome::Refused, Outcome::Refused, "NUMMER steht doppelt"},
      {"deletion flag X", [](std::string& d, std::string&) { d[rowOffset(d, 3)] = 'X'; }, "Löschmarke",
       Outcome::Refused, Outcome::Refused, Outcome::Refused, "Satz 3 hat eine falsche Löschmarke"},
      {"deletion flag 0x1A", [](std::string& d, std::string&) { d[rowOffset(d, 5)] = 0x1A; }, "Löschmarke",
       Outcome::Refused, Outcome::Refused, Outcome::Refused, "Satz 5 hat eine falsche Löschmarke"},
      {"bytes after the end mark", [&](std::string& d, std::string&) { d += tail; }, nullptr, Outcome::Done,
       Outcome::Done, Outcome::Done, "", true},
      {"a row beyond the count where the end mark belongs",
       [](std::string& d, std::string&) {
         // Copies the last row in front of the end mark but leaves the record count alone, so a
         // reader that goes by the count finds a row where the mark should be.
         const size_t length = get16(d, 10);
         d.insert(d.size() - 1, d.substr(d.size() - 1 - length, length));
       },
       "Endemarke", Outcome::Done, Outcome::Done, Outcome::Done, ""},
      {"nummer key out of order",
       [](std::string&, std::string& m) { m[test::firstLeaf(m, "NUMMER") + 14] = '\x90'; }, "Ordnung",
       Outcome::Done, Outcome::Done, Outcome::Done, ""},
  };
  // The member pointer picks the column of Case that holds this command's expected outcome, so one
  // loop serves all three commands.
  const struct {
    const char* name;
    const char* args;  // %s: the table
    Outcome Case::*expected;
    const char* tags;  // index_dump's list after a success
  } writes[] = {{"reindex", "reindex %s", &Case::reindex, "COD\nCODD\nDATUM\nNUMMER\n"},
                {"pack", "pack %s", &Case::pack, "COD\nCODD\nDATUM\nNUMMER\n"},
                {"addtag", "addtag %s betrag AUSGABE", &Case::addtag, "BETRAG\nCOD\nCODD\nDATUM\nNUMMER\n"}};
  TempDir dir;
  const std::string dbf = dir.file("kr202401.dbf"), mdx = dir.file("kr202401.mdx");
  test::writeJournal(dbf, 100, 9);
  // The intact bytes are kept in memory, and each case damages its own copy of them.
  const std::string goodDbf = test::readFile(dbf), goodMdx = test::readFile(mdx);
  for (const auto& c : cases) {
    std::string badDbf = goodDbf, badMdx = goodMdx;
    c.damage(badDbf, badMdx);
    test::writeFile(dbf, badDbf);
    test::writeFile(mdx, badMdx);
    const auto check = kolvdbf("check " + dbf);
    if (c.checkSays) {
      EXPECT_EQ(check.status, 1) << c.what << ": " << check.out;
      EXPECT_NE(check.out.find(c.checkSays), std::string::npos) << c.what << ": " << check.out;
    } else {
      EXPECT_EQ(check.status, 0) << c.what << ": " << check.out;
    }
    // Both damaged files are written again before each command; otherwise a successful reindex
    // would hand pack a repaired table.
    for (const auto& w : writes) {
      const Outcome expected = c.*w.expected;
      const std::string label = std::string(c.what) + ", " + w.name;
      test::writeFile(dbf, badDbf);
      test::writeFile(mdx, badMdx);
      std::string args = w.args;
      const auto result = kolvdbf(args.replace(args.find("%s"), 2, test::quote(dbf)));
      if (expected == Outcome::Refused) {
        EXPECT_EQ(result.status, 1) << label << ": " << result.out;
        EXPECT_NE(result.out.find(c.refusalSays), std::string::npos) << label << ": " << result.out;
        // Compared with the damaged bytes, not the good ones: a refusal must not even repair
        // anything.
        EXPECT_EQ(test::readFile(dbf), badDbf) << label << ": refused, but the table changed";
        EXPECT_EQ(test::readFile(mdx), badMdx) << label << ": refused, but the index changed";
        // Exactly the table and its index may be in the folder; a third entry would be a temporary
        // file left behind.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2) << label;
        continue;
      }
      ASSERT_EQ(result.status, 0) << label << ": " << result.out;
      EXPECT_EQ(kolvdbf("check " + dbf).status, 0) << label;
      // The tag list comes from a separate program, so it does not rest on kolvdbf's own reading
      // of the index.
      EXPECT_EQ(test::run("index_dump " + test::quote(mdx)).out, w.tags) << label;
      test::expectSoundAndReadAlike(dbf, label);
      if (c.keepsTail) {
        const std::string after = test::readFile(dbf);
        // The last 34 bytes must be the end mark and the 33 bytes of the tail, also after pack and
        // addtag have written.
        EXPECT_EQ(after.substr(after.size() - tail.size() - 1), "\x1A" + tail) << label << ": bytes lost";
      }
    }
  }
}

}  // namespace
}  // namespace dbase
