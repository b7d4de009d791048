/*
 * Runs kolvdbf as a separate process and judges it by exit status and printed text. One test takes
 * a single table through its life, and the steps build on each other: a tag is added, the index
 * file is removed and rebuilt, and the deleted row is packed away.
 */
#include <gtest/gtest.h>

#include "dbase/table.h"
#include "support/dbasefixture.h"

namespace dbase {
namespace {

using test::TempDir;

test::CommandResult kolvdbf(const std::string& args) {
  return test::run(std::string(KOLVDBF) + " " + args + " 2>&1");
}

TEST(Kolvdbf, InspectsChecksAndMaintainsATable) {
  TempDir dir;
  const std::string f = dir.file("kr202401.dbf");
  Table::create(f, test::journalFields());
  {
    auto t = Table::open(f, OpenMode::Exclusive);
    // Number 2 is appended before 1, so only an order by tag lists 1 first. The literal is split
    // because the e would otherwise be read as a further hex digit of \xDF.
    t->append(test::journalRow(*t, 2, "20240102", " A0101", " C0201",
                               "Gr\xFC\xDF"
                               "e",
                               0, 150));
    t->append(test::journalRow(*t, 1, "20240101", " E0101", " C0201", "Kollekte", 2000, 0));
    t->append(test::journalRow(*t, 3, "20240103", " A0101", " C0201", "weg", 0, 1));
    t->setDeleted(3, true);
  }
  EXPECT_EQ(kolvdbf("addtag " + f + " nummer NUMMER").status, 0);
  const auto info = kolvdbf("info " + f);
  EXPECT_EQ(info.status, 0);
  EXPECT_NE(info.out.find("Sätze: 3 (davon gelöscht: 1)"), std::string::npos) << info.out;
  EXPECT_NE(info.out.find("Byte 28 (Produktionsindex): 1"), std::string::npos);
  EXPECT_NE(info.out.find("NUMMER     NUMMER (N"), std::string::npos);
  EXPECT_EQ(kolvdbf("check " + f).status, 0);
  // Amounts are given in cents: 2000 prints as 20.00. The deleted row 3 is left out.
  EXPECT_EQ(kolvdbf("dump " + f + " --tag Nummer").out,
            "1\t20240101\t E0101\t C0201\tKollekte\t20.00\t0.00\t2\t0\n"
            "2\t20240102\t A0101\t C0201\tGrüße\t0.00\t1.50\t1\t0\n");
  // Byte 28 still announces an index, so check must miss the file.
  std::remove(dir.file("kr202401.mdx").c_str());
  const auto broken = kolvdbf("check " + f);
  EXPECT_EQ(broken.status, 1);
  EXPECT_NE(broken.out.find("fehlt"), std::string::npos) << broken.out;
  EXPECT_EQ(kolvdbf("reindex " + f).status, 0);  // tags by the journal's name
  EXPECT_EQ(kolvdbf("check " + f).status, 0);
  EXPECT_NE(kolvdbf("info " + f).out.find("CODD"), std::string::npos);
  EXPECT_EQ(kolvdbf("pack " + f).status, 0);
  EXPECT_NE(kolvdbf("info " + f).out.find("Sätze: 2 (davon gelöscht: 0)"), std::string::npos);
  EXPECT_EQ(kolvdbf("frobnicate").status, 2);
  EXPECT_EQ(kolvdbf("check " + dir.file("nichtda.dbf")).status, 1);
}

}  // namespace
}  // namespace dbase
