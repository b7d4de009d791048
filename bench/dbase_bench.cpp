// Table engine figures on a generated journal of 100,000 rows with the four journal tags.
// `dbase_bench --write-journal DIR` only writes that journal (for timing other readers on it).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

#include "dbase/query.h"
#include "dbase/reindex.h"
#include "dbase/view.h"

namespace {

constexpr int kRows = 100000;
// Pairs of tag name and key field. The generated journals and BM_IndexRebuild share the list, so a
// rebuild produces the same tags the copied file already had.
const dbase::TagList kTags = {{"cod", "COD"}, {"codd", "CODD"}, {"datum", "DATUM"}, {"nummer", "NUMMER"}};

// The order of the fields matters beyond the file layout: BM_FullScanStoredOrder addresses a field
// by its position, so moving a field changes what that benchmark sums.
dbase::FieldList journalFields() {
  return {{"NUMMER", dbase::FieldType::Float, 10, 0},     {"DATUM", dbase::FieldType::Date, 8, 0},
          {"COD", dbase::FieldType::Character, 6, 0},     {"CODD", dbase::FieldType::Character, 6, 0},
          {"TEXT", dbase::FieldType::Character, 63, 0},   {"EINNAHME", dbase::FieldType::Numeric, 16, 2},
          {"AUSGABE", dbase::FieldType::Numeric, 16, 2},  {"EA", dbase::FieldType::Numeric, 1, 0},
          {"EROEFFNUNG", dbase::FieldType::Numeric, 1, 0}};
}

// Fills one row from the generator, so the same seed gives the same journal again. Days stop at
// 28, which keeps the date valid in February too.
dbase::Record row(const dbase::Table& t, std::mt19937& rng, int n) {
  dbase::Record r = t.blankRecord();
  r.setNumber("NUMMER", n);
  r.setDate("DATUM", dbase::Date{2024, 1 + static_cast<int>(rng() % 12), 1 + static_cast<int>(rng() % 28)});
  const char kinds[] = "EACP";
  // Six characters and the terminator: a blank, a letter and two numbers of two digits, such as "
  // A1509". The largest values drawn, 15 and 9, still fit the two digits, so nothing is cut off.
  char cod[7];
  std::snprintf(cod, sizeof cod, " %c%02u%02u", kinds[rng() % 4], 1 + rng() % 15, 1 + rng() % 9);
  r.setText("COD", cod);
  std::snprintf(cod, sizeof cod, " C%02u%02u", 1 + rng() % 4, 1 + rng() % 3);
  r.setText("CODD", cod);
  r.setText("TEXT", "Buchung " + std::to_string(n) + " Kollekte Sonntag");
  // From 0 to 999999, that is up to 9999.99 with the two decimals. The amount goes into one of the
  // two fields and zero into the other, and EA follows the same draw: 1 for an expense, 2 for
  // income.
  const int64_t cents = static_cast<int64_t>(rng() % 1000000);
  const bool expense = rng() % 2;
  r.setScaled("EINNAHME", expense ? 0 : cents, 2);
  r.setScaled("AUSGABE", expense ? cents : 0, 2);
  r.setNumber("EA", expense ? 1 : 2);
  r.setNumber("EROEFFNUNG", 0);
  return r;
}

// The journal rows of the benchmarks, appended to the table at path; with tagsFirst the tags are
// made on the empty table, as in the template and in the other program's files (the tag headers
// lie together behind the tag table, and the trees grow by appends, as a treasurer's journal);
// without, they are built once over all rows and one row in 97 is deleted.
std::string writeJournal(const std::string& dir, const std::string& name, bool tagsFirst) {
  std::filesystem::create_directories(dir);
  const std::string path = dir + "/" + name + ".dbf";
  std::filesystem::remove(path);
  // The index goes with its table, so that tags left by an earlier run do not meet the new file.
  std::filesystem::remove(dbase::Table::indexPathFor(path));
  dbase::Table::create(path, journalFields());
  // The opened table is a temporary that is released at the end of this statement, before the next
  // line asks for exclusive access again.
  if (tagsFirst) dbase::Table::open(path, dbase::OpenMode::Exclusive)->addTags(kTags);
  auto t = dbase::Table::open(path, dbase::OpenMode::Exclusive);
  // The fixed seed gives both kinds of journal the same rows; they differ in how the tags came
  // about and in the deletions.
  std::mt19937 rng(42);
  for (int i = 1; i <= kRows; ++i) t->append(row(*t, rng, i));
  if (tagsFirst) return path;
  // Record numbers start at 1, so this marks 1, 98, 195 and so on up to 99911: 1031 rows of the
  // 100,000. These are the rows BM_Pack has to remove.
  for (int i = 1; i <= kRows; i += 97) t->setDeleted(static_cast<uint32_t>(i), true);
  t->addTags(kTags);
  return path;
}

std::string writeJournal(const std::string& dir) { return writeJournal(dir, "kr202401", false); }

// One generated journal per run; copies for the benchmarks that change it.
const std::string& journal() {
  static const std::string path = [] {
    const std::string dir = (std::filesystem::temp_directory_path() / "kolv-bench").string();
    return writeJournal(dir);
  }();
  return path;
}

// Built on first use, so a run that filters out BM_AppendAndPostGrownJournal does not pay for it.
// The call stands in the argument list of appendAndPost, ahead of the timing loop.
const std::string& grownJournal() {
  static const std::string path = [] {
    const std::string dir = (std::filesystem::temp_directory_path() / "kolv-bench").string();
    return writeJournal(dir, "kr202402", true);
  }();
  return path;
}

// Overwrites the scratch table together with its index, because the two must match. The library
// may call a benchmark function several times while it looks for an iteration count, and each such
// call then starts from the unchanged journal. The file name is kept, so copies of the two
// originals lie side by side.
std::string scratchCopy(const std::string& original = journal()) {
  const std::string dir = (std::filesystem::temp_directory_path() / "kolv-bench-scratch").string();
  std::filesystem::create_directories(dir);
  const auto opts = std::filesystem::copy_options::overwrite_existing;
  const std::string name = std::filesystem::path(original).filename().string();
  std::filesystem::copy_file(original, dir + "/" + name, opts);
  std::filesystem::copy_file(dbase::Table::indexPathFor(original),
                             dbase::Table::indexPathFor(dir + "/" + name), opts);
  return dir + "/" + name;
}

void BM_ReadFileBytes(benchmark::State& state) {
  std::vector<char> buf(1 << 16);
  for (auto _ : state) {
    std::ifstream in(journal(), std::ios::binary);
    size_t total = 0;
    // A short last block makes read() fail although bytes arrived, so gcount() has to be asked as
    // well. For a file of 100,000 bytes the first read brings 65,536, the second fails with 34,464
    // still to be counted, and the third brings 0 and ends the loop.
    while (in.read(buf.data(), static_cast<std::streamsize>(buf.size())) || in.gcount() > 0)
      total += static_cast<size_t>(in.gcount());
    benchmark::DoNotOptimize(total);
  }
}
BENCHMARK(BM_ReadFileBytes)->Unit(benchmark::kMillisecond);

void BM_OpenWithIndexCheck(benchmark::State& state) {
  for (auto _ : state) {
    // The table is released at the end of each iteration, so the next exclusive open finds it
    // free; the closing is part of the measured time.
    auto t = dbase::Table::open(journal(), dbase::OpenMode::Exclusive);
    benchmark::DoNotOptimize(t->recordCount());
  }
}
BENCHMARK(BM_OpenWithIndexCheck)->Unit(benchmark::kMicrosecond);

void BM_FullScanStoredOrder(benchmark::State& state) {
  auto t = dbase::Table::open(journal(), dbase::OpenMode::Shared);
  for (auto _ : state) {
    int64_t sum = 0;
    dbase::forEachLive(*t, [&](const dbase::Record& r, uint32_t) {
      sum += r.scaled(6, 2).value_or(0);
      return true;
    });
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_FullScanStoredOrder)->Unit(benchmark::kMillisecond);

void BM_FullScanTagOrder(benchmark::State& state) {
  auto t = dbase::Table::open(journal(), dbase::OpenMode::Shared);
  for (auto _ : state) {
    // A new view per iteration, so that setting the order is timed with the walk. The table itself
    // was opened once outside the loop.
    dbase::View v(t);
    v.setOrder("nummer");
    uint32_t n = 0;
    for (bool ok = v.first(); ok; ok = v.next()) ++n;
    benchmark::DoNotOptimize(n);
  }
}
BENCHMARK(BM_FullScanTagOrder)->Unit(benchmark::kMillisecond);

void BM_KeyRangeScan(benchmark::State& state) {
  auto t = dbase::Table::open(journal(), dbase::OpenMode::Shared);
  for (auto _ : state) {
    dbase::View v(t);
    v.setOrder("cod");
    // Takes in the generated codes " A0501" to " A0509": they sort after the prefix " A05", and
    // before " A059" because their fifth character is 0, not 9. " A0601" already lies beyond the
    // upper end. With 4 letters and 15 groups that is about one row in 60.
    v.setRange(std::string(" A05"), std::string(" A059"));
    uint32_t n = 0;
    for (bool ok = v.first(); ok; ok = v.next()) ++n;
    benchmark::DoNotOptimize(n);
  }
}
BENCHMARK(BM_KeyRangeScan)->Unit(benchmark::kMillisecond);

// Appends through a view, on a scratch copy made before the timing starts. Numbers go on from
// 100,001, so keys of the nummer tag arrive in rising order while the other three tags get
// scattered ones. The table grows with the iterations, and the "rows" counter reports the size it
// reached.
void appendAndPost(benchmark::State& state, const std::string& original) {
  auto t = dbase::Table::open(scratchCopy(original), dbase::OpenMode::Shared);
  dbase::View v(t);
  std::mt19937 rng(5);
  int n = kRows;
  for (auto _ : state) {
    v.append();
    v.record() = row(*t, rng, ++n);
    v.post();
  }
  state.counters["rows"] = static_cast<double>(t->recordCount());
}
void BM_AppendAndPost(benchmark::State& state) { appendAndPost(state, journal()); }
BENCHMARK(BM_AppendAndPost)->Unit(benchmark::kMicrosecond);
void BM_AppendAndPostGrownJournal(benchmark::State& state) { appendAndPost(state, grownJournal()); }
BENCHMARK(BM_AppendAndPostGrownJournal)->Unit(benchmark::kMicrosecond);

void BM_EditAndPostKeyChange(benchmark::State& state) {
  auto t = dbase::Table::open(scratchCopy(), dbase::OpenMode::Shared);
  dbase::View v(t);
  v.setOrder("nummer");
  std::mt19937 rng(9);
  for (auto _ : state) {
    // Draws a record from 2 to 99999. If gotoRecord reports failure the view goes to the first
    // record instead, so that edit() has one to work on.
    v.gotoRecord(2 + rng() % (kRows - 2)) || v.first();
    v.edit();
    // The number drawn has three digits, 100 to 999, so 457 gives " A0457", the full six
    // characters of COD. The change moves a key in the cod tag, while the view's own order,
    // nummer, is left alone.
    v.record().setText("COD", " A0" + std::to_string(100 + rng() % 900).substr(0, 3));
    v.post();
  }
}
BENCHMARK(BM_EditAndPostKeyChange)->Unit(benchmark::kMicrosecond);

void BM_IndexRebuild(benchmark::State& state) {
  const std::string path = scratchCopy();
  for (auto _ : state) dbase::rebuildProductionIndex(path, kTags);
}
BENCHMARK(BM_IndexRebuild)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Pack(benchmark::State& state) {
  for (auto _ : state) {
    // Packing removes the deleted rows, so each iteration needs a fresh copy; copying and opening
    // are kept out of the time. The table is released at the end of the iteration, before the next
    // copy overwrites its file.
    state.PauseTiming();
    const std::string path = scratchCopy();
    auto t = dbase::Table::open(path, dbase::OpenMode::Exclusive);
    state.ResumeTiming();
    t->pack();
  }
}
BENCHMARK(BM_Pack)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  // Writes DIR/kr202401.dbf with its index, the tags built after the rows, and prints the path of
  // the table. No benchmark is run.
  if (argc == 3 && std::strcmp(argv[1], "--write-journal") == 0) {
    std::printf("%s\n", writeJournal(argv[2]).c_str());
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  journal();  // generated once, outside every timing
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
