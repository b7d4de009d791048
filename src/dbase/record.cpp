/*
 * Converts between the fixed-width text of a table row and typed values. A record is one byte
 * string, cut up by the shared field list; getters go through raw(), which copies a field's bytes
 * out, and parse that copy on each call. Setters format the value first and end in setRaw(), which
 * overwrites the field in place, so a value that is refused leaves the row unchanged. Amounts can
 * pass through scaled integers and never become a double, while number() and setNumber() use
 * floating point.
 */
#include "dbase/record.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "dbase/error.h"

namespace dbase {

namespace {

// Strips blanks and NUL bytes from both ends. The result points into the caller's bytes, which
// must outlive it.
std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\0')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.remove_suffix(1);
  return s;
}

int64_t pow10(int n) {
  int64_t p = 1;
  while (n-- > 0) p *= 10;
  return p;
}

// Parses "[-]ddd[.ddd]" into an integer scaled by 10^decimals, rounding half away from zero.
std::optional<int64_t> parseScaled(std::string_view s, int decimals) {
  s = trimmed(s);
  if (s.empty()) return std::nullopt;
  bool negative = false;
  if (s.front() == '-' || s.front() == '+') {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  int64_t value = 0;
  int digits = 0;
  int fraction = -1;  // digits taken after the point, -1 before the point
  bool roundUp = false;
  bool any = false;
  for (char c : s) {
    if (c == '.' || c == ',') {
      if (fraction >= 0) return std::nullopt;
      fraction = 0;
      continue;
    }
    if (c < '0' || c > '9') return std::nullopt;
    any = true;
    if (fraction >= decimals) {
      // Only the first dropped digit decides the rounding: "12.345" with 2 decimals collects 1234,
      // sees the 5 and gives 1235. Later digits are checked for validity but change nothing.
      if (fraction == decimals) roundUp = c >= '5';
      ++fraction;
      continue;
    }
    // Leading zeros count towards the 18 digits; digits dropped after the wanted decimals do not.
    if (++digits > 18) return std::nullopt;
    value = value * 10 + (c - '0');
    if (fraction >= 0) ++fraction;
  }
  if (!any) return std::nullopt;
  const int taken = fraction < 0 ? 0 : std::min(fraction, decimals);
  // Fills up decimals the text did not have: "-1.5" with 2 decimals collects 15, is multiplied by
  // 10 and returns -150.
  value *= pow10(decimals - taken);
  if (roundUp) ++value;
  // The sign is applied after rounding, which is what makes halves go away from zero on both
  // sides.
  return negative ? -value : value;
}

}  // namespace

std::string formatScaled(int64_t value, int valueDecimals, int width, int decimals) {
  // Bring value to the field's decimals, rounding half away from zero.
  const bool negative = value < 0;
  // Adding 1 before negating keeps the smallest int64_t from overflowing, as its positive
  // counterpart does not fit the type.
  uint64_t magnitude = negative ? static_cast<uint64_t>(-(value + 1)) + 1 : static_cast<uint64_t>(value);
  if (decimals >= valueDecimals) {
    magnitude *= static_cast<uint64_t>(pow10(decimals - valueDecimals));
  } else {
    const uint64_t div = static_cast<uint64_t>(pow10(valueDecimals - decimals));
    // Adding half the divisor rounds halves up in magnitude: 1235 with 2 decimals going to 1
    // becomes (1235 + 5) / 10 = 124, written "12.4".
    magnitude = (magnitude + div / 2) / div;
  }
  std::string digits = std::to_string(magnitude);
  if (decimals > 0) {
    // Guarantees a digit before the point: 5 with 2 decimals becomes "005" and then "0.05".
    if (static_cast<int>(digits.size()) <= decimals)
      digits.insert(0, static_cast<size_t>(decimals) + 1 - digits.size(), '0');
    digits.insert(digits.size() - static_cast<size_t>(decimals), 1, '.');
  }
  // A small negative value can round to zero, and it then gets no minus sign.
  if (negative && magnitude != 0) digits.insert(0, 1, '-');
  if (static_cast<int>(digits.size()) > width) return std::string(static_cast<size_t>(width), '*');
  return std::string(static_cast<size_t>(width) - digits.size(), ' ') + digits;
}

std::string formatNumeric(double value, int width, int decimals) {
  if (!std::isfinite(value)) return std::string(static_cast<size_t>(width), '*');
  char buf[400];
  // Rounding works on the exact binary value, so 1.005, held slightly below that, gives "1.00"
  // with 2 decimals. Text too long for the buffer ends as asterisks, like text too wide for the
  // field.
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
  if (ec != std::errc()) return std::string(static_cast<size_t>(width), '*');
  std::string text(buf, end);
  if (text.size() > 1 && text[0] == '-' && text.find_first_not_of("-0.") == std::string::npos)
    text.erase(0, 1);  // no "-0.00"
  if (static_cast<int>(text.size()) > width) return std::string(static_cast<size_t>(width), '*');
  return std::string(static_cast<size_t>(width) - text.size(), ' ') + text;
}

Record::Record(std::shared_ptr<const FieldList> fields) : fields_(std::move(fields)) {
  // The extra byte is the deletion flag; filled with a blank, it marks the new row as not deleted.
  size_t length = 1;
  for (const auto& f : *fields_) length += static_cast<size_t>(f.length);
  bytes_.assign(length, ' ');
}

int Record::fieldIndex(std::string_view name) const {
  if (!fields_) return -1;
  // Called per field of every row read by name: names of another length are passed over inline.
  const FieldList& fields = *fields_;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (fields[i].name.size() != name.size()) continue;
    if (fields[i].name == name || equalsIgnoreCase(fields[i].name, name)) return static_cast<int>(i);
  }
  return -1;
}

