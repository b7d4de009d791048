// Backups of the predecessor program: journals without EA, amounts in Lire, an old plan.
#include "core/years/predecessorimport.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <algorithm>
#include <filesystem>
#include <sstream>

#include "core/data/cp1252.h"
#include "core/data/journaltable.h"
#include "core/data/plantable.h"
#include "core/util/scriptedprompter.h"
#include "core/years/planeditor.h"
#include "core/years/yearbackup.h"
#include "core/years/yearlist.h"
#include "dbase/paths.h"
#include "dbase/query.h"
#include "dbase/table.h"
#include "support/yearfixture.h"

namespace {

namespace fs = std::filesystem;
using dbase::FieldDef;
using dbase::FieldType;
using testsupport::DataFolder;

// Amounts are kept as text so that a test can store exactly what the old field held, including an
// empty field or something that is no number.
struct OldEntry {
  int number;
  const char* text;
  dbase::Date date;
  const char* cod;
  const char* income;  // as stored, Lire
  const char* expense;
  bool deleted = false;
};

// Only four fields: the lock, the CODALFA and the rest of today's plan record have no source here
// and must come from the conversion.
struct OldPlanRecord {
  const char* cod;
  const char* text;
  const char* texth;
  const char* texta;
};

// An old journal as the predecessor wrote it: no CODD, no EA, no EROEFFNUNG, amounts in Lire.
void writeOldJournal(const std::string& path, const std::vector<OldEntry>& entries, int amountDecimals = 0) {
  // Both amount fields are 18 wide; the padding further down uses the same number, so the two must
  // change together.
  dbase::Table::create(path,
                       {FieldDef{"NUMMER", FieldType::Numeric, 6}, FieldDef{"TEXT", FieldType::Character, 40},
                        FieldDef{"DATUM", FieldType::Date, 8}, FieldDef{"COD", FieldType::Character, 6},
                        FieldDef{"EINNAHME", FieldType::Numeric, 18, amountDecimals},
                        FieldDef{"AUSGABE", FieldType::Numeric, 18, amountDecimals}});
  auto table = dbase::Table::open(path, dbase::OpenMode::Exclusive);
  for (const OldEntry& e : entries) {
    dbase::Record r = table->blankRecord();
    r.setNumber("NUMMER", e.number);
    // The source text is UTF-8 while the table holds code page 1252. Codes are plain ASCII and
    // need no conversion.
    r.setText("TEXT", data::utf8ToCp1252(e.text));
    r.setDate("DATUM", e.date);
    r.setText("COD", e.cod);
    // Written raw to get past the number formatting, right-aligned with blanks: "193627" gets 12
    // in front, and an empty text leaves the field blank. The text may have at most 18 characters,
    // as the subtraction is unsigned and would wrap.
    r.setRaw(r.requireField("EINNAHME"), std::string(18 - std::string(e.income).size(), ' ') + e.income);
    r.setRaw(r.requireField("AUSGABE"), std::string(18 - std::string(e.expense).size(), ' ') + e.expense);
    // The mark is set afterwards by record number, so a deleted entry is still in the file and the
    // conversion has to skip it.
    const uint32_t recno = table->append(r);
    if (e.deleted) table->setDeleted(recno, true);
  }
}

// Writes the four old fields as they are given, with no lock and no CODALFA.
void writeOldPlan(const std::string& path, const std::vector<OldPlanRecord>& records) {
  dbase::Table::create(
      path, {FieldDef{"COD", FieldType::Character, 6}, FieldDef{"TEXT", FieldType::Character, 60},
             FieldDef{"TEXTH", FieldType::Character, 60}, FieldDef{"TEXTA", FieldType::Character, 60}});
  auto table = dbase::Table::open(path, dbase::OpenMode::Exclusive);
  for (const OldPlanRecord& p : records) {
    dbase::Record r = table->blankRecord();
    r.setText("COD", p.cod);
    r.setText("TEXT", data::utf8ToCp1252(p.text));
    r.setText("TEXTH", data::utf8ToCp1252(p.texth));
    r.setText("TEXTA", data::utf8ToCp1252(p.texta));
    table->append(r);
  }
}

// Texts that start with "alt " mark the records that must not come over, and the plan test
// searches for that prefix. An "x" as kind text must be replaced by the real one. " C0201" is also
// in the standard plan, and the letter X belongs to none of the known kinds.
const std::vector<OldPlanRecord> kOldPlan = {
    {"  PFAR", "Pfarrei Altenburg", "Altdorf", "Dekanat Alt"},
    {"CC0001", "alt Kassensturz", "", ""},
    {"KE0100", "alt Einnahmen", "", ""},
    {"KA0100", "alt Ausgaben", "", ""},
    {"KV0100", "alt Vortrag", "", ""},
    {" V0101", "alt Positiv", "", ""},
    {"HV0100", "alt Vorjahr", "", ""},
    {"HA0100", "Abgaben", "Abgaben", "x"},
    {" A0101", "Diözesanbeitrag", "Abgaben", "x"},
    {" E0101", "Sonntagskollekte", "Kollekten", "x"},
    {"KC0100", "Vermögen", "Vermögen", "x"},
    {"KP0100", "Schulden", "Schulden", "x"},
    {" C0201", "Bank alt", "Bankguthaben", "x"},
    {" X0101", "Sonderkonto", "Sonder", "eigene Art"},
};

// One entry for each case: only an expense, both amounts, two zeros, a deleted entry, and an
// income with a blank expense.
const std::vector<OldEntry> kOldJournal = {
    {1, "Kerzen", {1998, 1, 8}, " A0101", "0", "193627"},
    {2, "Kollekte und Spesen", {1998, 1, 11}, " E0101", "387254", "1000"},
    {3, "Ohne Betrag", {1998, 1, 12}, " E0101", "0", "0"},
    {4, "Gestrichen", {1998, 1, 13}, " E0101", "5000", "0", true},
    {5, "Opferstock", {1998, 2, 2}, " E0101", "5000", ""},
};

// A data folder, and a backup folder with the predecessor's kr199801/kw199801.
struct Fixture {
  // The data folder starts without any year, so the converted pair can keep the number 01. The
  // backup's file names are in capitals, while the pair written to the data folder has small
  // letters.
  Fixture() {
    backups = dir.path().toStdString() + "/";
    writeOldJournal(backups + "KR199801.DBF", kOldJournal);
    writeOldPlan(backups + "KW199801.DBF", kOldPlan);
  }
  // Only the journal's path is passed; the conversion finds the plan KW199801.DBF beside it.
  years::RestoreResult restore() {
    return years::restoreYear(folder.values.dataFolder, backups + "KR199801.DBF", prompter);
  }
  // Reads the converted plan back from the data folder. A test for a pair with another number has
  // to pass the name.
  std::vector<data::PlanRecord> plan(const std::string& name = "kw199801.dbf") {
    std::vector<data::PlanRecord> rows;
    auto table = dbase::Table::open(folder.file(name), dbase::OpenMode::ReadOnly);
    for (const dbase::Record& r : dbase::selectWhere(*table)) rows.push_back(data::readPlanRecord(r));
    return rows;
  }
  DataFolder folder;
  QTemporaryDir dir;
  std::string backups;
  util::ScriptedPrompter prompter;
};

// Returns every match in the order of the rows, because a converted plan can hold the same code
// twice and the order tells the standard's record from the old one.
std::vector<data::PlanRecord> withCode(const std::vector<data::PlanRecord>& rows, const std::string& cod) {
  std::vector<data::PlanRecord> found;
  std::copy_if(rows.begin(), rows.end(), std::back_inserter(found),
               [&](const data::PlanRecord& r) { return r.cod == cod; });
  return found;
}

// Exact cents, half away from zero; Python's decimal arithmetic is the oracle.
TEST(Predecessor, LireBecomeExactCentsHalfAwayFromZero) {
  // Each pair is an amount without its decimal point and its number of decimals. 968135 with 5 is
  // 9.68135 Lire, exactly half a cent, and becomes 1, its negative -1. 96813499 and 96813501 with
  // 7 lie just below and just above that half and give 0 and 1.
  const std::vector<std::pair<int64_t, int>> cases = {
      {193627, 0},   {1, 0},        {0, 0},        {968135, 5},          {-968135, 5}, {2904405, 5},
      {96813499, 7}, {96813501, 7}, {19362700, 2}, {999999999999999, 0}, {-387254, 0}, {12345678912345, 5},
      {5000, 0},     {1000, 0}};
  // All cases go into one script that prints one number a line, so Python runs once and the
  // results are read back in the same order. ROUND_HALF_UP rounds a half away from zero for
  // negative numbers too, and 60 digits keep the division from shifting a half.
  std::ostringstream script;
  script << "from decimal import Decimal, ROUND_HALF_UP, getcontext\ngetcontext().prec = 60\n";
  for (const auto& [lire, decimals] : cases)
    script << "print(int((Decimal(" << lire << ").scaleb(-" << decimals
           << ") / Decimal('1936.27') * 100).quantize(Decimal(1), rounding=ROUND_HALF_UP)))\n";
  std::istringstream expected(testsupport::runPython(script.str()));
  for (const auto& [lire, decimals] : cases) {
    int64_t cents = 0;
    expected >> cents;
    EXPECT_EQ(years::lireToCents(lire, decimals), cents) << lire << " e-" << decimals;
  }
  EXPECT_EQ(years::lireToCents(193627, 0), 10000);  // 193.627 Lire are 100,00 EUR
}

// At 1936.27 Lire to the euro, 387254 gives 200.00, 1000 gives 0.516 and so 0.52, and 5000 gives
// 2.58. EA is 1 for an expense and 2 for an income; entry 2 has both and counts as income, and
// entry 3 has neither and stays empty. Every entry gets the cash account " C0201".
TEST(Predecessor, TheJournalComesInEuroWithDirectionAndCashAccount) {
  Fixture f;
  const years::RestoreResult result = f.restore();
  ASSERT_EQ(result.outcome, years::RestoreResult::Outcome::Converted);
  EXPECT_EQ(result.journalName, "kr199801.dbf");
  // The first message comes up before the conversion and the second after it. They name the
  // journal in capitals, although the file has small letters.
  EXPECT_EQ(f.prompter.texts(),
            (QStringList{
                QStringLiteral("Die Sicherungsdatei stammt von einer früheren Version! Die Datei wird "
                               "umgewandelt ... "),
                QStringLiteral("Die Rechnungsdatei KR199801.DBF wurde erfolgreich konvertiert und "
                               "gespeichert!\nBitte kontrollieren Sie, ob der Kontenplan übereinstimmt!")}));
  // Read by another dBASE reader: amounts, direction, cash account; the deleted entry is gone.
  EXPECT_EQ(testsupport::runPython("import dbfread\n"
                                   "for r in dbfread.DBF('" +
                                   f.folder.file("kr199801.dbf") +
                                   "'):\n"
                                   "  print(int(r['NUMMER']), r['TEXT'], r['DATUM'], repr(r['COD']), "
                                   "repr(r['CODD']), '%.2f' % r['EINNAHME'], '%.2f' % r['AUSGABE'], r['EA'], "
                                   "r['EROEFFNUNG'])\n"),
            "1 Kerzen 1998-01-08 ' A0101' ' C0201' 0.00 100.00 1 None\n"
            "2 Kollekte und Spesen 1998-01-11 ' E0101' ' C0201' 200.00 0.52 2 None\n"
            "3 Ohne Betrag 1998-01-12 ' E0101' ' C0201' 0.00 0.00 None None\n"
            "5 Opferstock 1998-02-02 ' E0101' ' C0201' 2.58 0.00 2 None\n");
  // The backup is untouched and the index holds the journal's tags.
  auto journal = dbase::Table::open(f.folder.file("kr199801.dbf"), dbase::OpenMode::ReadOnly);
  EXPECT_EQ(journal->tags().size(), 4u);
}

// Records are compared whole, so a wrong lock, kind letter or CODALFA shows up as well as a wrong
// text. " V0101" and "HV0100" are in the old plan too, and the single match expected for each
// shows that the old ones were replaced.
TEST(Predecessor, ThePlanIsStandardAssetsAndKindsCarryOverAndTheOldRecords) {
  Fixture f;
  ASSERT_EQ(f.restore().outcome, years::RestoreResult::Outcome::Converted);
  const std::vector<data::PlanRecord> plan = f.plan();
  // Old kind V, income and expense kind records and CC000 records do not come over.
  for (const data::PlanRecord& r : plan)
    EXPECT_EQ(r.text.rfind("alt ", 0), std::string::npos) << data::cp1252ToUtf8(r.text);
  // The standard plan keeps only its asset, liability and kind records and its header.
  EXPECT_TRUE(withCode(plan, " A0102").empty());
  // These come from the standard plan, as the old one has neither " C0101" nor "HP0400". "KE0100"
  // is in both, and only the standard's record may remain.
  EXPECT_EQ(withCode(plan, " C0101").size(), 1u);
  EXPECT_EQ(withCode(plan, "HP0400").size(), 1u);
  EXPECT_EQ(withCode(plan, "KE0100").size(), 1u);
  // One header: the old parish, place and deanery.
  const auto header = withCode(plan, "  PFAR");
  // Both plans have a header; one of them must have been dropped before the two were joined.
  ASSERT_EQ(header.size(), 1u);
  EXPECT_EQ(data::cp1252ToUtf8(header[0].text), "Pfarrei Altenburg");
  EXPECT_EQ(header[0].texth, "Altdorf");
  EXPECT_EQ(header[0].texta, "Dekanat Alt");
  // The four carry-over records.
  using R = data::PlanRecord;
  // The plan read back holds code page 1252, so expected texts with umlauts are converted before
  // they are compared.
  const auto cp = [](const char* s) { return data::utf8ToCp1252(s); };
  // A positive balance carried over counts as income and a negative one as an expense. CODALFA
  // puts the kind letter in place of the first character, so " V0101" becomes VV0101 and HV0100
  // becomes VV0100.
  EXPECT_EQ(withCode(plan, " V0101"),
            (std::vector<R>{{" V0101", "Positiver Kassastand", cp("Übertrag Vorjahr"), "Einnahmen", "VV0101",
                             "", "", "", ""}}));
  EXPECT_EQ(withCode(plan, " V0102"),
            (std::vector<R>{{" V0102", "Negativer Kassastand", cp("Übertrag Vorjahr"), "Ausgaben", "VV0102",
                             "", "", "", ""}}));
  EXPECT_EQ(withCode(plan, "HV0100"),
            (std::vector<R>{{"HV0100", "Positiver Kassastand", cp("Übertrag Vorjahr"), "Einnahmen", "VV0100",
                             "", "", "", ""}}));
  EXPECT_EQ(withCode(plan, "KV0100"),
            (std::vector<R>{{"KV0100", cp("Übertrag Vorjahrtext"), cp("Übertrag Vorjahrh"),
                             cp("Übertrag Vorjahra"), "KV0100", "60", "", "", ""}}));
  // Old records: locked, kind letter, kind text, CODALFA; K for the asset and liability kinds.
  EXPECT_EQ(withCode(plan, "HA0100"),
            (std::vector<R>{{"HA0100", "Abgaben", "Abgaben", "Ausgaben", "AA0100", "", "", "1", "A"}}));
  // The old kind text "x" has given way to "Ausgaben", which follows from the letter A in the
  // code, while the group text "Abgaben" is taken over.
  EXPECT_EQ(
      withCode(plan, " A0101"),
      (std::vector<R>{{" A0101", cp("Diözesanbeitrag"), "Abgaben", "Ausgaben", "AA0101", "", "", "1", "A"}}));
  EXPECT_EQ(
      withCode(plan, " E0101"),
      (std::vector<R>{{" E0101", "Sonntagskollekte", "Kollekten", "Einnahmen", "EE0101", "", "", "1", "E"}}));
  // The last match is the old record, since the old plan's records follow the standard's. Codes
  // with K keep it in CODALFA: KC0100 stays KC0100.
  EXPECT_EQ(withCode(plan, "KC0100").back(),
            (R{"KC0100", cp("Vermögen"), cp("Vermögen"), "Aktiva", "KC0100", "30", "", "1", "C"}));
  EXPECT_EQ(withCode(plan, "KP0100").back(),
            (R{"KP0100", "Schulden", "Schulden", "Passiva", "KP0100", "40", "", "1", "P"}));
  // For a letter outside the known kinds there is no kind text to put in, so the old one stays.
  // The lock, the letter and the CODALFA XX0101 are set as for the others.
  EXPECT_EQ(withCode(plan, " X0101"),
            (std::vector<R>{{" X0101", "Sonderkonto", "Sonder", "eigene Art", "XX0101", "", "", "1", "X"}}));
  // A code of both the standard's asset part and the old plan is there twice.
  const auto bank = withCode(plan, " C0201");
  // Neither record replaces the other. The standard's is first, so a search that stops at the
  // first match finds "Bankkonto" and not the old bank.
  ASSERT_EQ(bank.size(), 2u);
  EXPECT_EQ(bank[0].text, "Bankkonto");
  EXPECT_EQ(bank[1].text, "Bank alt");
}

// The converted year is listed with the old parish; its records from the old plan are locked.
TEST(Predecessor, TheYearIsListedAndItsOldRecordsAreLocked) {
  Fixture f;
  ASSERT_EQ(f.restore().outcome, years::RestoreResult::Outcome::Converted);
  const std::vector<years::YearLine> lines = years::buildYearList(f.folder.values);
  // The data folder also holds the standard plan, which is not listed as a year. The line below
  // counts four entries, as the deleted one of the five did not come over.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(data::cp1252ToUtf8(lines[0].text),
            "1998-01 | PFARREI ALTENBURG (Altdorf) Dekanat Alt (4 Einträge)");

