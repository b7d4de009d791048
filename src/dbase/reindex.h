#pragma once

#include <string>

#include "dbase/table.h"

namespace dbase {

// Rebuilds a table's production index from nothing, with the tags in the order given: opens the
// table exclusively without its index, builds the new .mdx beside the old one and renames it into
// place. A refusal (a table that does not open, rows that check() rejects) changes no byte.
// Missing, overlong or doubled tag names are replaced by proper ones (see properTagNames).
void rebuildProductionIndex(const std::string& dbfPath, const TagList& tags);

// The tags a table's index holds, as its tag table lists them even when the index no longer
// opens; empty when there is none to read.
TagList readableTags(const std::string& dbfPath);

// Names a rebuild can write: a tag whose name is missing, unusable or taken is named after its
// field (with a number when that is taken too); the same name on the same field twice is one tag.
TagList properTagNames(const TagList& tags);

}  // namespace dbase
