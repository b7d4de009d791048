// The templates the build wrote into the data folder, read by tools no one here wrote.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "core/data/cp1252.h"
#include "core/data/grouptexts.h"
#include "core/data/journaltable.h"
#include "core/data/standardplanalignment.h"
#include "core/data/plantable.h"
#include "core/data/standardplan.h"
#include "support/datafixture.h"

namespace {

using datatest::TempDir;

std::string templatePath(const char* name) { return std::string(KOLV_DATA_DIR) + "/" + name; }

// getline drops the line ends and adds no empty line after a final newline. Empty tool output
// therefore gives an empty vector, which the checks for empty indexes rely on.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// dbfread: "driver mdxflag live deleted", one line per field "NAME T len dec", then one line per row.
std::vector<std::string> dbfread(const std::string& path) {
  // Line breaks separate the statements because a Python for loop cannot follow a semicolon. The
  // script uses single quotes inside, since the shell command wraps it in double ones.
  const std::string script =
      "import sys, dbfread\n"
      "t = dbfread.DBF(sys.argv[1], encoding='cp1252', load=True)\n"
      "print(t.header.language_driver, t.header.mdx_flag, len(t.records), len(t.deleted))\n"
      "for f in t.fields: print(f.name, f.type, f.length, f.decimal_count)\n"
      "for r in t.records: print('|'.join(str(v) for v in r.values()))\n";
  // Forces UTF-8 output whatever the locale, to match the expected rows converted with
  // cp1252ToUtf8.
  return lines(datatest::run("PYTHONIOENCODING=utf-8 " + std::string(KOLV_PYTHON) + " -c \"" + script +
                             "\" '" + path + "'"));
}

std::vector<std::string> fieldLines(const dbase::FieldList& fields) {
  std::vector<std::string> out;
  for (const auto& f : fields) {
    // The cast prints the field type as a letter, which works as long as the FieldType values are
    // the dBase type letters that dbfread reports.
    out.push_back(f.name + " " + static_cast<char>(f.type) + " " + std::to_string(f.length) + " " +
                  std::to_string(f.decimals));
  }
  return out;
}

// Perl XBase: the tag names of the .mdx, and each tag walked in key order as "key recno".
std::vector<std::string> perlTags(const std::string& mdx) {
  // Single quotes around the Perl code keep the shell from expanding $_ and $ARGV.
  return lines(datatest::run(std::string(KOLV_PERL) +
                             " -MXBase::Index -e 'print \"$_\\n\" for XBase::Index->new($ARGV[0])->tags' '" +
                             mdx + "'"));
}

std::vector<std::string> perlWalk(const std::string& mdx, const std::string& tag) {
  // A tag that cannot be opened ends in die. prepare_select puts the cursor at the start of the
  // tag, and fetch then yields key and record number until it returns nothing.
  return lines(datatest::run(std::string(KOLV_PERL) +
                             " -MXBase::Index -e '$i = XBase::Index->new($ARGV[0], tag => $ARGV[1]) or die; "
                             "$i->prepare_select; while (@r = $i->fetch) { print \"$r[0]|$r[1]\\n\" }' '" +
                             mdx + "' " + tag));
}

TEST(Templates, JournalTemplateIsAnEmptyJournal) {
  const std::string dbf = templatePath("kr000000.dbf");
  const auto out = dbfread(dbf);
  ASSERT_FALSE(out.empty());
  EXPECT_EQ(out[0], "87 1 0 0");  // Windows ANSI, production index, no rows
  // Comparing everything after the first line also shows that no row lines follow the fields.
  EXPECT_EQ(std::vector<std::string>(out.begin() + 1, out.end()), fieldLines(data::journal::fields()));

  const std::string mdx = dbase::Table::indexPathFor(dbf);
  EXPECT_EQ(perlTags(mdx), (std::vector<std::string>{"COD", "CODD", "DATUM", "NUMMER"}));
  for (const char* tag : {"COD", "CODD", "DATUM", "NUMMER"}) EXPECT_TRUE(perlWalk(mdx, tag).empty()) << tag;
}

TEST(Templates, PlanTemplateIsTheGermanStandardPlan) {
  const std::string dbf = templatePath("kw000000.dbf");
  const std::vector<data::PlanRecord> rows =
      data::readPlanText(std::string(KOLV_RESOURCES) + "/plans/standard-de.tsv");
  const auto out = dbfread(dbf);
  const std::size_t fieldCount = data::plan::fields().size();
  // One header line, one line per field and one per row. This must stop the test on a mismatch,
  // because the code below indexes into out by these counts.
  ASSERT_EQ(out.size(), 1 + fieldCount + rows.size());
  EXPECT_EQ(out[0], "87 1 " + std::to_string(rows.size()) + " 0");
  EXPECT_EQ(
      std::vector<std::string>(out.begin() + 1, out.begin() + 1 + static_cast<std::ptrdiff_t>(fieldCount)),
      fieldLines(data::plan::fields()));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const auto& r = rows[i];
    // dbfread keeps leading blanks and strips trailing ones
    const std::string expected =
        data::cp1252ToUtf8(r.cod + "|" + r.text + "|" + r.texth + "|" + r.texta + "|" + r.codalfa + "|" +
                           r.k + "|" + r.z + "|" + r.close + "|" + r.art);
    EXPECT_EQ(out[1 + fieldCount + i], expected);
  }

