// The office's overview of a folder of uploads with a finding of every kind planted: each is
// found, nothing else is; the rows carry the figures of the sound years; the workbook read back
// by openpyxl.
#include <gtest/gtest.h>

#include <QLocale>
#include <QRegularExpression>
#include <map>
#include <set>

#include "core/data/cp1252.h"
#include "core/office/overview.h"
#include "core/office/overviewbook.h"
#include "core/statement/xlsxfile.h"
#include "officefixture.h"
#include "support/yearfixture.h"

namespace {

using office::FindingKind;
using officetest::entry;
using officetest::numbered;
using officetest::standardPlan;
using officetest::Upload;

// The same moment as the default arrival of an Upload, so files written by hand and the expected
// upload times agree with it.
const QDateTime kMarch(QDate(2024, 3, 15), QTime(10, 30));

// Loaded from the same folder as the plans the uploads are made from, so a plan left unchanged has
// nothing to report.
office::StandardPlans standardPlans() { return office::StandardPlans::load(officetest::resources()); }

// The planted folder: parishes of two deaneries, two years, one finding kind each where planted.
class PlantedFolder : public ::testing::Test {
 protected:
  // Made once and shared by every test of the suite, so tests may only read it. One more upload
  // changes the counts, row lists and workbook cells expected further down.
  static void SetUpTestSuite() {
    folder = new officetest::UploadFolder;
    auto& f = *folder;
    const auto de = [](const char* parish, const char* place, const char* deanery) {
      return standardPlan("de", parish, place, deanery);
    };

    // Sound in both years: the second opened by the program's own closing.
    const auto anna = de("St. Anna", "Algund", "Meran");
    // The two uploads have different codes. What ties the years together is the parish in the
    // plan's header record, which is why both are given the same plan.
    const data::Entries anna2022 = officetest::soundYear(2022);
    f.add(Upload("11111", anna, anna2022, 2022));
    f.add(Upload("11112", anna, officetest::followingYear(anna2022, anna, 2022)));

    // The bank opened 50,00 higher than last year closed.
    const auto blasius = de("St. Blasius", "Bozen", "Bozen");
    const data::Entries blasius2022 = officetest::soundYear(2022);
    data::Entries blasius2023 = officetest::followingYear(blasius2022, blasius, 2022);
    // The bank's opening entry goes from 3.800,00 to 3.850,00. The 50,00 raise the figures of 1.1.
    // and 31.12. alike, so the worth still changes by 100,00 and no WorthChange finding joins the
    // one planted.
    for (data::JournalEntry& e : blasius2023)
      if (e.eroeffnung == 2 && e.codd == " C0201") e.einnahme += 5000;
    f.add(Upload("22221", blasius, blasius2022, 2022));
    f.add(Upload("22222", blasius, blasius2023));

    // 75,00 put into the cash box from the second one without its counter-entry.
    data::Entries cecilia = officetest::soundYear(2023);
    // The cash box gains 75,00, but C0102 is no income account, so the worth grows without income
    // to explain it. numbered() runs after the push and gives the entry number 11.
    cecilia.push_back(entry(2023, 7, 1, " C0102", " C0101", 7500, 0));
    f.add(Upload("33333", de("St. Cäcilia", "Eppan", "Bozen"), numbered(cecilia)));

    // The second cash box pays 50,00 it never had.
    data::Entries dominic = officetest::soundYear(2023);
    // C0102 has no opening entry, so it ends at -50,00. The expense itself is booked properly, and
    // the change in worth still equals income less expenses.
    dominic.push_back(entry(2023, 7, 1, " A0101", " C0102", 0, 5000));
    f.add(Upload("44444", de("St. Dominikus", "Kaltern", "Bozen"), numbered(dominic)));

    // An income account and a cash account the plan does not know.
    data::Entries elisabeth = officetest::soundYear(2023);
    // Three entries but two findings, as they are gathered by account: E0199 with numbers 11 and
    // 12, C0109 with number 13.
    elisabeth.push_back(entry(2023, 7, 1, " E0199", " C0101", 1000, 0));
    elisabeth.push_back(entry(2023, 7, 2, " E0199", " C0101", 1000, 0));
    elisabeth.push_back(entry(2023, 7, 3, " E0101", " C0109", 2000, 0));
    f.add(Upload("55555", de("St. Elisabeth", "Lana", "Meran"), numbered(elisabeth)));

    // An Italian plan with a renamed main group, and one as it ships.
    auto floriano = standardPlan("it", "San Floriano", "Laives", "Bolzano");
    // One changed text is enough for a finding. The next upload has the Italian plan untouched and
    // must give none.
    for (data::PlanRecord& r : floriano)
      if (r.cod == "HA1500") r.text = "Partite varie";
    f.add(Upload("66666", floriano, officetest::soundYear(2023)));
    f.add(Upload("66667", standardPlan("it", "San Giorgio", "Salorno", "Bolzano"),
                 officetest::soundYear(2023)));

    // One entry dated in the year before, one without a date.
    data::Entries georg = officetest::soundYear(2023);
    georg.push_back(entry(2022, 12, 31, " E0101", " C0101", 1000, 0));
    georg.push_back(entry(2023, 7, 1, " E0101", " C0101", 1000, 0));
    // entry() always sets a date, so it is taken away afterwards, from the entry pushed last.
    georg.back().datum.reset();
    f.add(Upload("77777", de("St. Georg", "Dorf Tirol", "Meran"), numbered(georg)));

    // Sent twice: the older upload (with a negative cash box of its own) is only listed.
    const auto hedwig = de("St. Hedwig", "Partschins", "Meran");
    data::Entries hedwigFirst = officetest::soundYear(2023);
    hedwigFirst.push_back(entry(2023, 7, 1, " A0101", " C0102", 0, 5000));
    Upload older("88881", hedwig, numbered(hedwigFirst));
    // Has to be set before add(), which stamps it on the files. Five days before 15.03. is 10.03.,
    // so 88882 is the later upload and the one that counts.
    older.arrived = kMarch.addDays(-5);
    f.add(older);
    f.add(Upload("88882", hedwig, officetest::soundYear(2023)));

    // The plan did not arrive; the parish is known from info.txt.
    Upload withoutPlan("99991", de("St. Ignaz", "Marling", "Meran"), officetest::soundYear(2023));
    // The journal and info.txt still arrive, so this upload has figures and a parish and lacks
    // only its plan.
    withoutPlan.withPlan = false;
    f.add(withoutPlan);

    // A journal that is no table.
    f.add(Upload("99992", de("St. Jakob", "Girlan", "Bozen"), officetest::soundYear(2023)));
    // add() has to come first: it writes a sound upload, and this call replaces the journal alone.
    // The plan and info.txt stay readable and still give the parish.
    f.writeBytes("99992Kr202301.dbf", "Das ist keine Tabelle.", kMarch);

    // Sound, with names in capitals.
    Upload capitals("12121", de("St. Josef", "Meran", "Meran"), officetest::soundYear(2023));
    // Both the names and their endings are in capitals, so finding these files takes a comparison
    // without regard to case.
    capitals.journalName = "12121KR202301.DBF";
    capitals.planName = "12121KW202301.DBF";
    capitals.infoName = "12121INFO.TXT";
    f.add(capitals);

    // A name that belongs to no upload; it must not show up in the count of 15.
    f.writeBytes("notizen.txt", "nichts", kMarch);
  }

