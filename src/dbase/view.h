#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dbase/mdx.h"
#include "dbase/table.h"

namespace dbase {

// A cursor over a table: an order (a tag, or the stored order), an optional key range,
// a current row, and edit/append/post/cancel/delete of that row. Deleted rows are never shown.
class View {
 public:
  explicit View(std::shared_ptr<Table> table);

  Table& table() const { return *table_; }
  std::shared_ptr<Table> tablePtr() const { return table_; }

  // Order by a tag name (without regard to case) or by a field name that has a tag;
  // an empty name gives the stored order. Keeps the current row when it can.
  void setOrder(const std::string& tagOrField);
  std::optional<int> orderTag() const { return tag_; }

  // Restricts the view to keys from lo to hi. Text bounds compare as prefixes, as dBASE does:
  // "H" to "Hx9x" holds every key that starts with H and whose next characters are <= "x9x".
  void setRange(const KeyValue& lo, const KeyValue& hi);
  void clearRange();

  // Follows the current row of master: shows only rows whose key in this view's order
  // equals master's field value. When the master has no current row, the whole table shows.
  void linkTo(const View* master, const std::string& masterField);
  void unlink();

  bool first();
  bool last();
  bool next();   // false (and eof) when there is no next row
  bool prior();  // false (and bof) when there is no prior row
  bool eof() const { return eof_; }
  bool bof() const { return bof_; }
  bool hasCurrent() const { return recno_ != 0 && state_ != State::Inserting; }

  // Exact search: stands on the first row whose key equals value (text padded with blanks).
  bool findKey(const KeyValue& value);
  // Nearest search: stands on the first row whose key is >= value (eof when none).
  bool findNearest(const KeyValue& value);
  // Goes to a row by record number (must be live and inside the range).
  bool gotoRecord(uint32_t recno);

  uint32_t recno() const { return recno_; }
  // The current row (or the edit buffer while editing or appending).
  const Record& current();
  // Live rows inside the range (or the link).
  uint32_t count();

  // Editing: edit() starts changing the current row, append() a new blank row; record() is
  // the buffer; post() saves it at once; cancel() drops it.
  void edit();
  void append();
  Record& record();
  void post();
  void cancel();
  bool editing() const { return state_ != State::Browse; }
  // Marks the current row deleted and moves to the next row (or the last when none follows).
  void remove();

  // Re-reads the current row (after changes through another view).
  void refresh();

 private:
  enum class State { Browse, Editing, Inserting };
  bool step(int direction);
  bool edge(int direction);
  std::optional<Mdx::Entry> rangeStart() const;
  std::optional<Mdx::Entry> rangeEnd() const;
  void syncLink();
  bool beforeEnd(const std::string& key) const;
  bool afterStart(const std::string& key) const;
  bool inRange(const std::string& key) const { return afterStart(key) && beforeEnd(key); }
  bool load(uint32_t recno, const std::string* entryKey = nullptr);
  // Walks from a position in the given direction to the first live row inside the range.
  bool walkTag(std::optional<Mdx::Entry> entry, int direction);
  bool walkPhysical(uint32_t recno, int direction);
  std::string currentKey() const;
  // Where a step in the tag starts: the entry the view stands on while its row is as loaded.
  std::string positionKey() const;
  void setRangeKeys(std::optional<std::string> lo, std::optional<std::string> hi, bool text);

  std::shared_ptr<Table> table_;
  std::optional<int> tag_;
  std::optional<std::string> lo_, hi_;  // text bounds as given (prefixes), other bounds encoded
  bool textBounds_ = false;
  const View* master_ = nullptr;
  std::string masterField_;
  std::optional<std::string> linkedValue_;
  bool linkSynced_ = false;
  uint64_t loadedGeneration_ = 0;
  uint32_t recno_ = 0;
  Record record_;
  // The key of the index entry the current row was reached by, and the row as it was then. A key
  // in the index that differs from its row must not send the next step back to where it was.
  std::optional<std::string> entryKey_;
  std::string entryRow_;
  Record buffer_;
  State state_ = State::Browse;
  bool eof_ = true;
  bool bof_ = true;
};

}  // namespace dbase
