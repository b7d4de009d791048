/*
 * Turns an old journal and plan into a new pair of tables. convertPredecessorBackup works out the
 * paths, then runs convertJournal and convertPlan, which share no state. Both open the old table
 * read-only, check its fields, copy a template, fill the copy and build its index tags last.
 * Amounts pass through oldAmount and lireToCents; plan rows are filtered by keptStandardRecord on
 * the template side and by skippedOldRecord on the old side.
 */
#include "core/years/predecessorimport.h"

#include <cstdlib>

#include "core/data/accountcode.h"
#include "core/data/cp1252.h"
#include "core/data/indexrebuild.h"
#include "core/data/journaltable.h"
#include "core/data/plantable.h"
#include "core/data/tablefields.h"
#include "core/data/yearfiles.h"
#include "core/years/error.h"
#include "dbase/paths.h"
#include "dbase/query.h"
#include "dbase/table.h"

namespace years {

using namespace data::literals;
namespace jf = data::journal;
namespace pf = data::plan;

namespace {

bool startsWith(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && text.substr(0, prefix.size()) == prefix;
}

// Characters 2 and 3 of a text.
bool secondAndThirdAre(std::string_view text, std::string_view two) {
  return text.size() >= 3 && text.substr(1, 2) == two;
}

// Runs before the template is copied, so a table of the wrong kind is refused while no new file
// exists for it.
void requireFields(const dbase::Table& table, std::initializer_list<std::string_view> names) {
  for (std::string_view name : names) {
    if (table.fieldIndex(name) < 0)
      throw Error(ErrorCode::NotAYear, "Die Datei " + table.path() + " ist keine Rechnungsdatei: das Feld " +
                                           std::string(name) + " fehlt.");
  }
}

// An old amount in cents; blank is 0, unreadable text stops the conversion rather than
// becoming 0 unnoticed.
struct OldAmount {
  int64_t lire = 0;  // as stored, in units of 10^-decimals
  int decimals = 2;
};

// The amount is read with 2 to 15 decimals, and that count is returned with it because lireToCents
// must divide by the same power of ten. A field without decimals holding 5000 comes back as lire
// 500000, decimals 2.
OldAmount oldAmount(const dbase::Record& record, std::string_view field, uint32_t recno) {
  const int index = record.requireField(field);
  OldAmount amount;
  amount.decimals =
      std::max(2, std::min(15, static_cast<int>(record.fields()[static_cast<size_t>(index)].decimals)));
  if (record.isBlank(index)) return amount;
  const std::optional<int64_t> value = record.scaled(index, amount.decimals);
  if (!value)
    throw Error(ErrorCode::NotAYear, "Der Betrag " + std::string(field) + " im Satz " +
                                         std::to_string(recno) + " der alten Rechnungsdatei ist unlesbar.");
  amount.lire = *value;
  return amount;
}

void convertJournal(const std::string& oldJournalPath, const std::string& templatePath,
                    const std::string& newJournalPath) {
  auto old = dbase::Table::openWithoutIndex(oldJournalPath, dbase::OpenMode::ReadOnly);
  requireFields(*old, {jf::kNummer, jf::kText, jf::kDatum, jf::kCod, jf::kEinnahme, jf::kAusgabe});
  dbase::Table::copyWithoutIndex(templatePath, newJournalPath);
  auto journal = dbase::Table::open(newJournalPath, dbase::OpenMode::Exclusive);
  journal->zap();
  dbase::forEachLive(*old, [&](const dbase::Record& from, uint32_t recno) {
    // The raw Lire amounts are kept until ea is chosen below: 5 Lire round to 0 cents, but the row
    // still counts as income or expense.
    const OldAmount income = oldAmount(from, jf::kEinnahme, recno);
    const OldAmount expense = oldAmount(from, jf::kAusgabe, recno);
    data::JournalEntry e;
    // Unlike an amount, a number that cannot be read does not stop the conversion; it becomes 0.
    e.nummer = from.scaled(jf::kNummer, 0).value_or(0);
    e.text = data::readText(from, jf::kText);
    e.datum = from.date(jf::kDatum);
    e.cod = data::readText(from, jf::kCod);
    e.codd = std::string(data::kDefaultCashAccount);
    e.einnahme = lireToCents(income.lire, income.decimals);
    e.ausgabe = lireToCents(expense.lire, expense.decimals);
    // Income wins when both are filled.
    e.ea = income.lire != 0 ? jf::kIncome : (expense.lire != 0 ? jf::kExpense : 0);
    dbase::Record record = journal->blankRecord();
    data::writeJournalEntry(record, e);
    // These two calls must follow writeJournalEntry to have the last word: a row with neither
    // amount gets a blank ea rather than 0.
    if (e.ea == 0) record.setBlank(jf::kEa);
    record.setBlank(jf::kEroeffnung);
    journal->append(record);
    return true;
  });
  journal->addTags(jf::tags());
}

data::PlanRecord carryRecord(std::string_view codalfa, std::string_view cod, std::string_view text,
                             std::string_view texta, std::string_view texth, std::string_view k) {
  data::PlanRecord r;
  r.codalfa = codalfa;
  r.cod = cod;
  r.text = text;
  r.texta = texta;
  r.texth = texth;
  r.k = k;
  return r;
}

// Characters 2 and 3 of codalfa are tested whatever the first one is, so a template row VC0100
// stays. The last test looks at cod instead.
bool keptStandardRecord(const dbase::Record& record) {
  const std::string codalfa = data::readText(record, pf::kCodalfa);
  const std::string cod = data::readText(record, pf::kCod);
  return secondAndThirdAre(codalfa, "C0") || secondAndThirdAre(codalfa, "P0") || startsWith(codalfa, "KE") ||
         startsWith(codalfa, "KA") || startsWith(cod, "  PF");
}

// Old KE and KA rows give way to those kept from the template, and V0 rows to the four carry-over
// records, so an old " V0101" does not stand beside the new one.
bool skippedOldRecord(std::string_view cod) {
  return startsWith(cod, "CC000") || startsWith(cod, "KE") || startsWith(cod, "KA") ||
         secondAndThirdAre(cod, "V0");
}

void append(dbase::Table& table, const data::PlanRecord& row) {
  dbase::Record record = table.blankRecord();
  data::writePlanRecord(record, row);
  table.append(record);
}

void convertPlan(const std::string& oldPlanPath, const std::string& templatePath,
                 const std::string& newPlanPath) {
  auto old = dbase::Table::openWithoutIndex(oldPlanPath, dbase::OpenMode::ReadOnly);
  requireFields(*old, {pf::kCod, pf::kText, pf::kTextH, pf::kTextA});
  dbase::Table::copyWithoutIndex(templatePath, newPlanPath);
  auto plan = dbase::Table::open(newPlanPath, dbase::OpenMode::Exclusive);
  // Must come before the appends: the carry-over records, such as VV0101, do not pass
  // keptStandardRecord and would be deleted too.
  dbase::deleteWhere(*plan, [](const dbase::Record& r) { return !keptStandardRecord(r); });

  for (const data::PlanRecord& row :
       {carryRecord("VV0101", " V0101", "Positiver Kassastand", "Einnahmen", "Übertrag Vorjahr"_cp, ""),
        carryRecord("VV0102", " V0102", "Negativer Kassastand", "Ausgaben", "Übertrag Vorjahr"_cp, ""),
        carryRecord("VV0100", "HV0100", "Positiver Kassastand", "Einnahmen", "Übertrag Vorjahr"_cp, ""),
        carryRecord("KV0100", "KV0100", "Übertrag Vorjahrtext"_cp, "Übertrag Vorjahra"_cp,
                    "Übertrag Vorjahrh"_cp, "60")})
    append(*plan, row);

  // The standard header record takes the old plan's parish, place and deanery, so that the plan
  // keeps one header record.
  std::optional<uint32_t> header;
  dbase::forEachLive(*plan, [&](const dbase::Record& r, uint32_t recno) {
    if (data::readText(r, pf::kCod) == data::kHeaderCode) {
      header = recno;
      return false;
    }
    return true;
  });
  // Only the first old header counts; a later one would overwrite its texts or add a second header
  // row.
  bool oldHeaderTaken = false;
  dbase::forEachLive(*old, [&](const dbase::Record& from, uint32_t) {
    const data::PlanRecord o = data::readPlanRecord(from);
    if (skippedOldRecord(o.cod)) return true;
    if (o.cod == data::kHeaderCode) {
      if (oldHeaderTaken) return true;
      oldHeaderTaken = true;
      if (header) {
        // The template's header row is read back and only its three texts are replaced, so its
        // other fields keep their standard values.
        dbase::Record record = plan->read(*header);
        data::writeText(record, pf::kText, o.text);
        data::writeText(record, pf::kTextH, o.texth);
        data::writeText(record, pf::kTextA, o.texta);
        plan->update(*header, record);
      } else {
        data::PlanRecord row;
        row.cod = data::kHeaderCode;
        row.text = o.text;
        row.texth = o.texth;
        row.texta = o.texta;
        append(*plan, row);
      }
      return true;
    }
    // The row is built afresh: codalfa and art are derived from cod, not copied, as the old table
    // need only have the four fields checked above. texta keeps its old text only where kindText
    // has none for the kind.
    const char kind = data::kindLetter(o.cod);
    data::PlanRecord row;
    row.cod = o.cod;
    row.text = o.text;
    row.texth = o.texth;
    const std::string_view kindText = data::kindText(kind);
    row.texta = kindText.empty() ? o.texta : std::string(kindText);
    row.codalfa = data::codalfa(o.cod);
    row.art = kind == '\0' ? std::string() : std::string(1, kind);
    row.close = "1";
    if (startsWith(o.cod, "KC")) row.k = "30";
    if (startsWith(o.cod, "KP")) row.k = "40";
    append(*plan, row);
    return true;
  });
  plan->addTags(pf::tags());
}

}  // namespace

// Cents are lire * 10000 / (193627 * 10^decimals), in whole numbers throughout. 1000 Lire at 2
// decimals arrive as 100000: 1000000000 / 19362700 gives 51, rest 12502300; twice the rest exceeds
// the denominator, so the result is 52.
int64_t lireToCents(int64_t lire, int decimals) {
  // Lire * 10000 overflows 64 bits for large amounts with decimals.
  __extension__ using Wide = __int128;
  Wide denominator = kLirePerEuroCents;
  for (int i = 0; i < decimals; ++i) denominator *= 10;
  const Wide numerator = static_cast<Wide>(lire) * 10000;
  Wide quotient = numerator / denominator;
  // Division cuts towards zero and the remainder has the numerator's sign, so the rest is compared
  // by size and the correction follows the sign: -1000 Lire become -52 cents.
  const Wide rest = numerator % denominator;
  const Wide twice = rest < 0 ? -2 * rest : 2 * rest;
  if (twice >= denominator) quotient += numerator < 0 ? -1 : 1;
  return static_cast<int64_t>(quotient);
}

void convertPredecessorBackup(const std::string& backupFolder, const std::string& dataFolder,
                              const std::string& backupName, const std::string& targetName,
                              const std::string& outputFolder) {
  const std::string output = outputFolder.empty() ? dataFolder : outputFolder;
  // The first two characters of backupName are replaced, so it must have at least two.
  const std::string oldJournal = dbase::resolveCaseInsensitive(backupFolder, "KR" + backupName.substr(2));
  const std::string oldPlan = dbase::resolveCaseInsensitive(backupFolder, "KW" + backupName.substr(2));
  const std::string journalTemplate =
      dbase::resolveCaseInsensitive(dataFolder, std::string(data::kJournalTemplate));
  const std::string planTemplate = dbase::resolveCaseInsensitive(dataFolder, std::string(data::kPlanTemplate));
  convertJournal(oldJournal, journalTemplate, data::inFolder(output, targetName));
  // The plan's name is derived from targetName here; a caller that prepares the files beforehand
  // must use planFileFor too.
  convertPlan(oldPlan, planTemplate, data::inFolder(output, data::planFileFor(targetName)));
}

QString convertedMessage(const std::string& targetName) {
  return QStringLiteral("Die Rechnungsdatei ") + data::fromCp1252(data::upperCp1252(targetName)) +
         QStringLiteral(
             " wurde erfolgreich konvertiert und gespeichert!\nBitte kontrollieren Sie, ob der "
             "Kontenplan übereinstimmt!");
}

}  // namespace years
