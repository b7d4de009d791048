/*
 * Defines the columns and index tags of the account plan table and copies rows between raw records
 * and PlanRecord. All columns are text, so values pass through without number conversion. The
 * column constants tie the layout, the reader and the writer together; a new column has to be
 * added to each of them.
 */
#include "core/data/plantable.h"

#include "core/data/tablefields.h"

namespace data {

namespace plan {

dbase::FieldList fields() {
  using dbase::FieldType;
  // The order here is the column order of a new table; the widths add up to 208 bytes, 209 with
  // the deletion flag.
  return {
      {std::string(kCod), FieldType::Character, 6, 0},     {std::string(kText), FieldType::Character, 60, 0},
      {std::string(kTextH), FieldType::Character, 60, 0},  {std::string(kTextA), FieldType::Character, 60, 0},
      {std::string(kCodalfa), FieldType::Character, 7, 0}, {std::string(kK), FieldType::Character, 2, 0},
      {std::string(kZ), FieldType::Character, 10, 0},      {std::string(kClose), FieldType::Character, 1, 0},
      {std::string(kArt), FieldType::Character, 2, 0},
  };
}

std::vector<std::pair<std::string, std::string>> tags() { return {{"cod", "COD"}, {"k", "K"}}; }

}  // namespace plan

PlanRecord readPlanRecord(const dbase::Record& record) {
  // The values are matched to the members of PlanRecord by position. All are strings, so a swapped
  // pair would still compile and put texts in the wrong members.
  return {readText(record, plan::kCod),   readText(record, plan::kText),    readText(record, plan::kTextH),
          readText(record, plan::kTextA), readText(record, plan::kCodalfa), readText(record, plan::kK),
          readText(record, plan::kZ),     readText(record, plan::kClose),   readText(record, plan::kArt)};
}

void writePlanRecord(dbase::Record& record, const PlanRecord& row) {
  writeText(record, plan::kCod, row.cod);
  writeText(record, plan::kText, row.text);
  writeText(record, plan::kTextH, row.texth);
  writeText(record, plan::kTextA, row.texta);
  writeText(record, plan::kCodalfa, row.codalfa);
  writeText(record, plan::kK, row.k);
  writeText(record, plan::kZ, row.z);
  writeText(record, plan::kClose, row.close);
  writeText(record, plan::kArt, row.art);
}

}  // namespace data