int Record::requireField(std::string_view name) const {
  const int i = fieldIndex(name);
  if (i < 0) throw Error(ErrorCode::BadArgument, "Unbekanntes Feld: " + std::string(name));
  return i;
}

std::string Record::raw(int field) const {
  // at() throws std::out_of_range for a bad index, including the -1 that fieldIndex() returns for
  // an unknown name.
  const FieldDef& f = fields_->at(static_cast<size_t>(field));
  return bytes_.substr(1 + static_cast<size_t>(f.offset), static_cast<size_t>(f.length));
}

std::string Record::text(int field) const {
  // Leading blanks are part of the value and stay.
  std::string s = raw(field);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
  return s;
}

bool Record::isBlank(int field) const { return trimmed(raw(field)).empty(); }

std::optional<double> Record::number(int field) const {
  // Must be a named variable, because t points into it.
  const std::string s = raw(field);
  std::string_view t = trimmed(s);
  if (t.empty()) return std::nullopt;
  std::string copy(t);
  // std::from_chars accepts neither a leading plus nor a decimal comma, so both are rewritten
  // first.
  if (copy[0] == '+') copy.erase(0, 1);
  for (char& c : copy)
    if (c == ',') c = '.';
  double value = 0;
  auto [end, ec] = std::from_chars(copy.data(), copy.data() + copy.size(), value);
  // The whole text must be used up, so "12x" gives nullopt instead of 12. Exponents such as "1e3"
  // are read here, but scaled() rejects them.
  if (ec != std::errc() || end != copy.data() + copy.size()) return std::nullopt;
  return value;
}

std::optional<int64_t> Record::scaled(int field, int decimals) const {
  return parseScaled(raw(field), decimals);
}

std::optional<Date> Record::date(int field) const { return Date::fromDbf(raw(field)); }

std::optional<bool> Record::logical(int field) const {
  const std::string s = raw(field);
  if (s.empty()) return std::nullopt;
  switch (s[0]) {
    case 'T':
    case 't':
    case 'Y':
    case 'y':
      return true;
    case 'F':
    case 'f':
    case 'N':
    case 'n':
      return false;
    // Covers the "?" that setLogical() and setBlank() store for an unknown value, as well as a
    // blank.
    default:
      return std::nullopt;
  }
}

void Record::setRaw(int field, std::string_view value) {
  const FieldDef& f = fields_->at(static_cast<size_t>(field));
  // Longer values are cut without an error; setNumber() and setScaled() therefore check the fit
  // before calling.
  std::string padded(value.substr(0, static_cast<size_t>(f.length)));
  padded.resize(static_cast<size_t>(f.length), ' ');
  // Offsets count from after the deletion flag, hence the 1. The row must still have its full
  // length, which code changing it through bytes() has to preserve.
  std::memcpy(bytes_.data() + 1 + f.offset, padded.data(), padded.size());
}

void Record::setText(int field, std::string_view value) { setRaw(field, value); }

void Record::setNumber(int field, double value) {
  const FieldDef& f = fields_->at(static_cast<size_t>(field));
  const std::string s = formatNumeric(value, f.length, f.decimals);
  // The formatters return asterisks for a value that does not fit, and a formatted number never
  // contains one.
  if (s.find('*') != std::string::npos)
    throw Error(ErrorCode::BadValue, "Der Wert passt nicht in das Feld " + f.name);
  setRaw(field, s);
}

void Record::setScaled(int field, int64_t value, int decimals) {
  const FieldDef& f = fields_->at(static_cast<size_t>(field));
  const std::string s = formatScaled(value, decimals, f.length, f.decimals);
  if (s.find('*') != std::string::npos)
    throw Error(ErrorCode::BadValue, "Der Wert passt nicht in das Feld " + f.name);
  setRaw(field, s);
}

void Record::setDate(int field, std::optional<Date> value) {
  if (value && !value->valid()) throw Error(ErrorCode::BadValue, "Ungültiges Datum");
  setRaw(field, value ? value->toDbf() : std::string(8, ' '));
}

void Record::setLogical(int field, std::optional<bool> value) {
  setRaw(field, value ? (*value ? "T" : "F") : "?");
}

void Record::setBlank(int field) {
  const FieldDef& f = fields_->at(static_cast<size_t>(field));
  // The empty string is padded by setRaw() to a field full of blanks.
  setRaw(field, f.type == FieldType::Logical ? "?" : "");
}

}  // namespace dbase
