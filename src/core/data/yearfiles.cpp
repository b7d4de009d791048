/*
 * Cuts the year and sequence out of fixed places in a file name and builds the plan's name from
 * the journal's: "kr202301.dbf" gives "kw202301.dbf".
 */
#include "core/data/yearfiles.h"

namespace data {

namespace {
// All or nothing: "kr2023" has a year, but its sequence is empty.
std::string_view slice(std::string_view name, std::size_t from, std::size_t count) {
  return name.size() >= from + count ? name.substr(from, count) : std::string_view();
}
}  // namespace

std::string planFileFor(std::string_view journalName) {
  return "kw" + std::string(slice(journalName, 2, 6)) + ".dbf";
}

std::string_view yearOf(std::string_view fileName) { return slice(fileName, 2, 4); }
std::string_view sequenceOf(std::string_view fileName) { return slice(fileName, 6, 2); }

}  // namespace data
