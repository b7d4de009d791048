#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dbase/date.h"
#include "dbase/field.h"

namespace dbase {

using FieldList = std::vector<FieldDef>;

// One row as its raw bytes (deletion flag first), with typed access by field name or index.
// Field names are matched without regard to case. Text is kept as bytes (Windows-1252).
class Record {
 public:
  Record() = default;
  explicit Record(std::shared_ptr<const FieldList> fields);

  const FieldList& fields() const { return *fields_; }
  int fieldIndex(std::string_view name) const;    // -1 when absent
  int requireField(std::string_view name) const;  // throws BadArgument when absent

  bool deleted() const { return !bytes_.empty() && bytes_[0] == '*'; }
  void setDeleted(bool deleted) { bytes_[0] = deleted ? '*' : ' '; }

  // Field bytes as stored.
  std::string raw(int field) const;
  std::string raw(std::string_view name) const { return raw(requireField(name)); }
  // Character value without trailing blanks, as the table engine hands it out.
  std::string text(int field) const;
  std::string text(std::string_view name) const { return text(requireField(name)); }
  bool isBlank(int field) const;
  bool isBlank(std::string_view name) const { return isBlank(requireField(name)); }

  std::optional<double> number(int field) const;
  std::optional<double> number(std::string_view name) const { return number(requireField(name)); }
  // The value times 10^decimals as an exact integer, rounded half away from zero
  // (amounts in cents: scaled(field, 2)). Blank or unreadable text gives nullopt.
  std::optional<int64_t> scaled(int field, int decimals) const;
  std::optional<int64_t> scaled(std::string_view name, int decimals) const {
    return scaled(requireField(name), decimals);
  }
  std::optional<Date> date(int field) const;
  std::optional<Date> date(std::string_view name) const { return date(requireField(name)); }
  std::optional<bool> logical(int field) const;
  std::optional<bool> logical(std::string_view name) const { return logical(requireField(name)); }

  // Setters convert to the field's stored form; a value that does not fit throws BadValue.
  void setText(int field, std::string_view bytes);  // cut or blank-padded to the width
  void setText(std::string_view name, std::string_view bytes) { setText(requireField(name), bytes); }
  void setNumber(int field, double value);
  void setNumber(std::string_view name, double value) { setNumber(requireField(name), value); }
  void setScaled(int field, int64_t value, int decimals);  // value / 10^decimals, exactly
  void setScaled(std::string_view name, int64_t value, int decimals) {
    setScaled(requireField(name), value, decimals);
  }
  void setDate(int field, std::optional<Date> value);
  void setDate(std::string_view name, std::optional<Date> value) { setDate(requireField(name), value); }
  void setLogical(int field, std::optional<bool> value);
  void setLogical(std::string_view name, std::optional<bool> value) { setLogical(requireField(name), value); }
  void setBlank(int field);
  void setBlank(std::string_view name) { setBlank(requireField(name)); }
  // Stores bytes exactly (padded with blanks); no conversion.
  void setRaw(int field, std::string_view bytes);

  const std::string& bytes() const { return bytes_; }
  std::string& bytes() { return bytes_; }
  bool empty() const { return !fields_; }

 private:
  std::shared_ptr<const FieldList> fields_;
  std::string bytes_;
};

// Formats a number as dBASE stores it: right-aligned, fixed decimals, '*' when too wide.
std::string formatNumeric(double value, int width, int decimals);
std::string formatScaled(int64_t value, int valueDecimals, int width, int decimals);

}  // namespace dbase
