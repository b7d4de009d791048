/*
 * Builds a throwaway program folder for a test, fills it with years and reads the results back. A
 * year comes either from the program's own year creation or from rows written straight into the
 * tables, which is the way to large or unusual data. Checks then compare raw bytes, or what Python
 * and Perl make of the files. The folder lives only as long as its DataFolder object, since the
 * temporary directory is removed with it.
 */
#include "support/yearfixture.h"

#include <QDir>
#include <QProcess>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "core/data/accountcode.h"
#include "core/data/cp1252.h"
#include "core/data/yeardata.h"
#include "core/data/standardplan.h"
#include "core/years/newyear.h"
#include "dbase/table.h"

namespace testsupport {

// Both folder names end in a slash because file() only joins strings. The data folder must exist
// before the templates are written into it.
DataFolder::DataFolder() {
  if (!dir_.isValid()) throw std::runtime_error("no temporary folder");
  values.programFolder = dir_.path().toStdString() + "/";
  values.dataFolder = values.programFolder + "krw/";
  QDir().mkpath(QString::fromStdString(values.dataFolder));
  data::writeTemplates(std::string(KOLV_SOURCE_DIR) + "/resources/plans/standard-de.tsv", values.dataFolder);
}

// The parish, place and deanery go into the plan file, not the journal. The current files in
// values change last, so a missing template throws and leaves them as they were.
std::string DataFolder::createYear(const std::string& year, const std::string& parish,
                                   const std::string& place, const std::string& deanery) {
  const auto names = years::createYear(values, year);
  if (!names) throw std::runtime_error("template missing");
  years::HeaderEditor header(file(names->planName()));
  header.save(data::utf8ToCp1252(parish), data::utf8ToCp1252(place), data::utf8ToCp1252(deanery));
  values.journalFile = names->journalName();
  values.planFile = names->planName();
  return names->journalName();
}

// Needs at least 4 accounts: with fewer, the cash share rounds down to 0 and the later entries
// have no cash account to run through. Up to 1500 accounts fit into the code ranges.
int writeLargeYear(const DataFolder& folder, const std::string& yyyynn, int accounts, int shift) {
  using data::subGroupCode;
  std::vector<data::PlanRecord> plan;
  data::PlanRecord header;
  header.cod = std::string(data::kHeaderCode);
  header.text = "St. Martin";
  header.texth = "Brixen";
  header.texta = "Eisacktal";
  plan.push_back(header);
  // Balance accounts: 99 sub groups per main group, cash first, then other assets, then liabilities.
  struct Range {
    char kind;
    int firstMain, lastMain;
  };
  const Range ranges[] = {{'C', 1, 4}, {'C', 5, 10}, {'P', 1, 6}};
  // Cash and other assets are rounded down and liabilities take the rest, so the sum is exact:
  // 1500 gives 396, 594 and 510, and 60 gives 15, 23 and 22. The first two are full at 1500, with
  // 4 and 6 main groups of 99.
  const int share[] = {accounts * 396 / 1500, accounts * 594 / 1500, accounts - accounts * 396 / 1500 - accounts * 594 / 1500};
  std::vector<std::string> cash, balance;
  for (size_t r = 0; r < 3; ++r) {
    int made = 0;
    // The test on made also stops the outer loop, so no main group is written without an account.
    for (int main = ranges[r].firstMain; main <= ranges[r].lastMain && made < share[r]; ++main) {
      data::PlanRecord group;
      group.cod = data::mainGroupCode(ranges[r].kind, main);
      group.text = group.texth = "Hauptgruppe " + group.cod;
      plan.push_back(group);
      for (int sub = 1; sub <= 99 && made < share[r]; ++sub, ++made) {
        data::PlanRecord account;
        account.cod = subGroupCode(ranges[r].kind, main, sub);
        account.text = "Konto " + account.cod.substr(1);
        account.texth = group.text;
        plan.push_back(account);
        (r == 0 ? cash : balance).push_back(account.cod);
      }
    }
  }
  for (const char* code : {" E0101", " A0101"}) {
    data::PlanRecord account;
    account.cod = code;
    account.text = std::string("Konto ") + (code + 1);
    plan.push_back(account);
  }
  std::vector<data::JournalEntry> journal;
  const int year = std::stoi(yyyynn.substr(0, 4));
  const auto add = [&](const std::string& cod, const std::string& codd, int64_t income, int64_t expense) {
    data::JournalEntry e;
    e.nummer = static_cast<int64_t>(journal.size()) + 1;
    // Days run from 1 to 28 only, so every month, February included, gets a valid date.
    e.datum = dbase::Date{year, 1 + static_cast<int>(journal.size() % 12), 1 + static_cast<int>(journal.size() % 28)};
    e.cod = cod;
    e.codd = codd;
    e.text = "Buchung " + std::to_string(e.nummer);
    e.einnahme = income;
    e.ausgabe = expense;
    e.ea = income ? data::journal::kIncome : data::journal::kExpense;
    journal.push_back(e);
  };
  // n runs on through both loops, so that neighbouring accounts differ in their amounts. Each
  // three entries are an income, an expense and a small income; shift enters only the first, which
  // moves the net of the three by that much.
  int n = 0;
  for (const std::string& account : cash) {
    ++n;
    // For n = 1 and no shift: 100037 - 1011 + 501 = 99527 cents.
    add(" E0101", account, 100000 + 37 * n + shift, 0);
    add(" A0101", account, 0, 1000 + 11 * n);
    add(" E0101", account, 500 + n, 0);
  }
  for (const std::string& account : balance) {
    ++n;
    // Spreads the other accounts over the cash accounts in turn: with 396 of them, n = 397 takes
    // index 1.
    const std::string& through = cash[static_cast<size_t>(n) % cash.size()];
    add(account, through, 20000 + 13 * n + shift, 0);
    add(account, through, 0, 3000 + 7 * n);
    add(account, through, 100 + n, 0);
  }
  data::writeJournalTable(folder.file("kr" + yyyynn + ".dbf"), journal, true);
  data::writePlanTable(folder.file("kw" + yyyynn + ".dbf"), plan);
  return static_cast<int>(journal.size());
}

// Entry numbers are stored as given, without a check for duplicates. The journal is open
// exclusively until the function returns.
void appendEntries(const std::string& journalPath, const std::vector<data::JournalEntry>& entries) {
  auto journal = dbase::Table::open(journalPath, dbase::OpenMode::Exclusive);
  for (const data::JournalEntry& e : entries) {
    dbase::Record record = journal->blankRecord();
    data::writeJournalEntry(record, e);
    journal->append(record);
  }
}

// A file that cannot be opened gives an empty string, just like an empty file.
std::string fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::map<std::string, std::string> folderBytes(const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.is_regular_file()) files[entry.path().filename().string()] = fileBytes(entry.path().string());
  }
  return files;
}

