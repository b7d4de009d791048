#pragma once

// Small steps shared by the plan upkeep routines, on a view of an account plan.

#include <functional>
#include <string>
#include <string_view>

#include "core/data/plantable.h"
#include "dbase/view.h"

namespace data {

// Changes the current row and saves it, but only when a stored byte changes, so that upkeep
// that finds its record already right leaves the file untouched.
bool changeCurrent(dbase::View& view, const std::function<void(dbase::Record&)>& change);

// Appends a record that the upkeep adds: CLOSE "1", ART the kind letter, CODALFA from the code.
void appendStandardRecord(dbase::View& view, std::string_view code, std::string_view text,
                          std::string_view texth, std::string_view texta);

// Goes to the first row in the view's order for which pred holds.
bool locate(dbase::View& view, const std::function<bool(const dbase::Record&)>& pred);
// Lookups without regard to case (Windows-1252).
bool locateText(dbase::View& view, std::string_view field, std::string_view value);
bool locateCode(dbase::View& view, std::string_view code);
bool locateCodePrefix(dbase::View& view, std::string_view prefix);

std::string withoutNoBreakSpaces(std::string_view text);

}  // namespace data