  static void TearDownTestSuite() {
    // The temporary directory goes with the object, so the files are removed here.
    delete folder;
    folder = nullptr;
  }

  // Reads the folder anew at each call. With the default options all years in it are taken.
  static office::Overview overview(office::OverviewOptions options = {}) {
    return office::buildOverview(folder->path(), standardPlans(), options);
  }

  // "code kind" of every finding, in the order given.
  static std::vector<std::pair<std::string, FindingKind>> kinds(const office::Overview& o) {
    std::vector<std::pair<std::string, FindingKind>> out;
    for (const office::Finding& f : o.findings) out.emplace_back(f.code, f.kind);
    return out;
  }

  // For codes with exactly one finding; a second one is reported as a failure, so 55555 has to be
  // collected by a loop. The reference points into the overview passed in, which must live as long
  // as it is used.
  static const office::Finding& only(const office::Overview& o, const std::string& code) {
    const office::Finding* found = nullptr;
    for (const office::Finding& f : o.findings)
      if (f.code == code) {
        EXPECT_EQ(found, nullptr) << code;
        found = &f;
      }
    EXPECT_NE(found, nullptr) << code;
    return *found;
  }

  // The locale is fixed so that the expected texts do not depend on the machine's settings.
  static QString figures(const office::Finding& f) {
    return office::figuresText(f, QLocale(QLocale::German));
  }