  const std::string mdx = dbase::Table::indexPathFor(dbf);
  EXPECT_EQ(perlTags(mdx), (std::vector<std::string>{"COD", "K"}));

  // cod: every row once, in code order
  std::vector<std::pair<std::string, std::size_t>> byCode;
  // Record numbers count from 1, the vector from 0.
  for (std::size_t i = 0; i < rows.size(); ++i) byCode.emplace_back(rows[i].cod, i + 1);
  std::sort(byCode.begin(), byCode.end());
  std::vector<std::string> expectedCod;
  for (const auto& [cod, recno] : byCode)
    expectedCod.push_back(data::cp1252ToUtf8(cod) + "|" + std::to_string(recno));
  EXPECT_EQ(perlWalk(mdx, "COD"), expectedCod);

  // k: the blank keys first, then the kind records 10, 20, 30, 40, 60
  const auto k = perlWalk(mdx, "K");
  ASSERT_EQ(k.size(), rows.size());
  std::vector<std::string> kinds;
  for (const auto& line : k) {
    // Keys of K are two characters wide, so the bar is at index 2 and the record number starts at
    // index 3. A line "10|37" would give "10" and the code of rows[36]; lines with a blank key are
    // skipped.
    if (line.rfind("  |", 0) != 0)
      kinds.push_back(line.substr(0, 2) + " " + rows[std::stoul(line.substr(3)) - 1].cod);
  }
  EXPECT_EQ(kinds,
            (std::vector<std::string>{"10 KE0100", "20 KA0100", "30 KC0100", "40 KP0100", "60 KV0100"}));
}

TEST(Templates, GermanTemplatePassesUpkeepUnchanged) {
  TempDir dir;
  const std::string dbf = dir.file("kw202401.dbf");
  // Upkeep writes to the files it is given, so it works on copies. The index has to come along
  // under the matching name, since its bytes are compared as well.
  std::filesystem::copy_file(templatePath("kw000000.dbf"), dir.file("kw000000.dbf"));
  std::filesystem::copy_file(dbase::Table::indexPathFor(templatePath("kw000000.dbf")),
                             dir.file("kw000000.mdx"));
  const std::string path = dir.file("kw000000.dbf");
  const std::string before = datatest::fileBytes(path) + datatest::fileBytes(dir.file("kw000000.mdx"));
  data::restoreGroupTexts(path);
  EXPECT_EQ(data::alignWithStandardPlan(path), data::PlanLanguage::German);
  EXPECT_EQ(datatest::fileBytes(path) + datatest::fileBytes(dir.file("kw000000.mdx")), before);
}

TEST(Templates, GeneratorReplacesOlderTemplates) {
  TempDir dir;
  const std::string plan = std::string(KOLV_RESOURCES) + "/plans/standard-it.tsv";
  data::writeTemplates(plan, dir.path());
  // The second call finds the files of the first in place and must replace them without failing or
  // leaving extra files behind.
  data::writeTemplates(plan, dir.path());
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    names.push_back(entry.path().filename());
  // Directory iteration has no fixed order, so the names are sorted before comparing.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names,
            (std::vector<std::string>{"kr000000.dbf", "kr000000.mdx", "kw000000.dbf", "kw000000.mdx"}));
  // Comes after the name check because aligning may write to the plan.
  EXPECT_EQ(data::alignWithStandardPlan(dir.file("kw000000.dbf")), data::PlanLanguage::Italian);
}

}  // namespace
