// The account plan choice: another year's plan or the standard plan into the open year.
#include "core/years/planchoice.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/data/cp1252.h"
#include "core/data/plantable.h"
#include "core/years/error.h"
#include "core/years/newyear.h"
#include "dbase/query.h"
#include "dbase/table.h"
#include "dbase/view.h"
#include "support/yearfixture.h"

namespace {

namespace fs = std::filesystem;
using testsupport::DataFolder;

std::vector<std::string> texts(const std::vector<years::YearLine>& lines) {
  std::vector<std::string> result;
  for (const auto& line : lines) result.push_back(data::cp1252ToUtf8(line.text));
  return result;
}

std::vector<data::PlanRecord> inCodeOrder(const std::string& path) {
  std::vector<data::PlanRecord> rows;
  auto table = dbase::Table::open(path, dbase::OpenMode::ReadOnly);
  dbase::View view(table);
  view.setOrder("cod");
  for (bool more = view.first(); more; more = view.next())
    rows.push_back(data::readPlanRecord(view.current()));
  return rows;
}

void addAccount(const std::string& planPath, const char* cod, const char* text) {
  auto table = dbase::Table::open(planPath, dbase::OpenMode::Exclusive);
  dbase::Record record = table->blankRecord();
  data::writePlanRecord(record, {cod, text, "Eigene", "Ausgaben", "", "", "", "", ""});
  table->append(record);
}

// 2022-01, 2023-01 and 2024-01 with 2024-01 open: the other two, newest first, then the standard plan.
TEST(PlanChoice, OffersTheOtherYearsAndTheStandardPlan) {
  DataFolder folder;
  folder.createYear("2022", "St. Martin", "Brixen", "Eisacktal");
  folder.createYear("2023", "St. Martin", "Brixen", "Eisacktal");
  folder.createYear("2024", "St. Martin", "Brixen", "Eisacktal");
  folder.values.journalFile = "Kr202401.dbf";
  folder.values.planFile = "Kw202401.dbf";
  EXPECT_EQ(texts(years::planChoiceLines(folder.values)),
            (std::vector<std::string>{"2023-01 | ST. MARTIN (Brixen) Eisacktal (1 Einträge)",
                                      "2022-01 | ST. MARTIN (Brixen) Eisacktal (1 Einträge)",
                                      "0000-00 | Standard-Kontenplan"}));
  // A year whose plan is missing is not offered, rather than ending the program.
  dbase::Table::remove(folder.file("kw202201.dbf"));
  EXPECT_EQ(texts(years::planChoiceLines(folder.values)),
            (std::vector<std::string>{"2023-01 | ST. MARTIN (Brixen) Eisacktal (1 Einträge)",
                                      "0000-00 | Standard-Kontenplan"}));
}

// The standard plan replaces the open year's plan; its parish, place and deanery stay, the
// journal is not touched, and the old plan is kept by the keeper.
TEST(PlanChoice, TheStandardPlanKeepsTheHeaderAndTheJournal) {
  DataFolder folder;
  folder.createYear("2024", "St. Jörgen", "Völs", "Ritten");
  const std::string plan = folder.file("kw202401.dbf");
  addAccount(plan, " A9901", "Eigenes Konto");
  testsupport::appendEntries(folder.file("kr202401.dbf"), {{2, dbase::Date{2024, 2, 1}, " A9901", " C0201",
                                                            "Auf eigenem Konto", 0, 500, 1, 0}});
  const std::string journal = testsupport::fileBytes(folder.file("kr202401.dbf"));
  const std::string planBefore = testsupport::fileBytes(plan);

  const std::string kept = years::copyChosenPlan(folder.values, years::YearLine{years::standardPlanLine()});

  const std::vector<data::PlanRecord> now = inCodeOrder(plan);
  const std::vector<data::PlanRecord> standard = inCodeOrder(folder.file("kw000000.dbf"));
  ASSERT_EQ(now.size(), standard.size());
  EXPECT_EQ(now[0].cod, "  PFAR");
  EXPECT_EQ(data::cp1252ToUtf8(now[0].text), "St. Jörgen");
  EXPECT_EQ(data::cp1252ToUtf8(now[0].texth), "Völs");
  EXPECT_EQ(now[0].texta, "Ritten");
  for (size_t i = 1; i < now.size(); ++i) EXPECT_EQ(now[i], standard[i]) << now[i].cod;
  EXPECT_EQ(testsupport::fileBytes(folder.file("kr202401.dbf")), journal);
  auto table = dbase::Table::open(plan, dbase::OpenMode::ReadOnly);
  EXPECT_TRUE(table->findTag("cod"));
  EXPECT_TRUE(table->findTag("k"));
  EXPECT_EQ(testsupport::fileBytes(kept + "/kw202401.dbf"), planBefore);
}

// Another year's plan, with its own accounts, comes over; the open year keeps its header.
TEST(PlanChoice, AnotherYearsPlanComesOver) {
  DataFolder folder;
  folder.createYear("2023", "Maria Hilf", "Bozen", "Bozen-Stadt");
  addAccount(folder.file("kw202301.dbf"), " A9901", "Eigenes Konto");
  folder.createYear("2024", "St. Martin", "Brixen", "Eisacktal");
  years::copyChosenPlan(folder.values,
                        years::YearLine{"2023-01 | MARIA HILF (Bozen) Bozen-Stadt (1 Einträge)"});
  const auto now = inCodeOrder(folder.file("kw202401.dbf"));
  EXPECT_EQ(now[0].text, "St. Martin");
  EXPECT_TRUE(
      std::any_of(now.begin(), now.end(), [](const data::PlanRecord& r) { return r.cod == " A9901"; }));
}

// A copy that fails half way (the chosen plan is no plan) puts the year's plan back.
TEST(PlanChoice, AFailureHalfWayPutsThePlanBack) {
  DataFolder folder;
  folder.createYear("2024");
  const std::string before = testsupport::fileBytes(folder.file("kw202401.dbf"));
  dbase::Table::create(folder.file("kw202301.dbf"),
                       {dbase::FieldDef{"NAME", dbase::FieldType::Character, 6}});
  try {
    years::copyChosenPlan(folder.values, years::YearLine{"2023-01 | X"});
    ADD_FAILURE() << "not refused";
  } catch (const years::Error& e) {
    EXPECT_EQ(e.code(), years::ErrorCode::Failed);
    EXPECT_NE(std::string(e.what()).find("nicht gewechselt"), std::string::npos) << e.what();
  }
  EXPECT_EQ(testsupport::fileBytes(folder.file("kw202401.dbf")), before);
}

}  // namespace
