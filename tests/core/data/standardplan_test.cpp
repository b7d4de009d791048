/*
 * Checks the German and Italian standard plans themselves, not just the code that reads them.
 * readPlanText turns each file into rows, which must hold the codes the program relies on and
 * follow the rules for order, texts and derived fields. A table built from those rows must then
 * pass restoreGroupTexts and alignWithStandardPlan without a changed byte. Malformed or absent
 * files must be refused with a data::Error.
 */
#include "core/data/standardplan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>

#include "core/data/accountcode.h"
#include "core/data/cp1252.h"
#include "core/data/error.h"
#include "core/data/grouptexts.h"
#include "core/data/standardplanalignment.h"
#include "support/datafixture.h"

namespace {

using datatest::TempDir;

// KOLV_RESOURCES has to be defined at compile time as the resource folder.
std::string planText(const char* language) {
  return std::string(KOLV_RESOURCES) + "/plans/standard-" + language + ".tsv";
}

// Every code that the program names somewhere.
std::vector<std::string> namedCodes() {
  std::vector<std::string> codes = {"  PFAR", " A0101", " A0705", " A0905", " A0909", " A1002", " A1301",
                                    " E0201", " E0202", " E0501", " E0502", " E0503", " E0504", " E0105",
                                    " C0201", " V0101", " V0102", "HV0100", "KV0100", "HE0200", "HE0500",
                                    " A0606", " A0701", " A0703", " A0704", " E0801", " A1401", " A1501",
                                    " E0901", " A1204", " A1206"};
  // Both ends are included: range('A', 2, 1, 6) adds " A0201" to " A0206". Some codes, such as "
  // A0905", are also listed above; that only checks them twice.
  const auto range = [&](char kind, int main, int from, int to) {
    for (int sub = from; sub <= to; ++sub) codes.push_back(data::subGroupCode(kind, main, sub));
  };
  range('A', 2, 1, 6);
  range('A', 3, 1, 4);
  range('A', 8, 1, 7);
  range('A', 9, 1, 9);
  range('A', 11, 1, 2);
  range('A', 12, 1, 7);
  range('A', 13, 1, 15);
  range('E', 6, 1, 3);
  range('E', 7, 1, 15);
  for (const char* code : {" A0405", " A0503", " A0602", " A0604"}) codes.emplace_back(code);
  for (int main = 1; main <= 15; ++main) codes.push_back(data::mainGroupCode('A', main));
  for (int main = 1; main <= 9; ++main) codes.push_back(data::mainGroupCode('E', main));
  for (int main = 1; main <= 10; ++main) codes.push_back(data::mainGroupCode('C', main));
  for (int main = 1; main <= 4; ++main) codes.push_back(data::subGroupCode('C', main, 1));
  codes.emplace_back("HP0200");
  for (const char* kind : {"KE0100", "KA0100", "KC0100", "KP0100"}) codes.emplace_back(kind);
  return codes;
}

class StandardPlan : public ::testing::TestWithParam<const char*> {};

TEST_P(StandardPlan, HoldsEveryNamedCode) {
  const auto rows = data::readPlanText(planText(GetParam()));
  // The count must be exactly 1, so a doubled code fails just like a missing one.
  for (const std::string& code : namedCodes())
    EXPECT_EQ(datatest::countCode(rows, code), 1) << "[" << code << "]";
}

TEST_P(StandardPlan, RecordsFollowTheCodeScheme) {
  const auto rows = data::readPlanText(planText(GetParam()));
  // This must stop the test, because front() on an empty vector is undefined.
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows.front().cod, data::kHeaderCode);  // the first stored record is the header
  EXPECT_TRUE(
      std::is_sorted(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.cod < b.cod; }));
  // The main texts need a pass of their own: sub groups start with a blank and sort before the H
  // records, so their main group is not yet known when they come up. " A0101" and "HA0100" share
  // the key "A01".
  std::map<std::string, std::string> mainTexts;
  for (const auto& r : rows) {
    if (data::recordType(r.cod) == data::RecordType::MainGroup)
      mainTexts[std::string(data::kindAndMain(r.cod))] = r.text;
  }
  for (const auto& r : rows) {
    EXPECT_EQ(r.close, "1") << r.cod;
    // The texts are Windows-1252, so the size in bytes is also the number of characters.
    EXPECT_LE(r.text.size(), 60u) << r.cod;
    // restoreGroupTexts treats no-break spaces specially, so one in a main text could make the
    // upkeep rewrite its sub groups.
    EXPECT_EQ(r.text.find('\xA0'), std::string::npos) << r.cod;
    switch (data::recordType(r.cod)) {
      case data::RecordType::Header:
        EXPECT_TRUE(r.art.empty());
        break;
      case data::RecordType::Kind:
        // The sort key belongs to the kind record, for example "10" for E; sub groups must leave
        // the field empty.
        EXPECT_EQ(r.k, data::kindSortKey(data::kindLetter(r.cod))) << r.cod;
        EXPECT_EQ(r.codalfa, r.cod);
        break;
      case data::RecordType::MainGroup:
        EXPECT_EQ(r.texth, r.text) << r.cod;
        EXPECT_EQ(r.codalfa, data::codalfa(r.cod));
        break;
      case data::RecordType::SubGroup:
        // A missing main group yields an empty text here, so a sub group with a filled TEXTH but
        // no main group fails.
        EXPECT_EQ(r.texth, mainTexts[std::string(data::kindAndMain(r.cod))]) << r.cod;
        EXPECT_EQ(r.codalfa, data::codalfa(r.cod));
        EXPECT_TRUE(r.k.empty());
        break;
      case data::RecordType::Unknown:
        ADD_FAILURE() << r.cod;
    }
    // The header belongs to no kind and is exempt; its empty ART is checked above.
    if (data::recordType(r.cod) != data::RecordType::Header) {
      EXPECT_EQ(r.art, std::string(1, data::kindLetter(r.cod)));
    }
  }
}

