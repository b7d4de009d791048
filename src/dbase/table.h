#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "dbase/date.h"
#include "dbase/error.h"
#include "dbase/record.h"

namespace dbase {

enum class OpenMode {
  ReadOnly,   // shared, no writes (tools, oracles)
  Shared,     // shared with other openings; writes allowed
  Exclusive,  // no other opening at the same time, in this or another process
};

enum class KeyType : char { Character = 'C', Numeric = 'N', Date = 'D' };

struct TagInfo {
  std::string name;        // as stored (upper case)
  std::string expression;  // the field the tag is on
  KeyType type = KeyType::Character;
  int keyLength = 0;
  bool descending = false;
  bool unique = false;
};

using TagList = std::vector<std::pair<std::string, std::string>>;  // tag name, field

// A name a tag table can hold: 1 to 10 characters, none of them blank or a control character.
bool isTagName(std::string_view name);

// A typed search value: text for character keys, a number for numeric keys, a date.
using KeyValue = std::variant<std::string, double, Date>;

class Mdx;

// One .dbf table and its production index (.mdx), opened by one process.
// All views of the table in this process share one Table object.
class Table {
 public:
  // Creates a new table without index (replacing nothing: fails if the file exists).
  static void create(const std::string& path, const FieldList& fields, uint8_t languageDriver = 0x57);
  // Opens the table; when byte 28 is set the production index must be present and sound,
  // otherwise IndexMissing or IndexDamaged is thrown.
  static std::shared_ptr<Table> open(const std::string& path, OpenMode mode);
  // Opens the table without its production index, whatever byte 28 says (to rebuild the index).
  static std::shared_ptr<Table> openWithoutIndex(const std::string& path, OpenMode mode);

  ~Table();
  Table(const Table&) = delete;
  Table& operator=(const Table&) = delete;

  const std::string& path() const { return path_; }
  OpenMode mode() const { return mode_; }
  const FieldList& fields() const { return *fields_; }
  std::shared_ptr<const FieldList> fieldList() const { return fields_; }
  int fieldIndex(std::string_view name) const;
  uint8_t languageDriver() const { return languageDriver_; }
  Date lastUpdate() const { return lastUpdate_; }
  int headerLength() const { return headerLength_; }
  int recordLength() const { return recordLength_; }

  // Rows in the file, deleted ones included.
  uint32_t recordCount() const { return recordCount_; }
  // Rows not marked deleted.
  uint32_t liveCount() const;

  Record blankRecord() const;
  Record read(uint32_t recno) const;  // 1-based
  // Appends a row and adds its keys to every tag; returns its record number.
  uint32_t append(const Record& record);
  // Rewrites a row; keys that changed move in every tag.
  void update(uint32_t recno, const Record& record);
  // Marks or unmarks a row deleted; index entries stay (dBASE behaviour).
  void setDeleted(uint32_t recno, bool deleted);

  // Re-reads the header when another process may have appended.
  void refresh();

  // Index tags.
  bool hasIndex() const { return mdx_ != nullptr; }
  std::vector<TagInfo> tags() const;
  // Tag by name without regard to case, or by the field it is on; nullopt when none.
  std::optional<int> findTag(std::string_view nameOrField) const;
  int requireTag(std::string_view nameOrField) const;  // throws TagNotFound
  // Adds plain ascending tags on single fields; the first creates the .mdx and sets byte 28.
  // Needs an exclusive opening.
  void addTag(const std::string& name, const std::string& field);
  void addTags(const std::vector<std::pair<std::string, std::string>>& nameAndField);
  // Builds the production index anew from the rows with exactly these tags (none: no index).
  // Bad tag names or fields, and rows that check() rejects, are refused before any byte changes.
  // Needs an exclusive opening.
  void replaceIndex(const TagList& tags);

  // Whole-table work (exclusive opening): drop deleted rows and rebuild every tag (refused, with
  // nothing changed, when check() rejects a row); empty the table (keeping its tags).
  // Bytes after the end mark stay behind the new end mark.
  void pack();
  void zap();

  // Full consistency check of the rows and of the index against them; returns problems found
  // (empty = whole). Bytes after the end mark 0x1A are accepted.
  std::vector<std::string> check() const;

  // Key access for views.
  Mdx* index() const { return mdx_.get(); }
  std::string keyFor(int tag, const Record& record) const;
  std::string encodeKey(int tag, const KeyValue& value, bool padText) const;

  // File-level operations on closed tables.
  // Copies structure and live rows to dst (replacing it, and dropping any index of dst).
  static void copy(const std::string& src, const std::string& dst);
  // The same without reading the source's index (byte 28 ignored, the source only read): for
  // backups, which carry no .mdx and may lie on a read-only medium.
  static void copyWithoutIndex(const std::string& src, const std::string& dst);
  // Deletes the .dbf and its .mdx.
  static void remove(const std::string& path);
  static uint8_t headerByte(const std::string& path, int offset);
  static void setHeaderByte(const std::string& path, int offset, uint8_t value);
  static std::string indexPathFor(const std::string& dbfPath);

  // Counter that changes on every write through this object (views use it to refresh).
  uint64_t generation() const { return generation_; }

 private:
  Table() = default;
  static std::shared_ptr<Table> openTable(const std::string& path, OpenMode mode, bool withIndex);
  static void copyRows(const Table& source, const std::string& dst);
  uint64_t rowsEnd() const;  // offset just after the last counted row: where the end mark belongs
  std::string bytesAfterEndMark() const;
  std::vector<std::string> endProblems() const;
  std::vector<std::string> rowProblems() const;
  void requireSoundRows() const;
  void readHeader();
  void writeHeaderCountAndDate();
  void setBusy(bool busy);
  void openIndex();
  void rebuildIndex(const std::vector<std::pair<std::string, std::string>>& tags);
  void reopenAfterReplace();
  // Writes the live rows (or none) after the header of a new file, then the end mark.
  uint32_t writeLiveRows(int fd, const std::string& tempPath, bool keep) const;
  void replaceRows(bool keepLive);
  void requireWritable() const;
  void requireExclusive(const char* what) const;
  void readChunk(uint32_t recno) const;

  std::string path_;
  OpenMode mode_ = OpenMode::Shared;
  int fd_ = -1;
  std::shared_ptr<const FieldList> fields_;
  uint8_t version_ = 3;
  uint8_t languageDriver_ = 0x57;
  Date lastUpdate_{};
  int headerLength_ = 0;
  int recordLength_ = 0;
  uint32_t recordCount_ = 0;
  bool productionFlag_ = false;
  std::unique_ptr<Mdx> mdx_;
  uint64_t generation_ = 0;
  // read-ahead buffer for scans
  mutable std::string chunk_;
  mutable uint32_t chunkFirst_ = 0;
  mutable uint32_t chunkRows_ = 0;
  mutable uint64_t chunkGeneration_ = ~0ULL;
};

}  // namespace dbase
