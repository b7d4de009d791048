#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "dbase/record.h"
#include "dbase/table.h"

namespace dbase {

// A dBASE IV production index: 1024-byte blocks, tag table, one B-tree per tag.
// Keys of equal value are kept in record-number order.
class Mdx {
 public:
  struct Tag {
    std::string name;
    std::string expression;
    KeyType type = KeyType::Character;
    int field = -1;  // index of the table field the tag is on
    int keyLength = 0;
    int itemLength = 0;
    int keysMax = 0;
    uint32_t headerPage = 0;
    uint32_t rootPage = 0;
    bool descending = false;
    bool unique = false;
  };
  struct Entry {
    std::string key;
    uint32_t recno = 0;
  };
  struct TagSpec {
    std::string name;
    int field = -1;
  };

  // Opens and checks the index of a table; throws IndexMissing / IndexDamaged.
  static std::unique_ptr<Mdx> open(const std::string& path, const std::string& tableBaseName,
                                   const FieldList& fields, uint32_t recordCount, bool writable);
  // Writes a complete index (through a temporary file) from each tag's entries.
  static void build(const std::string& path, const std::string& tableBaseName, const FieldList& fields,
                    const std::vector<TagSpec>& specs, std::vector<std::vector<Entry>> entries);
  // The tags as the tag table stores them (name, field), read without judging names or trees, for
  // rebuilding an index that no longer opens. Tags on no field of the table are left out; an
  // unreadable file gives what could be read.
  static std::vector<std::pair<std::string, std::string>> storedTags(const std::string& path,
                                                                     const FieldList& fields);
  ~Mdx();

  const std::vector<Tag>& tags() const { return tags_; }
  const std::string& path() const { return path_; }
  void setRecordCount(uint32_t count) { recordCount_ = count; }
  // Re-reads the file header and tag roots (another opening may have changed them).
  void refresh();

  // Compares two keys of a tag in its order (descending tags reversed).
  int compareKeys(const Tag& tag, const std::string& a, const std::string& b) const;
  int compareEntries(const Tag& tag, const std::string& ka, uint32_t ra, const std::string& kb,
                     uint32_t rb) const;

  void insert(int tag, const std::string& key, uint32_t recno);
  bool erase(int tag, const std::string& key, uint32_t recno);

  // First entry at or after (key, recno) in tag order (strictly after when !inclusive).
  std::optional<Entry> seekForward(int tag, const std::string& key, uint32_t recno, bool inclusive) const;
  // Last entry at or before (key, recno) (strictly before when !inclusive).
  std::optional<Entry> seekBackward(int tag, const std::string& key, uint32_t recno, bool inclusive) const;
  std::optional<Entry> firstEntry(int tag) const;
  std::optional<Entry> lastEntry(int tag) const;
  // Walks every entry in order; stops when fn returns false. Throws IndexDamaged on a broken tree.
  void walk(int tag, const std::function<bool(const Entry&)>& fn) const;

 private:
  struct Node;
  struct Frame;
  Mdx() = default;
  void readHeader();
  void readTagHeaders();
  Node readNode(const Tag& tag, uint32_t page) const;
  void writeNode(const Node& node);
  uint32_t allocate();
  void release(uint32_t page);
  void writeFileHeaderCounters();
  void writeRoot(Tag& tag);
  uint32_t lastRecnoUnder(const Tag& tag, uint32_t page, int depth) const;
  std::vector<Frame> descend(const Tag& tag, const std::string& key, uint32_t recno, bool upper) const;
  void descendEdge(const Tag& tag, std::vector<Frame>& path, uint32_t page, bool rightmost) const;
  uint32_t blockCount() const;
  std::optional<Entry> seek(int tag, const std::string& key, uint32_t recno, bool inclusive,
                            int direction) const;
  bool advance(const Tag& tag, std::vector<Frame>& path) const;
  bool retreat(const Tag& tag, std::vector<Frame>& path) const;
  void propagateMax(Tag& tag, std::vector<Frame>& path, size_t level, const std::string& key);
  [[noreturn]] void damaged(const std::string& what) const;

  std::string path_;
  int fd_ = -1;
  bool writable_ = false;
  uint32_t blockBytes_ = 1024;
  uint32_t blockPages_ = 2;
  uint32_t eofPage_ = 0;
  uint32_t freePage_ = 0;
  uint32_t recordCount_ = 0;
  uint64_t fileBytes_ = 0;
  std::vector<uint8_t> head_;  // file header and tag table as readHeader found them
  std::vector<Tag> tags_;
  const FieldList* fields_ = nullptr;
  // The leaf of the last seek, so that stepping through a tag reads each leaf once.
  struct LeafCache {
    int tag = -1;
    uint64_t generation = 0;
    std::vector<Entry> entries;
  };
  mutable LeafCache cache_;
  uint64_t generation_ = 1;  // changes with every write and refresh
  std::optional<Entry> stepInCache(int tag, const std::string& key, uint32_t recno, int direction) const;
  void remember(int tag, const std::vector<Frame>& path) const;
};

}  // namespace dbase