namespace {
// The argument "-" makes the interpreter read its script from standard input, and it starts only
// after the write channel is closed. An exit code other than 0 throws with the script's error
// output.
std::string run(const QString& program, const std::string& script) {
  QProcess process;
  process.start(program, {QStringLiteral("-")});
  process.write(script.c_str());
  process.closeWriteChannel();
  process.waitForFinished(60000);
  const QByteArray err = process.readAllStandardError();
  if (process.exitCode() != 0) throw std::runtime_error("oracle failed: " + err.toStdString());
  return process.readAllStandardOutput().toStdString();
}
}  // namespace

std::string runPython(const std::string& script) { return run(QStringLiteral("/usr/bin/python3"), script); }
std::string runPerl(const std::string& script) { return run(QStringLiteral("/usr/bin/perl"), script); }

// Python counts bool as a kind of int, so it is excluded from the numbers and comes out as
// "other:True". Formulas are not computed: openpyxl hands over their text, which appears as
// "s:=...".
std::map<QString, QString> workbookCells(const QString& path) {
  const std::string out = runPython(
      "import openpyxl\n"
      "wb = openpyxl.load_workbook(r'''" +
      path.toStdString() +
      "''')\n"
      "print('sheets\\t' + '|'.join(wb.sheetnames))\n"
      "for ws in wb.worksheets:\n"
      "    for row in ws.iter_rows():\n"
      "        for c in row:\n"
      "            if c.value is None: continue\n"
      "            if isinstance(c.value, str): v = 's:' + c.value\n"
      "            elif isinstance(c.value, (int, float)) and not isinstance(c.value, bool):\n"
      "                v = 'n:' + format(c.value, '.2f')\n"
      "            else: v = 'other:' + repr(c.value)\n"
      "            print(ws.title + '!' + c.coordinate + '\\t' + v)\n");
  std::map<QString, QString> cells;
  for (const QString& line : QString::fromUtf8(out).split(u'\n', Qt::SkipEmptyParts)) {
    // Splits at the first tab only, so tabs within a cell's text stay in the value. Each line is
    // one cell, so cell texts must hold no line break.
    const qsizetype tab = line.indexOf(u'\t');
    cells[line.left(tab)] = line.mid(tab + 1);
  }
  return cells;
}

}  // namespace testsupport
