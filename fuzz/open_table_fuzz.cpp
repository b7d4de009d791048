// libFuzzer target: a .dbf and its .mdx from arbitrary bytes, opened, walked both ways and checked.
// No cap on the walks: a walk that does not end is a finding (run with -timeout).
#include "dbase/table.h"
#include "dbase/view.h"
#include "fuzz_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz::TableFiles files;
  if (!fuzz::writeTable(data, size, files)) return 0;
  try {
    auto table = dbase::Table::open(files.dbf, dbase::OpenMode::ReadOnly);
    table->check();
    for (const auto& tag : table->tags()) {
      dbase::View view(table);
      view.setOrder(tag.name);
      for (bool ok = view.first(); ok; ok = view.next()) view.current();
      for (bool ok = view.last(); ok; ok = view.prior()) view.current();
    }
  } catch (const dbase::Error&) {
  }
  return 0;
}
