// A year backed up, deleted and restored reads as before in other dBASE readers, and the backup
// itself is not changed by the restore.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "core/data/cp1252.h"
#include "core/util/scriptedprompter.h"
#include "core/years/yearbackup.h"
#include "dbase/paths.h"
#include "dbase/table.h"
#include "support/yearfixture.h"

namespace {

using testsupport::DataFolder;

// Prints the field definitions of both tables, then their records in table order, with the fields
// of each record sorted by name. Equal dumps therefore mean equal structure, equal values and the
// same row order. dbfread leaves deleted rows out.
std::string dbfreadDump(const std::string& journal, const std::string& plan) {
  return testsupport::runPython(
      "import dbfread\n"
      "for path in ['" +
      journal + "', '" + plan +
      "']:\n"
      "  t = dbfread.DBF(path, encoding='cp1252')\n"
      "  print(path.rsplit('/', 1)[1], [f.name + f.type + str(f.length) + '.' + str(f.decimal_count) "
      "for f in t.fields])\n"
      "  for r in t:\n"
      "    print(sorted(r.items()))\n");
}

// Every tag: how many entries, how many different rows, and whether the keys ascend (text tags;
// number and date keys are binary and show "-").
std::string perlTags(const std::string& dbf, const std::vector<std::pair<std::string, bool>>& tags) {
  // The index lies beside the table under the same name, so the four characters of the ending are
  // exchanged for .mdx.
  std::string script = "use XBase::Index; my $mdx = q{" + dbf.substr(0, dbf.size() - 4) + ".mdx};\n";
  // Keys are compared as strings with lt, so equal neighbours still count as ascending. $n counts
  // the index entries and %rows the different record numbers behind them; the two differ when a
  // row is listed twice.
  for (const auto& [tag, text] : tags) {
    script +=
        "{ my $i = XBase::Index->new($mdx, tag => q{" + tag +
        "}) or die XBase::Index->errstr; $i->prepare_select; my ($n, %rows, $prev); my $up = 1;\n"
        "  while (my ($k, $r) = $i->fetch) { $n++; $rows{$r}++; $up = 0 if defined $prev && $k lt $prev; "
        "$prev = $k; }\n"
        "  print q{" +
        tag + "}, qq{ $n }, scalar(keys %rows), q{ }, " + (text ? "$up" : "q{-}") + ", qq{\\n}; }\n";
  }
  return testsupport::runPerl(script);
}

TEST(RoundTrip, BackupDeleteRestore) {
  DataFolder folder;
  folder.createYear("2023", "St. Jörgen", "Völs", "Ritten");
  // The new journal already holds one row, which is why the numbering goes on at 2 and the four
  // rows here make the 5 that the journal's tags must show below.
  testsupport::appendEntries(folder.file("kr202301.dbf"),
                             {{2, dbase::Date{2023, 1, 8}, " E0101", " C0101",
                               data::utf8ToCp1252("Sonntagskollekte für Caritas"), 31250, 0, 2, 0},
                              {3, dbase::Date{2023, 2, 6}, " A0704", " C0201",
                               data::utf8ToCp1252("Heizöl Pfarrheim"), 0, 148900, 1, 0},
                              {4, dbase::Date{2023, 1, 2}, " C0201", " C0201",
                               data::utf8ToCp1252("Übertrag:2022/01 - Bank"), 1254300, 0, 2, 2},
                              {5, dbase::Date{2023, 3, 1}, " A0201", " C0101", "Kerzen", 0, 1, 1, 0}});
  const std::string journal = folder.file("kr202301.dbf");
  const std::string plan = folder.file("kw202301.dbf");
  const std::string before = dbfreadDump(journal, plan);
  // Without this check two dumps that both lack the rows would compare equal. The umlaut also
  // shows that the text was stored as cp1252.
  ASSERT_NE(before.find("Heizöl Pfarrheim"), std::string::npos);

  QTemporaryDir out;
  const std::string backups = out.path().toStdString();
  years::saveYearTo(folder.values.dataFolder, "kr202301.dbf", "kw202301.dbf", backups);
  const auto saved = testsupport::folderBytes(backups);
  years::deleteYear(folder.values.dataFolder, "kr202301.dbf");
  // The name has to be free here, or the restore would take another number and the journal name
  // checked below would differ.
  ASSERT_FALSE(dbase::fileExists(journal));

  util::ScriptedPrompter prompter;
  const years::RestoreResult result =
      years::restoreYear(folder.values.dataFolder, backups + "/kr202301.dbf", prompter);
  ASSERT_EQ(result.outcome, years::RestoreResult::Outcome::Restored);
  ASSERT_EQ(result.journalName, "kr202301.dbf");
  EXPECT_EQ(dbfreadDump(journal, plan), before);
  EXPECT_EQ(testsupport::folderBytes(backups), saved);

  const auto planRows = dbase::Table::open(plan, dbase::OpenMode::ReadOnly)->liveCount();
  const std::string n = "5", p = std::to_string(planRows);
  // C0201 and C0101 each stand twice in CODD among the appended rows, so 5 entries over 5
  // different rows also show that rows with equal keys are all kept.
  EXPECT_EQ(perlTags(journal, {{"COD", true}, {"CODD", true}, {"DATUM", false}, {"NUMMER", false}}),
            "COD " + n + " " + n + " 1\nCODD " + n + " " + n + " 1\nDATUM " + n + " " + n + " -\nNUMMER " +
                n + " " + n + " -\n");
  EXPECT_EQ(perlTags(plan, {{"COD", true}, {"K", true}}),
            "COD " + p + " " + p + " 1\nK " + p + " " + p + " 1\n");
}

}  // namespace
