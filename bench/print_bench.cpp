// The day journal and the grouped listing of a 20,000-entry year, printed to PDF through the
// page engine and the printer surface, as kolvtool does.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLocale>
#include <QTemporaryDir>

#include "support/sampleyear.h"
#include "tool/pdflist.h"

namespace {

struct Year {
  QTemporaryDir dir;
  QString journal;
  Year() {
    print::writeSampleYear(dir.path().toStdString() + "/", 2023, 20000);
    journal = dir.path() + QStringLiteral("/kr202301.dbf");
  }
};

// Written once, ahead of the first benchmark's timing loop, and then read by both. The folder is
// removed at exit.
Year& year() {
  static Year y;
  return y;
}

// The kind serves as the --kind argument and as the name of the PDF, so "alle" writes alle.pdf.
// Iterations overwrite the same file, while the two benchmarks keep theirs apart.
void printList(benchmark::State& state, const QString& kind) {
  Year& y = year();
  const QString pdf = y.dir.path() + QStringLiteral("/%1.pdf").arg(kind);
  for (auto _ : state) {
    QString out, err;
    if (tool::runListCommand(
            {QStringLiteral("list"), y.journal, QStringLiteral("--kind"), kind, QStringLiteral("--pdf"), pdf},
            out, err) != 0) {
      state.SkipWithError(qPrintable(err));
      return;
    }
  }
  // Gives the rate in entries per second. The 20000 repeats the count passed in Year and has to
  // change with it.
  state.SetItemsProcessed(state.iterations() * 20000);
}

void BM_DayJournalToPdf(benchmark::State& state) { printList(state, QStringLiteral("journal")); }
void BM_GroupedListingToPdf(benchmark::State& state) { printList(state, QStringLiteral("alle")); }

BENCHMARK(BM_DayJournalToPdf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GroupedListingToPdf)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Has to come before QApplication, whose constructor loads the platform plugin; "offscreen"
  // needs no display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
