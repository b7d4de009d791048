#pragma once

// Names of a year file pair: kr<YYYY><NN>.dbf (journal) and kw<YYYY><NN>.dbf (account plan),
// and of the two templates. Names compare without regard to case.

#include <string>
#include <string_view>

namespace data {

inline constexpr std::string_view kJournalTemplate = "kr000000.dbf";
inline constexpr std::string_view kPlanTemplate = "kw000000.dbf";

// "kw" + characters 3 to 8 of the journal name + ".dbf".
std::string planFileFor(std::string_view journalName);
std::string_view yearOf(std::string_view fileName);      // characters 3-6
std::string_view sequenceOf(std::string_view fileName);  // characters 7-8

}  // namespace data
