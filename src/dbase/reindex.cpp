#include "dbase/reindex.h"

#include "dbase/fileio.h"
#include "dbase/table.h"

namespace dbase {

void rebuildProductionIndex(const std::string& dbfPath, const TagList& tags) {
  Table::setHeaderByte(dbfPath, 28, 0);
  removeFile(Table::indexPathFor(dbfPath));
  auto table = Table::open(dbfPath, OpenMode::Exclusive);
  table->addTags(tags);
}

TagList readableTags(const std::string& dbfPath) {
  TagList tags;
  try {
    auto table = Table::open(dbfPath, OpenMode::ReadOnly);
    for (const auto& t : table->tags()) tags.emplace_back(t.name, t.expression);
  } catch (const Error&) {
  }
  return tags;
}

}  // namespace dbase
