#pragma once

#include <string>
#include <utility>
#include <vector>

namespace dbase {

using TagList = std::vector<std::pair<std::string, std::string>>;  // tag name, field

// Rebuilds a table's production index from nothing: clears header byte 28 (so the table opens
// without its index), deletes the .mdx (a failure to delete is ignored), opens the table
// exclusively and adds the tags in the order given; the first tag creates a new .mdx.
void rebuildProductionIndex(const std::string& dbfPath, const TagList& tags);

// The tags a table's index holds now, when it can be read; empty otherwise.
TagList readableTags(const std::string& dbfPath);

}  // namespace dbase
