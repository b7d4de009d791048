#pragma once

// The account plan table kw<YYYY><NN>.dbf: one row per header, kind, main group or sub group
// record (see accountcode.h). Field layout, index tags and a typed row.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dbase/record.h"

namespace data {

namespace plan {

inline constexpr std::string_view kCod = "COD";          // C(6)
inline constexpr std::string_view kText = "TEXT";        // C(60): sub group text; parish name in the header
inline constexpr std::string_view kTextH = "TEXTH";      // C(60): main group text; place in the header
inline constexpr std::string_view kTextA = "TEXTA";      // C(60): kind text; deanery in the header
inline constexpr std::string_view kCodalfa = "CODALFA";  // C(7)
inline constexpr std::string_view kK = "K";              // C(2): sort key of kind records
inline constexpr std::string_view kZ = "Z";              // C(10): carried along, unused
inline constexpr std::string_view kClose = "CLOSE";      // C(1): "1" = fixed standard record
inline constexpr std::string_view kArt = "ART";          // C(2): kind letter

dbase::FieldList fields();
// Tag name and field, in the order the index rebuild adds them: cod, k.
std::vector<std::pair<std::string, std::string>> tags();

}  // namespace plan

// All texts Windows-1252, without trailing blanks.
struct PlanRecord {
  std::string cod;
  std::string text;
  std::string texth;
  std::string texta;
  std::string codalfa;
  std::string k;
  std::string z;
  std::string close;
  std::string art;

  bool operator==(const PlanRecord&) const = default;
};

// Fields missing from the record are left empty (read) or skipped (write).
PlanRecord readPlanRecord(const dbase::Record& record);
void writePlanRecord(dbase::Record& record, const PlanRecord& row);

}  // namespace data