TEST_P(StandardPlan, PassesUpkeepUnchanged) {
  TempDir dir;
  const std::string path = datatest::makePlan(dir, "kw202401.dbf", data::readPlanText(planText(GetParam())));
  const std::string before = datatest::fileBytes(path);
  data::restoreGroupTexts(path);
  // No language is passed in: the function has to recognise it from the table, and the test
  // compares its answer with the file used.
  const data::PlanLanguage language = data::alignWithStandardPlan(path);
  EXPECT_EQ(language,
            std::string_view(GetParam()) == "it" ? data::PlanLanguage::Italian : data::PlanLanguage::German);
  EXPECT_EQ(datatest::fileBytes(path), before);
}

// The parameter serves as file name part and as test name, where googletest allows only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Languages, StandardPlan, ::testing::Values("de", "it"),
                         [](const auto& info) { return std::string(info.param); });

TEST(StandardPlanTexts, ItalianAndGermanTextsOfA0101AndV) {
  using namespace data::literals;
  const auto it = data::readPlanText(planText("it"));
  const auto de = data::readPlanText(planText("de"));
  EXPECT_EQ(datatest::findCode(it, " A0101").text, "Contributo sostentamento Clero");
  EXPECT_EQ(datatest::findCode(de, "HV0100").text, "Übertrag Vorjahr"_cp);
  EXPECT_EQ(datatest::findCode(de, " V0101").text, "Positiver Kassastand");
  EXPECT_EQ(datatest::findCode(de, " V0101").texta, "Einnahmen");
  EXPECT_EQ(datatest::findCode(de, " V0102").text, "Negativer Kassastand");
  EXPECT_EQ(datatest::findCode(de, " V0102").texta, "Ausgaben");
  EXPECT_EQ(de.size(), it.size());
  // The codes must match position by position. A failed size check doesn't end the test, so the
  // loop guards both lengths.
  for (std::size_t i = 0; i < de.size() && i < it.size(); ++i) EXPECT_EQ(de[i].cod, it[i].cod);
}

TEST(PlanText, MalformedFilesAreRefused) {
  struct Case {
    const char* name;
    std::string content;
  };
  const std::string header = "COD\tTEXT\tTEXTH\tTEXTA\tCODALFA\tK\tZ\tCLOSE\tART\n";
  // The header names nine columns. The last case has all nine fields, so only its character, valid
  // UTF-8 but absent from Windows-1252, can be the reason for refusal.
  const Case cases[] = {
      {"empty", ""},
      {"wrong header", "COD\tTEXT\n"},
      {"short line", header + " A0101\tx\n"},
      {"outside Windows-1252", header + " A0101\t\xE2\x84\xA6\t\t\t\t\t\t\t\n"},
  };
  TempDir dir;
  for (const Case& c : cases) {
    const std::string path = dir.file("plan.tsv");
    // The temporary stream closes at the end of this statement, so the content is on disk before
    // it is read. Opening it again empties the file of the previous case.
    std::ofstream(path, std::ios::binary) << c.content;
    EXPECT_THROW(data::readPlanText(path), data::Error) << c.name;
  }
  EXPECT_THROW(data::readPlanText(dir.file("absent.tsv")), data::Error);
}

}  // namespace
