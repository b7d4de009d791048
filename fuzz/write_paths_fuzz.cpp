// libFuzzer target: pack, reindex and addtag, each on a fresh copy of a .dbf and .mdx from
// arbitrary bytes. A write either refuses and leaves both files byte for byte (and nothing
// beside them), or leaves a table that opens and passes check(); anything else aborts.
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "dbase/reindex.h"
#include "dbase/table.h"
#include "fuzz_files.h"

namespace {

const dbase::TagList kJournalTags = {
    {"cod", "COD"}, {"codd", "CODD"}, {"datum", "DATUM"}, {"nummer", "NUMMER"}};

void reindex(const std::string& dbf) {
  dbase::TagList tags = dbase::readableTags(dbf);
  dbase::rebuildProductionIndex(dbf, tags.empty() ? kJournalTags : tags);
}

void pack(const std::string& dbf) { dbase::Table::open(dbf, dbase::OpenMode::Exclusive)->pack(); }

void addTag(const std::string& dbf) {
  auto table = dbase::Table::open(dbf, dbase::OpenMode::Exclusive);
  table->addTag("neu", table->fields().front().name);
}

size_t filesInFolder() {
  return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(fuzz::folder()), {}));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz::TableFiles files;
  for (const auto& write : {reindex, pack, addTag}) {
    if (!fuzz::writeTable(data, size, files)) return 0;
    const std::string dbf = fuzz::readFile(files.dbf), mdx = fuzz::readFile(files.mdx);
    const size_t before = filesInFolder();
    try {
      write(files.dbf);
    } catch (const dbase::Error&) {
      if (fuzz::readFile(files.dbf) != dbf || fuzz::readFile(files.mdx) != mdx || filesInFolder() != before)
        std::abort();  // a refusal changed the files
      continue;
    }
    try {
      if (!dbase::Table::open(files.dbf, dbase::OpenMode::ReadOnly)->check().empty()) std::abort();
    } catch (const dbase::Error&) {
      std::abort();  // a success left a table that does not open
    }
  }
  return 0;
}
