/*
 * Recovers the tag list of an index and builds a fresh index from such a list. Reading tries the
 * ordinary open first and falls back to the stored tag table only when the error asks for an index
 * rebuild; other failures give an empty list. Names are put right before the table replaces its
 * index, because that step throws on bad or doubled names.
 */
#include "dbase/reindex.h"

#include <algorithm>

#include "dbase/mdx.h"

namespace dbase {

void rebuildProductionIndex(const std::string& dbfPath, const TagList& tags) {
  auto table = Table::openWithoutIndex(dbfPath, OpenMode::Exclusive);
  table->replaceIndex(properTagNames(tags));
}

TagList readableTags(const std::string& dbfPath) {
  try {
    auto table = Table::open(dbfPath, OpenMode::ReadOnly);
    TagList tags;
    for (const auto& t : table->tags()) tags.emplace_back(t.name, t.expression);
    return tags;
  } catch (const Error& e) {
    if (!e.needsIndexRebuild()) return {};
  }
  try {
    auto table = Table::openWithoutIndex(dbfPath, OpenMode::ReadOnly);
    return Mdx::storedTags(Table::indexPathFor(table->path()), table->fields());
  } catch (const Error&) {
    return {};
  }
}

TagList properTagNames(const TagList& tags) {
  TagList proper;
  auto holder = [&](const std::string& name) {
    return std::find_if(proper.begin(), proper.end(),
                        [&](const auto& p) { return equalsIgnoreCase(p.first, name); });
  };
  for (const auto& [stored, field] : tags) {
    std::string name = stored;
    if (isTagName(name) && holder(name) != proper.end() && equalsIgnoreCase(holder(name)->second, field))
      continue;
    if (!isTagName(name) || holder(name) != proper.end()) {
      name = field.substr(0, 10);
      std::replace_if(
          name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) <= 0x20; }, '_');
    }
    // The number displaces the end of the field name so that the result stays within 10
    // characters: with KUNDENNAME taken, the next try is KUNDENNAM1.
    for (int n = 1; holder(name) != proper.end(); ++n) {
      const std::string number = std::to_string(n);
      name = field.substr(0, 10 - number.size()) + number;
    }
    proper.emplace_back(name, field);
  }
  return proper;
}

}  // namespace dbase
