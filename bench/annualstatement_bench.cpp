// The annual statement of a 20,000-entry year: all four forms printed to PDF as one job, and the
// export's workbook, each through the tool's path (files read, output written).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLocale>
#include <QTemporaryDir>

#include "support/sampleyear.h"
#include "tool/statementtool.h"

namespace {

struct Year {
  QTemporaryDir dir;
  QString journal;
  Year() {
    print::writeSampleYear(dir.path().toStdString() + "/", 2023, 20000);
    journal = dir.path() + QStringLiteral("/kr202301.dbf");
  }
};

// The year is written on the first call, ahead of the timing loop of whichever benchmark runs
// first, and both benchmarks then read the same files. The temporary folder goes when the static
// is destroyed at exit.
Year& year() {
  static Year y;
  return y;
}

// Runs one whole tool command per iteration, with the argument list built beforehand. A nonzero
// return ends the benchmark with the command's own error text, before an item rate is set.
void run(benchmark::State& state, int (*command)(const QStringList&, QString&, QString&),
         const QStringList& args) {
  for (auto _ : state) {
    QString out, err;
    if (command(args, out, err) != 0) {
      state.SkipWithError(qPrintable(err));
      return;
    }
  }
  state.SetItemsProcessed(state.iterations() * 20000);
}

void BM_AllFormsToPdf(benchmark::State& state) {
  Year& y = year();
  run(state, tool::runStatementCommand,
      {QStringLiteral("statement"), y.journal, QStringLiteral("--pdf"),
       y.dir.path() + QStringLiteral("/forms.pdf")});
}

void BM_Workbook(benchmark::State& state) {
  Year& y = year();
  run(state, tool::runWorkbookCommand,
      {QStringLiteral("xlsx"), y.journal, QStringLiteral("--out"),
       y.dir.path() + QStringLiteral("/kolv.mappe.xlsx")});
}

BENCHMARK(BM_AllFormsToPdf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Workbook)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Qt chooses its platform plugin while QApplication is constructed, so the variable has to be
  // set first. With "offscreen" the forms can be laid out on a machine without a display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
