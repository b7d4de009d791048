#pragma once

// A folder of uploads as the diocesan office receives them, made in the test: each upload is
// written as the parish's program sends it (tables copied without their index under the code,
// "info.txt" from the upload's own writer), with the file time it arrived at.

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <map>
#include <string>
#include <vector>

#include "core/data/cp1252.h"
#include "core/data/journaltable.h"
#include "core/data/standardplan.h"
#include "core/data/yeardata.h"
#include "core/online/uploadjob.h"
#include "core/years/yearclosing.h"
#include "dbase/table.h"

namespace officetest {

inline std::string resources() { return KOLV_RESOURCES "/plans/"; }

// The standard plan of a language ("de", "it") with a parish in its header record.
inline std::vector<data::PlanRecord> standardPlan(const std::string& language, const char* parish,
                                                  const char* place, const char* deanery) {
  std::vector<data::PlanRecord> plan = data::readPlanText(resources() + "standard-" + language + ".tsv");
  for (data::PlanRecord& r : plan) {
    if (r.cod != "  PFAR") continue;
    r.text = data::utf8ToCp1252(parish);
    r.texth = data::utf8ToCp1252(place);
    r.texta = data::utf8ToCp1252(deanery);
  }
  return plan;
}

inline data::JournalEntry entry(int year, int month, int day, const char* cod, const char* codd,
                                int64_t income, int64_t expense, int opening = 0) {
  data::JournalEntry e;
  e.datum = dbase::Date{year, month, day};
  e.cod = cod;
  e.codd = codd;
  e.text = "Buchung";
  e.einnahme = income;
  e.ausgabe = expense;
  e.ea = income > 0 ? data::journal::kIncome : data::journal::kExpense;
  e.eroeffnung = opening;
  return e;
}

// Numbers the entries 1, 2, 3 … in their order.
inline data::Entries numbered(data::Entries entries) {
  for (size_t i = 0; i < entries.size(); ++i) entries[i].nummer = static_cast<int64_t>(i) + 1;
  return entries;
}

// The year's movements of a sound journal: income and an expense through the cash, securities
// bought, a loan repaid, money moved from the bank to the cash box with both of its entries.
// Income 300,00, expenses 200,00.
inline data::Entries movements(int year) {
  return {
      entry(year, 3, 1, " E0101", " C0101", 30000, 0), entry(year, 3, 2, " A0101", " C0201", 0, 20000),
      entry(year, 4, 1, " C0501", " C0201", 0, 50000), entry(year, 5, 1, " P0201", " C0201", 0, 40000),
      entry(year, 6, 1, " C0101", " C0201", 0, 10000), entry(year, 6, 1, " C0201", " C0101", 10000, 0),
  };
}

// A first year opened by hand: cash box 1.000,00, bank 5.000,00, securities 2.000,00, loan
// 3.000,00. Liquidity 6.000,00 -> 5.200,00, net worth 5.000,00 -> 5.100,00.
inline data::Entries soundYear(int year) {
  data::Entries e = {
      entry(year, 1, 1, " C0101", " C0101", 100000, 0, 2),
      entry(year, 1, 1, " C0201", " C0201", 500000, 0, 2),
      entry(year, 1, 1, " C0501", " C0501", 0, 200000, 2),
      entry(year, 1, 1, " P0201", " P0201", 300000, 0, 2),
  };
  for (const data::JournalEntry& m : movements(year)) e.push_back(m);
  return numbered(e);
}

// The next year as the program's own closing opens it, with that year's movements.
inline data::Entries followingYear(const data::Entries& previous, const std::vector<data::PlanRecord>& plan,
                                   int previousYear) {
  data::Entries e = years::carryForwardEntries(previous, data::PlanLookup(plan), std::to_string(previousYear),
                                               "01", previousYear + 1);
  for (const data::JournalEntry& m : movements(previousYear + 1)) e.push_back(m);
  return numbered(e);
}

struct Upload {
  Upload(std::string code, std::vector<data::PlanRecord> plan, data::Entries journal, int year = 2023)
      : code(std::move(code)), year(year), plan(std::move(plan)), journal(std::move(journal)) {}

  std::string code;
  int year;
  std::vector<data::PlanRecord> plan;
  data::Entries journal;
  QString email = QStringLiteral("pfarrei@example.org");
  QDateTime arrived = QDateTime(QDate(2024, 3, 15), QTime(10, 30));
  // The names in the folder; empty: as the upload names them ("Kr…", "Kw…", "info.txt").
  std::string journalName, planName, infoName;
  bool withJournal = true, withPlan = true, withInfo = true;
};

class UploadFolder {
 public:
  UploadFolder() : path_(dir_.path() + u'/') {}
  const QString& path() const { return path_; }
  std::string file(const std::string& name) const { return path_.toStdString() + name; }

  void add(const Upload& u) {
    const std::string digits = std::to_string(u.year) + "01";
    const std::string kr = "Kr" + digits + ".dbf", kw = "Kw" + digits + ".dbf";
    const std::string journal = u.journalName.empty() ? u.code + kr : u.journalName;
    const std::string plan = u.planName.empty() ? u.code + kw : u.planName;
    const std::string info = u.infoName.empty() ? u.code + "info.txt" : u.infoName;
    // Written as the parish's year, sent as the upload copies it: without the index.
    QTemporaryDir scratch;
    const std::string year = scratch.path().toStdString() + "/";
    data::writePlanTable(year + kw, u.plan);
    data::writeJournalTable(year + kr, u.journal, true);
    if (u.withJournal) place(year + kr, journal, u.arrived);
    if (u.withPlan) place(year + kw, plan, u.arrived);
    if (u.withInfo) {
      data::PlanRecord header;
      for (const data::PlanRecord& r : u.plan)
        if (r.cod == "  PFAR") header = r;
      writeBytes(info, online::infoText(kr, header, u.email, {QStringLiteral("keine")}), u.arrived);
    }
  }

  void writeBytes(const std::string& name, const std::string& bytes, const QDateTime& arrived) {
    QFile f(QString::fromStdString(file(name)));
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(bytes.data(), static_cast<qsizetype>(bytes.size()));
    f.flush();
    f.setFileTime(arrived, QFileDevice::FileModificationTime);
  }

 private:
  void place(const std::string& source, const std::string& name, const QDateTime& arrived) {
    dbase::Table::copyWithoutIndex(source, file(name));
    QFile f(QString::fromStdString(file(name)));
    f.open(QIODevice::ReadWrite);
    f.setFileTime(arrived, QFileDevice::FileModificationTime);
  }

  QTemporaryDir dir_;
  QString path_;
};

}  // namespace officetest
