// libFuzzer target: a .dbf and its .mdx from arbitrary bytes, opened, walked and checked.
// Input: 4 bytes little-endian length of the .dbf part, then the .dbf, then the .mdx.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "dbase/table.h"
#include "dbase/view.h"

namespace {
std::string folder() {
  static std::string dir = [] {
    char pattern[] = "/tmp/kolvfuzz-XXXXXX";
    return std::string(mkdtemp(pattern));
  }();
  return dir;
}

void write(const std::string& path, const uint8_t* data, size_t size) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  size_t dbfSize = data[0] | data[1] << 8 | data[2] << 16 | static_cast<size_t>(data[3]) << 24;
  data += 4;
  size -= 4;
  if (dbfSize > size) dbfSize = size;
  const std::string dbf = folder() + "/kr202401.dbf";
  const std::string mdx = folder() + "/kr202401.mdx";
  write(dbf, data, dbfSize);
  write(mdx, data + dbfSize, size - dbfSize);
  try {
    auto table = dbase::Table::open(dbf, dbase::OpenMode::ReadOnly);
    table->check();
    for (const auto& tag : table->tags()) {
      dbase::View view(table);
      view.setOrder(tag.name);
      int guard = 0;
      for (bool ok = view.first(); ok && guard < 100000; ok = view.next(), ++guard) view.current();
      for (bool ok = view.last(); ok && guard < 200000; ok = view.prior(), ++guard) view.current();
    }
  } catch (const dbase::Error&) {
  }
  return 0;
}
