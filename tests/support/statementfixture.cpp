/*
 * Turns plan records and journal entries into the kr and kw tables of a year, and turns results
 * back into plain text or raw bytes that a test can compare. Journals are read back through
 * Python's dbfread instead of the program's own table code, so an error shared by its writer and
 * reader would still show.
 */
#include "support/statementfixture.h"

#include <fstream>
#include <sstream>

#include "core/data/amount.h"
#include "core/data/cp1252.h"
#include "dbase/paths.h"
#include "support/printfixture.h"

namespace stmttest {

// A code has six characters: a blank before an account, an H before a main group, so " P0101"
// stands under "HP0100". Texts are converted to Windows-1252.
std::vector<data::PlanRecord> planRecords() {
  std::vector<data::PlanRecord> records = printtest::smallPlanRecords();
  const auto add = [&records](const char* code, const char* text, const char* texth) {
    data::PlanRecord r;
    r.cod = code;
    r.text = data::utf8ToCp1252(text);
    r.texth = data::utf8ToCp1252(texth);
    r.texta = "Passiva";
    records.push_back(r);
  };
  add(" C0102", "Nebenkassa", "Nebenkassen");
  add(" P0101", "Hypothek Pfarrhaus", "Hypotheken");
  add("HP0100", "Hypotheken", "Hypotheken");
  return records;
}

void writeYear(const testsupport::DataFolder& folder, const std::string& yyyynn,
               const data::Entries& journal, const std::vector<data::PlanRecord>& plan) {
  const std::string journalPath =
      dbase::resolveCaseInsensitive(folder.values.dataFolder, "kr" + yyyynn + ".dbf");
  const std::string planPath = dbase::resolveCaseInsensitive(folder.values.dataFolder, "kw" + yyyynn + ".dbf");
  data::writeJournalTable(journalPath, journal, true);
  data::writePlanTable(planPath, plan);
}

QStringList dump(const std::vector<statement::BalanceRow>& rows) {
  QStringList out;
  // No amount gives an empty text, not "0,00", so a row without an opening shows two blanks
  // between its bars.
  const auto amount = [](const std::optional<int64_t>& cents) {
    return cents ? data::formatAmount(*cents) : QString();
  };
  for (const statement::BalanceRow& r : rows)
    out << data::fromCp1252(r.text) + QStringLiteral(" | ") + amount(r.opening) + QStringLiteral(" | ") +
               amount(r.closing);
  return out;
}

// The path is pasted into a quoted Python literal, so it must hold no quote or backslash. Codes
// lose only trailing blanks: " C0201" keeps its first.
std::string dbfreadJournal(const std::string& path) {
  return testsupport::runPython(
      "import dbfread\n"
      "t = dbfread.DBF('" +
      path +
      "', raw=True)\n"
      "names = ['NUMMER','DATUM','COD','CODD','TEXT','EINNAHME','AUSGABE','EA','EROEFFNUNG']\n"
      "def cell(n, b):\n"
      "    v = b.decode('cp1252')\n"
      "    return v.rstrip() if n in ('COD', 'CODD', 'TEXT') else v.strip()\n"
      "for r in t:\n"
      "    print('|'.join(cell(n, r[n]) for n in names))\n");
}

std::string fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

}  // namespace stmttest