  static inline officetest::UploadFolder* folder = nullptr;
};

TEST_F(PlantedFolder, EveryPlantedFindingIsFoundAndNothingElse) {
  const office::Overview o = overview();
  // Uploads that are superseded, incomplete or unreadable count as read too.
  EXPECT_EQ(o.uploadsRead, 15);
  // Sorted by deanery, then parish (Bolzano, Bozen, Meran).
  const std::vector<std::pair<std::string, FindingKind>> expected = {
      {"66666", FindingKind::PlanMainGroups},                                       // San Floriano
      {"22222", FindingKind::OpeningDiffers},                                       // St. Blasius
      {"33333", FindingKind::WorthChange},                                          // St. Cäcilia
      {"44444", FindingKind::NegativeCash},                                         // St. Dominikus
      {"99992", FindingKind::Unreadable},                                           // St. Jakob
      {"55555", FindingKind::UnknownAccount},                                       // St. Elisabeth
      {"55555", FindingKind::UnknownAccount}, {"77777", FindingKind::OutsideYear},  // St. Georg
      {"88881", FindingKind::Superseded},                                           // St. Hedwig
      {"99991", FindingKind::Incomplete},                                           // St. Ignaz
  };
  // Whole lists are compared, so a surplus finding fails as well as a missing or misplaced one.
  EXPECT_EQ(kinds(o), expected);
}

TEST_F(PlantedFolder, EachFindingCarriesTheFiguresThatShowIt) {
  const office::Overview o = overview();
  const office::Finding& opening = only(o, "22222");
  EXPECT_EQ(opening.parish, QStringLiteral("St. Blasius"));
  EXPECT_EQ(opening.year, 2023);
  // The bank closes 2022 at 5.000,00 - 200,00 - 500,00 - 400,00 - 100,00 = 3.800,00; the transfer
  // to the cash box is the last of these.
  EXPECT_EQ(figures(opening),
            QStringLiteral("Konto C0201: Eröffnung 2023 3.850,00, Abschluss 2022 (Code 22221) "
                           "3.800,00; Differenz 50,00"));
  EXPECT_EQ(opening.amount, 5000);

  const office::Finding& worth = only(o, "33333");
  // At the end there are 5.275,00 in cash and bank, 2.500,00 in securities and a loan of 2.600,00,
  // which makes 5.175,00. Of the change of 175,00, income less expenses explains 100,00.
  EXPECT_EQ(figures(worth), QStringLiteral("Vermögen 1.1. 5.000,00, 31.12. 5.175,00, Änderung 175,00; "
                                           "Einnahmen 300,00 - Ausgaben 200,00 = 100,00; Differenz 75,00"));
  EXPECT_EQ(worth.amount, 7500);

  const office::Finding& cash = only(o, "44444");
  EXPECT_EQ(figures(cash), QStringLiteral("Kassa C0102 (Handkassa Pfarrheim): 1.1. 0,00, 31.12. -50,00"));
  // The amount keeps its sign, unlike the differences above, where the gap happens to be positive.
  EXPECT_EQ(cash.amount, -5000);

  QStringList unknown;
  for (const office::Finding& f : o.findings)
    if (f.code == "55555") unknown << figures(f);
  // C0109 comes first although its entry is the last, so the order follows the accounts and not
  // the entry numbers.
  EXPECT_EQ(unknown,
            (QStringList{"Konto C0109: 1 Buchung (Nr. 13)", "Konto E0199: 2 Buchungen (Nr. 11, 12)"}));

  const QString plan = figures(only(o, "66666"));
  // The text is held against the Italian standard plan, not the German one.
  EXPECT_EQ(plan, QStringLiteral("italienischer Plan; anderer Text: HA1500 \u201EPartite varie\u201C statt "
                                 "\u201EPartite di giro\u201C"));

  EXPECT_EQ(figures(only(o, "77777")),
            QStringLiteral("2 Buchungen nicht im Jahr 2023: Nr. 11 (31.12.2022), Nr. 12 (ohne Datum)"));

  const office::Finding& older = only(o, "88881");
  EXPECT_EQ(figures(older), QStringLiteral("es gilt Code 88882 vom 15.03.2024 10:30; diese Übermittlung vom "
                                           "10.03.2024 10:30"));

  EXPECT_EQ(figures(only(o, "99991")), QStringLiteral("fehlt: 99991Kw202301.dbf"));
  EXPECT_EQ(only(o, "99991").parish, QStringLiteral("St. Ignaz"));
  // Only the beginning is fixed, because the rest is the reason the file could not be read.
  EXPECT_TRUE(figures(only(o, "99992")).startsWith(QStringLiteral("99992Kr202301.dbf: ")))
      << figures(only(o, "99992")).toStdString();
}

TEST_F(PlantedFolder, OneRowPerParishAndYearWithTheBalanceFigures) {
  const office::Overview o = overview();
  EXPECT_EQ(o.years, (std::vector<int>{2022, 2023}));
  QStringList rows;
  for (const office::UploadSummary& s : o.rows)
    rows << QStringLiteral("%1 %2 %3").arg(s.year).arg(QString::fromStdString(s.files.code), s.parish);
  // Sorted by year, then deanery, then parish. Fourteen rows come from fifteen uploads: the
  // superseded 88881 has none, while the unreadable 99992 and the incomplete 99991 keep theirs.
  EXPECT_EQ(rows, (QStringList{
                      "2022 22221 St. Blasius",
                      "2022 11111 St. Anna",  // Bozen before Meran
                      "2023 66666 San Floriano",
                      "2023 66667 San Giorgio",
                      "2023 22222 St. Blasius",
                      "2023 33333 St. Cäcilia",
                      "2023 44444 St. Dominikus",
                      "2023 99992 St. Jakob",
                      "2023 11112 St. Anna",
                      "2023 55555 St. Elisabeth",
                      "2023 77777 St. Georg",
                      "2023 88882 St. Hedwig",
                      "2023 99991 St. Ignaz",
                      "2023 12121 St. Josef",
                  }));

  // The sound years by hand: liquidity 6.000,00 -> 5.200,00, net worth 5.000,00 -> 5.100,00, and
  // the next year opens with what the first closed.
  std::map<std::string, const office::UploadSummary*> byCode;
  // The map holds pointers into o.rows, so the overview must stay unchanged while they are used.
  for (const office::UploadSummary& s : o.rows) byCode[s.files.code] = &s;
  const office::UploadSummary& anna = *byCode.at("11111");
  EXPECT_EQ(anna.liquidity, (statement::Figure{600000, 520000}));
  EXPECT_EQ(anna.netWorth, (statement::Figure{500000, 510000}));
  // The securities, the loan and both halves of the transfer touch neither figure: only the 300,00
  // on E0101 and the 200,00 on A0101 count.
  EXPECT_EQ(anna.income, 30000);
  EXPECT_EQ(anna.expense, 20000);
  // Four opening entries and six movements.
  EXPECT_EQ(anna.entries, 10);
  EXPECT_EQ(anna.deanery, QStringLiteral("Meran"));
  EXPECT_EQ(anna.place, QStringLiteral("Algund"));
  EXPECT_EQ(anna.email, QStringLiteral("pfarrei@example.org"));
  EXPECT_EQ(anna.uploadedAt, kMarch);
  const office::UploadSummary& anna2023 = *byCode.at("11112");
  // The same movements again: 5.200,00 + 300,00 - 200,00 - 500,00 - 400,00 = 4.400,00. The
  // transfer stays within the liquidity.
  EXPECT_EQ(anna2023.liquidity, (statement::Figure{520000, 440000}));
  EXPECT_EQ(anna2023.netWorth, (statement::Figure{510000, 520000}));

  // Figures can only be there if the journal was found under its name in capitals.
  EXPECT_TRUE(byCode.at("12121")->hasFigures);
  EXPECT_EQ(byCode.at("12121")->parish, QStringLiteral("St. Josef"));
  EXPECT_TRUE(byCode.at("99991")->hasFigures);  // the journal came, the plan did not
  EXPECT_FALSE(byCode.at("99992")->hasFigures);
  EXPECT_EQ(byCode.at("99992")->parish, QStringLiteral("St. Jakob"));
}

TEST_F(PlantedFolder, OneYearStillComparesWithThePreviousOne) {
  office::OverviewOptions options;
  options.year = 2023;
  const office::Overview o = overview(options);
  EXPECT_EQ(o.years, (std::vector<int>{2023}));
  // The two rows of 2022 are gone from the fourteen. All ten findings stay, since each of them
  // concerns 2023.
  EXPECT_EQ(o.rows.size(), 12u);
  // This finding needs the closing of 22221, so the year before is read for comparison even though
  // it gets no rows.
  EXPECT_EQ(only(o, "22222").kind, FindingKind::OpeningDiffers);
  EXPECT_EQ(o.findings.size(), 10u);

  // A year without uploads is still listed in years, with no rows and no findings.
  options.year = 2021;
  const office::Overview none = overview(options);
  EXPECT_EQ(none.years, (std::vector<int>{2021}));
  EXPECT_TRUE(none.rows.empty());
  EXPECT_TRUE(none.findings.empty());
  EXPECT_EQ(none.uploadsRead, 0);  // 2022 and 2023 are not read, 2020 and 2021 are not there
}

TEST_F(PlantedFolder, ThreadsChangeNothingAndProgressCountsEveryUpload) {
  std::vector<int> seen;
  office::OverviewOptions one;
  one.threads = 1;
  office::OverviewOptions many;
  many.threads = 5;
  // The callback appends to a plain vector, and the counts are expected as 1, 2 … 15. So calls
  // must come one at a time and in rising order, also with five threads.
  many.progress = [&seen](int done, int total) {
    EXPECT_EQ(total, 15);
    seen.push_back(done);
  };
  // Comparing the finished workbooks covers the rows and the findings at once, down to their
  // order.
  const statement::Workbook a = office::overviewWorkbook(overview(one));
  const statement::Workbook b = office::overviewWorkbook(overview(many));
  // Has to stop the test on a difference, because the loop uses the index of one workbook for
  // both.
  ASSERT_EQ(a.sheets.size(), b.sheets.size());
  for (size_t i = 0; i < a.sheets.size(); ++i) {
    EXPECT_EQ(a.sheets[i].name, b.sheets[i].name);
    EXPECT_EQ(a.sheets[i].rows, b.sheets[i].rows) << a.sheets[i].name.toStdString();
  }
  std::vector<int> counted(15);
  for (int i = 0; i < 15; ++i) counted[static_cast<size_t>(i)] = i + 1;
  EXPECT_EQ(seen, counted);
}

TEST_F(PlantedFolder, WorkbookReadBackHasYearSheetsAndTheFindings) {
  QTemporaryDir out;
  const QString path = out.filePath(QStringLiteral("UEBERSICHT.xlsx"));
  statement::writeXlsx(office::overviewWorkbook(overview()), path);
  // Cells are keyed by sheet and position, as in "2023!A7". Their values begin with "s:" for text
  // and "n:" for numbers, and the key "sheets" holds the sheet names in order.
  const std::map<QString, QString> cells = testsupport::workbookCells(path);
  EXPECT_EQ(cells.at("sheets"), QStringLiteral("2022|2023|Befunde"));

  const QStringList heads = {"Code",
                             "Pfarrei",
                             "Ort",
                             "Dekanat",
                             "E-Mail",
                             "Übermittelt am",
                             "Liquidität 1.1.",
                             "Liquidität 31.12.",
                             "Einnahmen",
                             "Ausgaben",
                             "Vermögen 1.1.",
                             "Vermögen 31.12.",
                             "Buchungen"};
  // The column letter is counted up from A, so the thirteen heads reach M. This works only while
  // there are no more than 26.
  for (int c = 0; c < heads.size(); ++c)
    EXPECT_EQ(cells.at(QStringLiteral("2023!") + QChar(u'A' + c) + u'1'), QStringLiteral("s:") + heads[c]);
  // St. Anna's first year, second row of 2022 (Bozen before Meran).
  const QStringList anna = {"s:11111",
                            "s:St. Anna",
                            "s:Algund",
                            "s:Meran",
                            "s:pfarrei@example.org",
                            "s:15.03.2024 10:30",
                            "n:6000.00",
                            "n:5200.00",
                            "n:300.00",
                            "n:200.00",
                            "n:5000.00",
                            "n:5100.00",
                            "n:10.00"};
  // Row 1 has the heads and row 2 St. Blasius. Cents become units here, 600000 turning into
  // 6000.00, and the number of entries is read back with two decimals as well.
  for (int c = 0; c < anna.size(); ++c)
    EXPECT_EQ(cells.at(QStringLiteral("2022!") + QChar(u'A' + c) + u'3'), anna[c]) << c;
  // The unreadable journal leaves its figures empty.
  EXPECT_EQ(cells.at("2023!A7"), QStringLiteral("s:99992"));
  // The cell is missing altogether. A 0 would read as a balance of nothing.
  EXPECT_EQ(cells.count("2023!G7"), 0u);

  EXPECT_EQ(cells.at("Befunde!A1"), QStringLiteral("s:Code"));
  EXPECT_EQ(cells.at("Befunde!F1"), QStringLiteral("s:Befund"));
  QStringList codes;
  // Runs until the first empty code cell, so the number of findings need not be known. mid(2)
  // drops the "s:" in front.
  for (int r = 2; cells.count(QStringLiteral("Befunde!A%1").arg(r)); ++r)
    codes << cells.at(QStringLiteral("Befunde!A%1").arg(r)).mid(2);
  // The order is that of the findings in the overview. 33333 is the third of them and so stands in
  // row 4, below the heads.
  EXPECT_EQ(codes, (QStringList{"66666", "22222", "33333", "44444", "99992", "55555", "55555", "77777",
                                "88881", "99991"}));
  // St. Cäcilia: the row of the change that is no income.
  EXPECT_EQ(cells.at("Befunde!B4"), QStringLiteral("s:Bozen"));
  EXPECT_EQ(cells.at("Befunde!C4"), QStringLiteral("s:St. Cäcilia"));
  EXPECT_EQ(cells.at("Befunde!E4"), QStringLiteral("n:2023.00"));
  EXPECT_EQ(cells.at("Befunde!F4"), QStringLiteral("s:Vermögensänderung ungleich Einnahmen - Ausgaben"));
  EXPECT_TRUE(cells.at("Befunde!G4").contains(QStringLiteral("Differenz 75,00")));
  // The 7500 cents of the finding, written as a number and not as text.
  EXPECT_EQ(cells.at("Befunde!H4"), QStringLiteral("n:75.00"));
}

TEST_F(PlantedFolder, WorkbookDoesNotDependOnTheUsersLocale) {
  const office::Overview o = overview();
  const statement::Workbook german = office::overviewWorkbook(o);
  // A QLocale made without arguments is a copy of the default in force, kept here to be put back
  // at the end. The default holds for the whole process and would otherwise reach later tests.
  const QLocale before;
  for (const QLocale& other : {QLocale(QLocale::English, QLocale::UnitedStates),
                               QLocale(QLocale::Italian, QLocale::Italy), QLocale::c()}) {
    // The overview stays the same and only the workbook is built again, so a difference could come
    // from nothing but the formatting. English, for one, swaps the point and the comma.
    QLocale::setDefault(other);
    const statement::Workbook book = office::overviewWorkbook(o);
    for (size_t i = 0; i < german.sheets.size(); ++i)
      EXPECT_EQ(book.sheets[i].rows, german.sheets[i].rows) << other.name().toStdString();
  }
  QLocale::setDefault(before);
}

TEST(OfficeOverview, AnEmptyFolderGivesOnlyTheFindingsSheet) {
  QTemporaryDir dir;
  const office::Overview o = office::buildOverview(dir.path(), standardPlans());
  EXPECT_EQ(o.uploadsRead, 0);
  const statement::Workbook book = office::overviewWorkbook(o);
  // Sheets for years exist only where there are years; the one for findings is there even when
  // empty. The ASSERT guards the index below it.
  ASSERT_EQ(book.sheets.size(), 1u);
  EXPECT_EQ(book.sheets[0].name, QStringLiteral("Befunde"));
}

TEST(OfficeOverview, TheMainGroupsAreComparedInTheLanguageOfThePlan) {
  // Each standard plan is sound in its own language and differs in the other's.
  officetest::UploadFolder f;
  const auto german = standardPlan("de", "St. Anna", "Algund", "Meran");
  const auto italian = standardPlan("it", "Sant'Anna", "Lagundo", "Merano");
  std::vector<data::PlanRecord> germanAsItalian = standardPlan("de", "St. Anton", "Lana", "Meran");
  // The text of A0101 decides the language of a plan. With the Italian marker there, this German
  // plan is measured against the Italian main groups, and the first that differs is HA0100.
  for (data::PlanRecord& r : germanAsItalian)
    if (r.cod == " A0101") r.text = std::string(data::kItalianMarkerText);
  f.add(Upload("10001", german, officetest::soundYear(2023)));
  f.add(Upload("10002", italian, officetest::soundYear(2023)));
  f.add(Upload("10003", germanAsItalian, officetest::soundYear(2023)));
  const office::Overview o = office::buildOverview(f.path(), standardPlans());
  // Only the mixed plan may be reported. Were all plans held against one language, 10001 or 10002
  // would turn up too.
  ASSERT_EQ(o.findings.size(), 1u);
  EXPECT_EQ(o.findings[0].code, "10003");
  EXPECT_EQ(o.findings[0].kind, FindingKind::PlanMainGroups);
  EXPECT_TRUE(office::figuresText(o.findings[0], QLocale())
                  .startsWith(QStringLiteral("italienischer Plan; anderer Text: HA0100")));
}

TEST(OfficeOverview, DeaneriesSortByTheirNumbersAndWithoutRegardToCase) {
  officetest::UploadFolder f;
  // Read as plain text, "Dekanat 10" would come before "Dekanat 2", and the small d would set
  // "dekanat 1" apart from the rest.
  const char* deaneries[] = {"Dekanat 10", "Dekanat 2", "dekanat 1", "Dekanat 2"};
  const char* parishes[] = {"St. Paul", "St. Peter", "St. Martin", "Hl. Geist"};
  // Deanery and parish are paired by index. "Dekanat 2" comes twice, with St. Peter added before
  // Hl. Geist, so the expected order also shows the sorting by parish within a deanery.
  for (int i = 0; i < 4; ++i)
    f.add(Upload(std::to_string(20001 + i), standardPlan("de", parishes[i], "Ort", deaneries[i]),
                 officetest::soundYear(2023)));
  QStringList order;
  // The loop holds on to .rows, a member of the temporary overview, and this keeps the whole
  // object alive until the loop ends.
  for (const office::UploadSummary& s : office::buildOverview(f.path(), standardPlans()).rows)
    order << s.deanery + QStringLiteral(": ") + s.parish;
  EXPECT_EQ(order, (QStringList{"dekanat 1: St. Martin", "Dekanat 2: Hl. Geist", "Dekanat 2: St. Peter",
                                "Dekanat 10: St. Paul"}));
}

}  // namespace