  years::PlanEditor editor;
  editor.open(f.folder.file("kw199801.dbf"));
  editor.showSubGroups();  // of HA0100
  // HA0100 has a single sub group, " A0101", because the standard plan's expense groups were left
  // out.
  ASSERT_EQ(editor.rows().size(), 1u);
  util::ScriptedPrompter prompter;
  editor.remove(prompter);
  // This is also the only record of its view, yet the message is the one for a locked record: the
  // lock is tested before the rule for the last record.
  EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("Sie dürfen den Eintrag nicht Löschen!")});
}

// Under a taken name the converted pair takes the next number; the data folder's pair stays.
TEST(Predecessor, UnderATakenNameTheNextNumber) {
  Fixture f;
  // Takes the name kr199801.dbf before the restore, so the conversion has to go on to 199802.
  f.folder.createYear("1998");
  const auto before = testsupport::folderBytes(f.folder.values.dataFolder);
  const years::RestoreResult result = f.restore();
  EXPECT_EQ(result.outcome, years::RestoreResult::Outcome::Converted);
  EXPECT_EQ(result.journalName, "kr199802.dbf");
  EXPECT_EQ(f.prompter.texts().first(),
            QStringLiteral("Die Datei existiert schon! Sie wird nun gespeichert als: KR199802.DBF"));
  auto after = testsupport::folderBytes(f.folder.values.dataFolder);
  // Only files that were there before are compared, since the new pair is an expected addition. A
  // file that had vanished would come back from the map as empty and differ.
  for (const auto& [name, bytes] : before) EXPECT_EQ(after[name], bytes) << name;
}

