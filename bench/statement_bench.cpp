// The balance of a 20,000-entry year and its closing into a new year (mode 0), on real files.
// `statement_bench --write-year DIR [ENTRIES]` only writes such a year (kr202301/kw202301) into
// DIR, for whole-process timings of the tools (bench/compare.sh).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <cstdlib>
#include <cstring>

#include "core/data/standardplan.h"
#include "core/statement/balance.h"
#include "core/util/scriptedprompter.h"
#include "core/years/yearclosing.h"
#include "support/sampleyear.h"

namespace {

struct Year {
  // Must stay declared before folder, whose initializer already asks dir for its path; members are
  // initialized in the order of their declaration.
  QTemporaryDir dir;
  std::string folder;
  Year() : folder(dir.path().toStdString() + "/") { print::writeSampleYear(folder, 2023, 20000); }
};

Year& year() {
  static Year y;
  return y;
}

// Passes paths, not open tables, so opening and reading both files is part of each iteration.
void balance(benchmark::State& state) {
  Year& y = year();
  for (auto _ : state) {
    const statement::Balance b =
        statement::computeBalance(y.folder + "kr202301.dbf", y.folder + "kw202301.dbf");
    benchmark::DoNotOptimize(b);
  }
  state.SetItemsProcessed(state.iterations() * 20000);
}
BENCHMARK(balance)->Unit(benchmark::kMillisecond);

void closeYear(benchmark::State& state) {
  Year& y = year();
  util::ProgramValues values;
  // The sample year's folder serves as data folder and program folder at once, and the templates
  // are written there before the loop, outside the timing.
  values.dataFolder = y.folder;
  values.programFolder = y.folder;
  data::writeTemplates(KOLV_SOURCE_DIR "/resources/plans/standard-de.tsv", y.folder);
  for (auto _ : state) {
    // A new prompter per iteration, so that nothing is carried over from the closing before.
    util::ScriptedPrompter prompter;
    const years::CarryResult result =
        years::closeYearAndOpenNext(values, years::YearLine{"2023-01 | "}, prompter);
    if (result.outcome != years::CarryResult::Outcome::Done) {
      state.SkipWithError("closing failed");
      return;
    }
    // Takes away the journal and plan of 2024 with their indexes, so that the next iteration again
    // finds just the year 2023 and has to create the new one. The deletion stays out of the time.
    state.PauseTiming();
    for (const char* name : {"kr202401.dbf", "kr202401.mdx", "kw202401.dbf", "kw202401.mdx"})
      QFile::remove(QString::fromStdString(y.folder + name));
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * 20000);
}
BENCHMARK(closeYear)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Handled before any Qt application object exists. Without ENTRIES the year gets the same 20000
  // entries as the benchmarks.
  if (argc >= 3 && std::strcmp(argv[1], "--write-year") == 0) {
    const std::string folder = std::string(argv[2]) + "/";
    print::writeSampleYear(folder, 2023, argc >= 4 ? std::atoi(argv[3]) : 20000);
    return 0;
  }
  QCoreApplication application(argc, argv);
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
