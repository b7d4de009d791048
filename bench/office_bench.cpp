// The office's overview of 1,000 parishes with 2,000 entries each: `kolvtool office` on a folder
// of generated uploads (journal, plan without index, info.txt under a five-digit code).
//
//   office_bench                              generates the folder in a temporary folder (or in
//                                             $KOLV_OFFICE_BENCH_FOLDER, kept for the next run)
//                                             and times the command, workbook only and with PDF
//   office_bench --generate FOLDER            only writes the folder, for a run of the real tool:
//   /usr/bin/time -v kolvtool office FOLDER --out /tmp/UEBERSICHT.xlsx
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>
#include <memory>

#include "core/data/cp1252.h"
#include "core/data/journaltable.h"
#include "core/data/standardplan.h"
#include "core/data/yeardata.h"
#include "core/online/uploadjob.h"
#include "dbase/table.h"
#include "tool/officetool.h"

namespace {

constexpr int kParishes = 1000;
constexpr int kEntries = 2000;
constexpr int kYear = 2023;
// Ends with a slash, because file names are appended to it directly.
const std::string kPlans = KOLV_SOURCE_DIR "/resources/plans/";

// A small deterministic generator, so that every run writes the same folder.
struct Random {
  unsigned state;
  unsigned next() {
    // Relies on unsigned arithmetic wrapping around. The lowest bits of such a generator repeat
    // after very few steps, the last one simply alternating, so the low eight are dropped;
    // below(2) would otherwise give 0, 1, 0, 1. What remains is a value of 24 bits.
    state = state * 1103515245u + 12345u;
    return (state >> 8) & 0xFFFFFFu;
  }
  int below(int n) { return static_cast<int>(next() % static_cast<unsigned>(n)); }
};

data::JournalEntry entry(int64_t number, dbase::Date date, const char* cod, const char* codd, int64_t income,
                         int64_t expense, int opening = 0) {
  data::JournalEntry e;
  e.nummer = number;
  e.datum = date;
  e.cod = cod;
  e.codd = codd;
  e.text = "Buchung";
  e.einnahme = income;
  e.ausgabe = expense;
  // The direction follows from the amount: an entry without income counts as an expense, as the
  // third opening entry does with 0 and 2000000.
  e.ea = income > 0 ? data::journal::kIncome : data::journal::kExpense;
  e.eroeffnung = opening;
  return e;
}

// A sound year: opening balances, then income and expenses through the cash box and the bank.
data::Entries journal(unsigned seed) {
  // The bounds passed to random.below() further down are the lengths of these three lists, 7, 4
  // and 2, and have to be changed with them.
  static const char* const income[] = {" E0101", " E0102", " E0103", " E0201", " E0301", " E0401", " E0503"};
  static const char* const expense[] = {" A0101", " A0201", " A0202", " A0203"};
  static const char* const cash[] = {" C0101", " C0201"};
  Random random{seed};
  data::Entries e;
  e.reserve(kEntries);
  const dbase::Date first{kYear, 1, 1};
  // The four opening entries carry the same code on both sides and the opening mark 2. They take
  // the numbers 1 to 4, so the loop goes on with 5.
  e.push_back(entry(1, first, " C0101", " C0101", 150000, 0, 2));
  e.push_back(entry(2, first, " C0201", " C0201", 4800000, 0, 2));
  e.push_back(entry(3, first, " C0501", " C0501", 0, 2000000, 2));
  e.push_back(entry(4, first, " P0201", " P0201", 3500000, 0, 2));
  while (static_cast<int>(e.size()) < kEntries) {
    const auto number = static_cast<int64_t>(e.size()) + 1;
    // Spreads the entries evenly over the year in whole days. Entry 5 gives 5 * 364 / 2000 = 0,
    // still 1 January; entry 1000 gives 182, 2 July; entry 2000 gives 364, 31 December. As the
    // numbers rise, the dates never go back.
    const dbase::Date date = dbase::Date::fromJulianDay(first.julianDay() + number * 364 / kEntries);
    const char* via = cash[random.below(2)];
    // Income lies between 100 and 50099 cents. An expense takes half of the drawn amount, so
    // income outweighs expenses on average.
    const int64_t cents = 100 + random.below(50000);
    if (random.below(2) == 0)
      e.push_back(entry(number, date, income[random.below(7)], via, cents, 0));
    else
      e.push_back(entry(number, date, expense[random.below(4)], via, 0, cents / 2));
  }
  return e;
}

// Expects the folder with a slash at its end. The plan is written to a scratch folder first and
// reaches the upload through copyWithoutIndex, as the uploads hold the plan without its index.
void generate(const std::string& folder) {
  const std::vector<data::PlanRecord> standard = data::readPlanText(kPlans + "standard-de.tsv");
  QTemporaryDir scratch;
  const std::string plan = scratch.path().toStdString() + "/kw202301.dbf";
  const std::string digits = std::to_string(kYear) + "01";
  for (int p = 1; p <= kParishes; ++p) {
    // Gives 10001 to 11000, so the code in front of each file name keeps its five digits.
    const std::string code = std::to_string(10000 + p);
    std::vector<data::PlanRecord> records = standard;
    char number[16];
    std::snprintf(number, sizeof number, "%04d", p);
    for (data::PlanRecord& r : records) {
      // Just the record with this code differs between the parishes: it gets the parish's name,
      // place and district. The districts run from 1 to 20, so parish 19 is in 20 and parish 20 in
      // 1 again.
      if (r.cod != "  PFAR") continue;
      r.text = std::string("Pfarrei ") + number;
      r.texth = std::string("Ort ") + number;
      r.texta = "Bezirk " + std::to_string(1 + p % 20);
    }
    data::writePlanTable(plan, records);
    dbase::Table::copyWithoutIndex(plan, folder + code + "Kw" + digits + ".dbf");
    data::writeJournalTable(folder + code + "Kr" + digits + ".dbf", journal(static_cast<unsigned>(p)));
    const std::string info = online::infoText("Kr" + digits + ".dbf", records.front(),
                                              QStringLiteral("pfarrei%1@example.org").arg(p), {});
    QFile out(QString::fromStdString(folder + code + "info.txt"));
    if (!out.open(QIODevice::WriteOnly) || out.write(info.data(), static_cast<qsizetype>(info.size())) < 0) {
      std::fprintf(stderr, "office_bench: %s kann nicht geschrieben werden\n", folder.c_str());
      std::exit(1);
    }
    if (p % 100 == 0) std::fprintf(stderr, "office_bench: %d von %d Pfarreien geschrieben\n", p, kParishes);
  }
  // An empty marker, written last. If generating breaks off, it is missing and the next run with a
  // kept folder writes the uploads again instead of timing half a set.
  QFile done(QString::fromStdString(folder + "fertig"));
  done.open(QIODevice::WriteOnly);
}

struct Folder {
  // Stays null when the folder comes from the environment, so nothing deletes that one at exit.
  std::unique_ptr<QTemporaryDir> temporary;
  std::string path;
  Folder() {
    const QByteArray kept = qgetenv("KOLV_OFFICE_BENCH_FOLDER");
    if (kept.isEmpty()) {
      temporary = std::make_unique<QTemporaryDir>();
      path = temporary->path().toStdString() + "/";
    } else {
      QDir().mkpath(QString::fromLocal8Bit(kept));
      path = kept.toStdString() + "/";
    }
    // A temporary folder is new and has no marker, so it is filled here; a kept one is filled on
    // its first run.
    if (!QFileInfo::exists(QString::fromStdString(path + "fertig"))) generate(path);
  }
};

Folder& folder() {
  static Folder f;
  return f;
}

void officeCommand(benchmark::State& state, bool withPdf) {
  // Called ahead of the loop, because the first call may have to generate the thousand uploads.
  const Folder& f = folder();
  QTemporaryDir out;
  QStringList args = {QStringLiteral("office"),  QString::fromStdString(f.path),
                      QStringLiteral("--out"),   out.filePath(QStringLiteral("UEBERSICHT.xlsx")),
                      QStringLiteral("--plans"), QString::fromStdString(kPlans)};
  if (withPdf) args << QStringLiteral("--pdf") << out.filePath(QStringLiteral("UEBERSICHT.pdf"));
  for (auto _ : state) {
    QString printed, err;
    if (office::runOfficeCommand(args, printed, err) != 0) {
      state.SkipWithError(err.toStdString().c_str());
      return;
    }
  }
  // Two million entries per iteration. The product starts from the 64-bit iteration count.
  state.SetItemsProcessed(state.iterations() * kParishes * kEntries);
}

void workbookOnly(benchmark::State& state) { officeCommand(state, false); }
void withPdfList(benchmark::State& state) { officeCommand(state, true); }
// One run of the command is long enough to time by itself. Wall time is used, so waiting for files
// counts as well.
BENCHMARK(workbookOnly)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(withPdfList)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  // A platform already set by the caller is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  if (argc == 3 && std::strcmp(argv[1], "--generate") == 0) {
    QDir().mkpath(QString::fromLocal8Bit(argv[2]));
    // absolutePath() drops a slash at the end, so one is added for generate(). The marker is not
    // asked for here: an existing folder is written anew.
    generate(QDir(QString::fromLocal8Bit(argv[2])).absolutePath().toStdString() + "/");
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