// A conversion that fails half way (the standard plan template is missing) removes the journal
// it had written.
TEST(Predecessor, AFailureHalfWayRemovesWhatWasWritten) {
  Fixture f;
  dbase::Table::remove(f.folder.file("kw000000.dbf"));
  // Taken after the template is removed, so its absence does not count as a change made by the
  // conversion.
  const auto before = testsupport::folderBytes(f.folder.values.dataFolder);
  const years::RestoreResult result = f.restore();
  EXPECT_EQ(result.outcome, years::RestoreResult::Outcome::Failed);
  // Compares the whole folder, so a leftover index file would be noticed as well as the journal.
  EXPECT_EQ(testsupport::folderBytes(f.folder.values.dataFolder), before);
}

// An amount the predecessor wrote but no reader understands stops the conversion before it starts,
// naming the entry.
TEST(Predecessor, AnUnreadableAmountStopsTheConversion) {
  Fixture f;
  // The fixture has already written a readable journal under this name, so it is replaced. The old
  // plan stays, which leaves the amount as the only reason to refuse.
  fs::remove(f.backups + "KR199801.DBF");
  writeOldJournal(f.backups + "KR199801.DBF", {{1, "Kaputt", {1998, 1, 8}, " A0101", "12x4", "0"}});
  const auto before = testsupport::folderBytes(f.folder.values.dataFolder);
  // Refused, not Failed: the amounts are checked before anything is written, so there is nothing
  // to take back.
  EXPECT_EQ(f.restore().outcome, years::RestoreResult::Outcome::Refused);
  // The message quotes the field as stored, without its padding, so the user can find the entry in
  // the old program.
  EXPECT_TRUE(f.prompter.texts().last().contains(QStringLiteral("Buchung Nr. 1 hat im Feld EINNAHME keinen lesbaren Betrag (\"12x4\")")))
      << f.prompter.texts().last().toStdString();
  EXPECT_EQ(testsupport::folderBytes(f.folder.values.dataFolder), before);
}

}  // namespace
