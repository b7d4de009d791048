/*
 * Searches and changes an index file that holds one B-tree per tag in blocks of equal size. open()
 * checks the file header, then the tag headers; the tree code leans on the block size, end page
 * and root pages these leave in the object. Lookups go down from a root, keep the way as a path of
 * frames, step along it, and remember the leaf they end in until the generation number moves on.
 * insert() and erase() climb back up such a path and rewrite blocks in place, while build() lays
 * out a complete new file in memory first.
 */
#include "dbase/mdx.h"

#include <algorithm>
#include <cstring>
#include <ctime>

#include "dbase/bytes.h"
#include "dbase/fileio.h"
#include "dbase/keys.h"

namespace dbase {

namespace {

// Page numbers count units of 512 bytes whatever the block size: with two-page blocks, the block
// at page 6 starts at byte 3072 and the next one at page 8.
constexpr uint32_t kPage = 512;
constexpr uint32_t kFirstFreePage = 4;  // pages 0-3: file header and tag table
// A longer path is reported as a loop, so a damaged pointer ends in an error and not in endless
// reading or recursion.
constexpr int kMaxDepth = 24;
// The tag table fills pages 1 to 3, which is 1536 bytes or 48 slots of 32 bytes. The first slot is
// no tag, which leaves 47.
constexpr int kMaxTags = 47;
// Bytes read beyond the tag table with the header: the tag headers of a table whose tags were
// made while it was empty (the template, the other program's files) lie there, so every shared
// write reads them with the header in one call.
constexpr uint32_t kHeadReadAhead = 28 * kPage;

std::string upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return s;
}

// Logical fields fall to the default and are indexed as text; keyLengthOf() follows the same
// choice and uses the field's own length.
KeyType keyTypeOf(FieldType t) {
  switch (t) {
    case FieldType::Numeric:
    case FieldType::Float:
      return KeyType::Numeric;
    case FieldType::Date:
      return KeyType::Date;
    default:
      return KeyType::Character;
  }
}

int keyLengthOf(const FieldDef& f) {
  switch (keyTypeOf(f.type)) {
    case KeyType::Numeric:
      return kNumericKeyLength;
    case KeyType::Date:
      return kDateKeyLength;
    default:
      return f.length;
  }
}

// An item is a 4-byte pointer plus the key, rounded up to a multiple of 4: a 12-byte numeric key
// gives 19 / 4 * 4 = 16, an 8-byte date key gives 12.
int itemLengthFor(int keyLength) { return (keyLength + 4 + 3) / 4 * 4; }

}  // namespace

// One tree block in memory. Bytes 0-3 hold the entry count, items start at byte 8, and one more
// 4-byte pointer, the trailing one, follows the last item. In a leaf the item pointers are record
// numbers. In a branch they are child pages, and each key is the greatest key below its child; the
// trailing child has no key of its own.
struct Mdx::Node {
  uint32_t page = 0;
  int itemLength = 0;
  int keyLength = 0;
  std::vector<uint8_t> data;  // one block plus room for one extra entry during a split
  uint32_t count() const { return get32(data.data()); }
  void setCount(uint32_t n) { put32(data.data(), n); }
  uint8_t* item(uint32_t i) { return data.data() + 8 + i * static_cast<uint32_t>(itemLength); }
  const uint8_t* item(uint32_t i) const { return data.data() + 8 + i * static_cast<uint32_t>(itemLength); }
  uint32_t pointer(uint32_t i) const { return get32(item(i)); }
  std::string key(uint32_t i) const {
    return std::string(reinterpret_cast<const char*>(item(i) + 4), static_cast<size_t>(keyLength));
  }
  uint32_t trailing() const { return get32(item(count())); }
  void setTrailing(uint32_t p) { put32(item(count()), p); }
  // Page 0 is the file header and cannot be a child, so a zero trailing pointer marks a leaf.
  bool leaf() const { return trailing() == 0; }
  // Index count() means the trailing child, so a branch with n keys has the children 0 to n.
  uint32_t child(uint32_t i) const { return i < count() ? pointer(i) : trailing(); }
  void setEntry(uint32_t i, uint32_t ptr, const std::string& k) {
    uint8_t* it = item(i);
    std::memset(it, 0, static_cast<size_t>(itemLength));
    put32(it, ptr);
    std::memcpy(it + 4, k.data(), std::min(k.size(), static_cast<size_t>(keyLength)));
  }
  // Opens a gap at i (entries and the trailing pointer move right).
  void insertAt(uint32_t i, uint32_t ptr, const std::string& k) {
    const uint32_t n = count();
    uint8_t* from = item(i);
    std::memmove(from + itemLength, from, (n - i) * static_cast<size_t>(itemLength) + 4);
    setCount(n + 1);
    setEntry(i, ptr, k);
  }
  // Closes the gap at i (entries and the trailing pointer move left); clears what is vacated.
  void removeAt(uint32_t i) {
    const uint32_t n = count();
    uint8_t* at = item(i);
    std::memmove(at, at + itemLength, (n - i - 1) * static_cast<size_t>(itemLength) + 4);
    setCount(n - 1);
    // The slot now begins with the trailing pointer that moved in, so clearing starts 4 bytes
    // later and runs over the old key and the trailing pointer's former place.
    std::memset(item(n - 1) + 4, 0, static_cast<size_t>(itemLength));
  }
  void clearFrom(uint32_t n) {
    const size_t start = 8 + n * static_cast<size_t>(itemLength);
    std::fill(data.begin() + static_cast<long>(start), data.end(), 0);
  }
};

// One stop on a path. In a leaf, index is an entry position and may equal count(), meaning past
// the end; in a branch it is the child that was taken.
struct Mdx::Frame {
  Node node;
  uint32_t index = 0;
};

Mdx::~Mdx() { closeFile(fd_); }

// Reports IndexDamaged, which needsIndexRebuild() counts among the failures a rebuild repairs.
void Mdx::damaged(const std::string& what) const {
  throw Error(ErrorCode::IndexDamaged, "Der Index " + path_ + " ist beschädigt: " + what);
}

std::unique_ptr<Mdx> Mdx::open(const std::string& path, const std::string& tableBaseName,
                               const FieldList& fields, uint32_t recordCount, bool writable) {
  std::unique_ptr<Mdx> mdx(new Mdx);
  mdx->path_ = path;
  mdx->writable_ = writable;
  // Just the address is kept, so the field list must outlive this object.
  mdx->fields_ = &fields;
  mdx->recordCount_ = recordCount;
  try {
    mdx->fd_ = openFile(path, writable);
  } catch (const Error& e) {
    if (e.code() == ErrorCode::NotFound)
      throw Error(ErrorCode::IndexMissing, "Die Indexdatei " + path + " fehlt.");
    // Other failures to open, such as a refused permission, also come out as IndexMissing, with
    // the original text kept.
    throw Error(ErrorCode::IndexMissing, e.what());
  }
  mdx->readHeader();
  uint8_t name[17] = {};
  // readHeader() has already made sure that these bytes exist. The 17th byte stays zero and ends a
  // name that fills all 16.
  readSome(mdx->fd_, name, 16, 4);
  const std::string stored(reinterpret_cast<char*>(name));
  if (!equalsIgnoreCase(stored, tableBaseName))
    mdx->damaged("er gehört zur Tabelle " + stored + ", nicht zu " + tableBaseName);
  mdx->readTagHeaders();
  return mdx;
}

// Collects tag name and field name pairs as far as the file can be read, without the checks of
// open(). A read error ends the search quietly with the pairs found so far, and tags whose
// expression is not a plain field name are left out.
std::vector<std::pair<std::string, std::string>> Mdx::storedTags(const std::string& path,
                                                                 const FieldList& fields) {
  std::vector<std::pair<std::string, std::string>> tags;
  int fd = -1;
  try {
    fd = openFile(path, false);
    std::vector<uint8_t> head(4 * kPage, 0);
    readSome(fd, head.data(), head.size(), 0);
    // The count is taken from an unchecked header; the limit keeps the last slot, which ends at
    // 512 + 32 + 32 * 47 = 2048, inside the buffer.
    const int count = std::min<int>(get16(head.data() + 28), kMaxTags);
    for (int i = 0; i < count; ++i) {
      const uint8_t* slot = head.data() + kPage + 32 + 32 * i;
      char name[12] = {};
      std::memcpy(name, slot + 4, 11);
      char expr[222] = {};
      if (readSome(fd, expr, 221, static_cast<uint64_t>(get32(slot)) * kPage + 24) != 221) continue;
      std::string expression(expr);
      // For an all-blank expression the search returns npos, which erases everything; in the next
      // line npos + 1 wraps to 0, which does no harm to the empty string.
      expression.erase(0, expression.find_first_not_of(' '));
      expression.erase(expression.find_last_not_of(' ') + 1);
      for (const FieldDef& f : fields)
        if (equalsIgnoreCase(f.name, expression)) tags.emplace_back(name, f.name);
    }
  } catch (const Error&) {
  }
  closeFile(fd);
  return tags;
}

void Mdx::readHeader() {
  fileBytes_ = fileSize(fd_);
  // Header, tag table and the blocks behind them in one read: every shared write reads them
  // again, and the tag headers mostly lie right behind the table.
  head_.assign(4 * kPage + kHeadReadAhead, 0);
  if (fileBytes_ < 4 * kPage) damaged("der Kopf ist unvollständig");
  const size_t got = readSome(fd_, head_.data(), head_.size(), 0);
  if (got < 4 * kPage) damaged("der Kopf ist unvollständig");
  // The buffer must shrink to what was really read: readTagHeaders() goes by its size, and would
  // otherwise take the zero fill past the end of a short file for a tag header.
  head_.resize(got);
  const uint8_t* h = head_.data();
  if (h[0] != 0x02) damaged("unbekannte Kennung");
  blockPages_ = get16(h + 20);
  blockBytes_ = get16(h + 22);
  if (blockPages_ < 1 || blockPages_ > 63 || blockBytes_ != blockPages_ * kPage)
    damaged("falsche Blockgröße");
  if (get16(h + 28) > kMaxTags) damaged("zu viele Indizes");
  // The end page is where allocate() puts the next new block, and it is the upper bound for page
  // checks. The file may be longer than it says, but not shorter.
  eofPage_ = get32(h + 32);
  freePage_ = get32(h + 36);
  if (eofPage_ < kFirstFreePage || static_cast<uint64_t>(eofPage_) * kPage > fileBytes_)
    damaged("die Datei ist kürzer als ihr Kopf angibt");
  if (freePage_ != 0 && (freePage_ < kFirstFreePage || freePage_ >= eofPage_)) damaged("falsche Freiliste");
}

// Rebuilds tags_ from the table in head_, so readHeader() must have run just before. A tag that
// fails a check makes the whole index count as damaged; none is skipped.
void Mdx::readTagHeaders() {
  const int count = get16(head_.data() + 28);
  const uint8_t* table = head_.data() + kPage;
  tags_.clear();
  std::vector<uint8_t> block(blockBytes_);
  for (int i = 0; i < count; ++i) {
    const uint8_t* slot = table + 32 + 32 * i;
    Tag tag;
    tag.headerPage = get32(slot);
    char name[12] = {};
    std::memcpy(name, slot + 4, 11);
    tag.name = name;
    // Names pick tags: a nameless or doubled name would hand out another tag than the one asked for.
    if (tag.name.empty()) damaged("Index " + std::to_string(i + 1) + " hat keinen Namen");
    if (tag.name.size() > 10) damaged("der Indexname " + tag.name + " ist zu lang");
    for (const Tag& earlier : tags_)
      if (equalsIgnoreCase(earlier.name, tag.name)) damaged("der Indexname " + tag.name + " steht doppelt");
    if (tag.headerPage < kFirstFreePage || tag.headerPage + blockPages_ > eofPage_)
      damaged("Index " + tag.name + " zeigt aus der Datei");
    const uint64_t at = static_cast<uint64_t>(tag.headerPage) * kPage;
    // A tag header inside the bytes already read costs no further call; one lying further back is
    // read singly.
    if (at + block.size() <= head_.size())
      std::memcpy(block.data(), head_.data() + at, block.size());
    else
      readExact(fd_, block.data(), block.size(), at, path_);
    tag.rootPage = get32(block.data());
    const uint8_t flags = block[8];
    tag.descending = flags & 0x08;
    tag.unique = (flags & 0x40) || block[23] != 0;
    tag.type = static_cast<KeyType>(block[9]);
    tag.keyLength = get16(block.data() + 12);
    tag.keysMax = get16(block.data() + 14);
    tag.itemLength = get16(block.data() + 18);
    char expr[222] = {};
    std::memcpy(expr, block.data() + 24, 221);
    std::string expression(expr);
    while (!expression.empty() && expression.back() == ' ') expression.pop_back();
    while (!expression.empty() && expression.front() == ' ') expression.erase(0, 1);
    tag.expression = upper(expression);
    if (block[245] != 0) damaged("Index " + tag.name + " hat einen Filter, der nicht unterstützt wird");
    // The expression has to be the bare name of a field; calculated expressions match nothing and
    // are refused below.
    for (size_t f = 0; f < fields_->size(); ++f)
      if (equalsIgnoreCase((*fields_)[f].name, tag.expression)) tag.field = static_cast<int>(f);
    if (tag.field < 0) damaged("Indexausdruck " + tag.expression + " wird nicht unterstützt");
    const FieldDef& field = (*fields_)[static_cast<size_t>(tag.field)];
    // Keys for searching and inserting are made from the field's type and length, so a tag stored
    // with other ones could not be compared with them.
    if (tag.type != keyTypeOf(field.type) || tag.keyLength != keyLengthOf(field))
      damaged("Index " + tag.name + " passt nicht zum Feld " + field.name);
    // A full node needs 8 bytes, keysMax items and the 4-byte trailing pointer inside one block.
    // Node::insertAt() depends on this, since the spare room behind the block takes just one item
    // more. At least two keys are needed so that both halves of a split keep an entry.
    if (tag.itemLength < tag.keyLength + 4 || tag.keysMax < 2 ||
        8 + static_cast<uint32_t>(tag.keysMax * tag.itemLength) + 4 > blockBytes_)
      damaged("Index " + tag.name + " hat falsche Größen");
    if (tag.rootPage < kFirstFreePage || tag.rootPage + blockPages_ > eofPage_)
      damaged("Index " + tag.name + " zeigt aus der Datei");
    tags_.push_back(std::move(tag));
  }
}

// Takes in what other writers changed. The new generation makes the remembered leaf stale, and the
// header comes first because the tag checks use its end page and block size.
void Mdx::refresh() {
  ++generation_;
  readHeader();
  readTagHeaders();
}

// Orders two keys as the tag stores them, with the sign turned for descending tags, so the tree
// code can treat each tag as rising. Both keys must have the tag's full length, because the
// comparisons do not look at the string sizes.
int Mdx::compareKeys(const Tag& tag, const std::string& a, const std::string& b) const {
  const auto* x = reinterpret_cast<const uint8_t*>(a.data());
  const auto* y = reinterpret_cast<const uint8_t*>(b.data());
  int c;
  switch (tag.type) {
    case KeyType::Numeric:
      c = compareNumericKeys(x, y);
      break;
    case KeyType::Date:
      c = compareDateKeys(x, y);
      break;
    default:
      c = compareCharacterKeys(x, y, tag.keyLength);
  }
  return tag.descending ? -c : c;
}

// Equal keys are ordered by record number, rising even in descending tags. This gives each row one
// definite place among duplicates.
int Mdx::compareEntries(const Tag& tag, const std::string& ka, uint32_t ra, const std::string& kb,
                        uint32_t rb) const {
  const int c = compareKeys(tag, ka, kb);
  if (c != 0) return c;
  return ra < rb ? -1 : (ra > rb ? 1 : 0);
}

// Reads and checks one block, so that callers can follow its pointers without testing them again:
// record numbers lie in 1 to recordCount_, child pages between the header area and the end page.
Mdx::Node Mdx::readNode(const Tag& tag, uint32_t page) const {
  if (page < kFirstFreePage || page + blockPages_ > eofPage_) damaged("Seitenverweis außerhalb der Datei");
  Node node;
  node.page = page;
  node.itemLength = tag.itemLength;
  node.keyLength = tag.keyLength;
  node.data.assign(blockBytes_ + static_cast<size_t>(tag.itemLength), 0);
  readExact(fd_, node.data.data(), blockBytes_, static_cast<uint64_t>(page) * kPage, path_);
  // The count has to be checked before leaf() is asked, because the trailing pointer's position is
  // computed from it and a wild count would point outside the buffer.
  const uint32_t n = node.count();
  if (n > static_cast<uint32_t>(tag.keysMax)) damaged("Knoten mit zu vielen Schlüsseln");
  if (node.leaf()) {
    for (uint32_t i = 0; i < n; ++i)
      if (node.pointer(i) < 1 || node.pointer(i) > recordCount_) damaged("Satznummer außerhalb der Tabelle");
  } else {
    for (uint32_t i = 0; i <= n; ++i) {
      const uint32_t p = node.child(i);
      if (p < kFirstFreePage || p + blockPages_ > eofPage_) damaged("Seitenverweis außerhalb der Datei");
    }
  }
  return node;
}

void Mdx::writeNode(const Node& node) {
  // The leaf kept by remember() may be a copy of this block, so it must no longer be used.
  ++generation_;
  // The spare item is not written, so the node must be back to at most keysMax entries by now.
  writeExact(fd_, node.data.data(), blockBytes_, static_cast<uint64_t>(node.page) * kPage, path_);
}

// The end page and the head of the free list lie side by side at bytes 32 to 39 and go out in one
// write.
void Mdx::writeFileHeaderCounters() {
  uint8_t b[8];
  put32(b, eofPage_);
  put32(b + 4, freePage_);
  writeExact(fd_, b, sizeof b, 32, path_);
}

// Hands out a block for immediate use, taking the free list first and growing the file only when
// the list is empty. The contents are undefined until the caller writes them.
uint32_t Mdx::allocate() {
  uint32_t page;
  if (freePage_ != 0) {
    page = freePage_;
    uint8_t b[4];
    readExact(fd_, b, 4, static_cast<uint64_t>(page) * kPage + 4, path_);
    const uint32_t next = get32(b);
    // A link that points outside the file ends the list here; the blocks behind it are no longer
    // reused, but nothing is overwritten.
    freePage_ = (next >= kFirstFreePage && next < eofPage_) ? next : 0;
  } else {
    page = eofPage_;
    eofPage_ += blockPages_;
  }
  writeFileHeaderCounters();
  return page;
}

// Puts the block at the head of the free list. The link to the next free block sits at byte 4,
// where allocate() looks for it, and the rest is zeroed.
void Mdx::release(uint32_t page) {
  std::vector<uint8_t> block(blockBytes_, 0);
  put32(block.data() + 4, freePage_);
  writeExact(fd_, block.data(), block.size(), static_cast<uint64_t>(page) * kPage, path_);
  freePage_ = page;
  writeFileHeaderCounters();
}

// The root page is the first field of the tag header, so a new root needs a write of just 4 bytes.
void Mdx::writeRoot(Tag& tag) {
  ++generation_;
  uint8_t b[4];
  put32(b, tag.rootPage);
  writeExact(fd_, b, 4, static_cast<uint64_t>(tag.headerPage) * kPage, path_);
}

// Follows the trailing pointers to the last leaf and returns its last record number, or 0 if that
// leaf is empty. descend() uses this because branch keys carry no record numbers.
uint32_t Mdx::lastRecnoUnder(const Tag& tag, uint32_t page, int depth) const {
  if (depth > kMaxDepth) damaged("Kreis im Indexbaum");
  const Node node = readNode(tag, page);
  if (node.leaf()) return node.count() == 0 ? 0 : node.pointer(node.count() - 1);
  return lastRecnoUnder(tag, node.trailing(), depth + 1);
}

// Path from the root to the leaf position of (key, recno): the first entry >= it, or > it when upper.
std::vector<Mdx::Frame> Mdx::descend(const Tag& tag, const std::string& key, uint32_t recno,
                                     bool upper) const {
  std::vector<Frame> path;
  uint32_t page = tag.rootPage;
  for (int depth = 0;; ++depth) {
    if (depth > kMaxDepth) damaged("Kreis im Indexbaum");
    Frame frame{readNode(tag, page), 0};
    const Node& node = frame.node;
    const uint32_t n = node.count();
    if (node.leaf()) {
      uint32_t lo = 0, hi = n;
      while (lo < hi) {
        const uint32_t mid = (lo + hi) / 2;
        const int c = compareEntries(tag, node.key(mid), node.pointer(mid), key, recno);
        if (c < 0 || (upper && c == 0))
          lo = mid + 1;
        else
          hi = mid;
      }
      frame.index = lo;
      path.push_back(std::move(frame));
      return path;
    }
    // A branch key is the greatest key of its child, so the first one not below the wanted key
    // names the first child that can hold it. If all are lower, lo ends at n, the trailing child.
    uint32_t lo = 0, hi = n;
    while (lo < hi) {
      const uint32_t mid = (lo + hi) / 2;
      if (compareKeys(tag, node.key(mid), key) < 0)
        lo = mid + 1;
      else
        hi = mid;
    }
    // Equal keys may run on into the next children: step past those holding only lower record
    // numbers. Their last record numbers rise along the run, so a binary search finds the child;
    // a key shared by thousands of rows (a cash code) would otherwise read every child's edge.
    uint32_t runEnd = lo;
    while (runEnd < n && compareKeys(tag, node.key(runEnd), key) == 0) ++runEnd;
    // A record number past every row (an appended row) belongs after the whole run: the search
    // below would end there too, only after reading an edge of the run's children.
    if (upper ? recno >= recordCount_ : recno > recordCount_) lo = runEnd;
    // Example: three children filled with the same key end in records 10, 25 and 40. For record 20
    // the middle one (25) is not passed, the first one (10) is, and the search ends at child 1.
    // For record 25 with upper set it goes on to child 2, since child 1 holds nothing greater.
    while (lo < runEnd) {
      const uint32_t mid = lo + (runEnd - lo) / 2;
      const uint32_t last = lastRecnoUnder(tag, node.pointer(mid), depth + 1);
      if (upper ? recno >= last : recno > last)
        lo = mid + 1;
      else
        runEnd = mid;
    }
    frame.index = lo;
    page = node.child(lo);
    path.push_back(std::move(frame));
  }
}

// Extends the path from page down its leftmost (or rightmost) edge to a leaf; a rightmost path
// stands past the end of each node, so that retreat() steps back into it.
void Mdx::descendEdge(const Tag& tag, std::vector<Frame>& path, uint32_t page, bool rightmost) const {
  for (;;) {
    if (path.size() > kMaxDepth) damaged("Kreis im Indexbaum");
    Frame frame{readNode(tag, page), 0};
    const bool leaf = frame.node.leaf();
    // In a branch, count() is the index of the trailing child, which is also the one followed
    // next.
    if (rightmost) frame.index = frame.node.count();
    if (!leaf) page = rightmost ? frame.node.trailing() : frame.node.child(0);
    path.push_back(std::move(frame));
    if (leaf) return;
  }
}

// One step over a sound tree reads each block at most once; more reads mean a block is reached twice.
uint32_t Mdx::blockCount() const { return eofPage_ / blockPages_; }

// Moves the leaf position forward to the next existing entry; false at the end.
bool Mdx::advance(const Tag& tag, std::vector<Frame>& path) const {
  // Another round is needed when the leaf reached is empty; the limit stops this if blocks link
  // back to each other.
  for (uint32_t visits = 0; visits <= blockCount(); ++visits) {
    if (path.back().index < path.back().node.count()) return true;
    path.pop_back();
    while (!path.empty() && path.back().index >= path.back().node.count()) path.pop_back();
    if (path.empty()) return false;
    // The branch left on top still has a child to the right; the ones whose trailing child was
    // used up are gone from the path.
    ++path.back().index;
    descendEdge(tag, path, path.back().node.child(path.back().index), false);
  }
  damaged("Kreis im Indexbaum");
}

// Moves the leaf position back by one entry; false before the first.
bool Mdx::retreat(const Tag& tag, std::vector<Frame>& path) const {
  // Mirror of advance(): a leaf index of 0 has nothing before it, so branches standing on their
  // first child are dropped and the next child to the left is entered at its end.
  for (uint32_t visits = 0; visits <= blockCount(); ++visits) {
    if (path.back().index > 0) {
      --path.back().index;
      return true;
    }
    path.pop_back();
    while (!path.empty() && path.back().index == 0) path.pop_back();
    if (path.empty()) return false;
    --path.back().index;
    descendEdge(tag, path, path.back().node.child(path.back().index), true);
  }
  damaged("Kreis im Indexbaum");
}

// Finds the neighbour of an entry in the remembered leaf, which spares a walk from the root for
// steps inside one leaf. An empty result means "not known here", not "no neighbour": at the leaf's
// edges seek() has to ask the tree.
std::optional<Mdx::Entry> Mdx::stepInCache(int t, const std::string& key, uint32_t recno,
                                           int direction) const {
  if (cache_.tag != t || cache_.generation != generation_) return std::nullopt;
  const auto& e = cache_.entries;
  for (size_t i = 0; i < e.size(); ++i) {
    if (e[i].recno != recno || e[i].key != key) continue;
    if (direction > 0 && i + 1 < e.size()) return e[i + 1];
    if (direction < 0 && i > 0) return e[i - 1];
    return std::nullopt;
  }
  return std::nullopt;
}

// Changes shared state from a const method, so lookups that look read-only still replace the
// cached leaf. The generation stored with it ties the copy to the tree as it is now.
void Mdx::remember(int t, const std::vector<Frame>& path) const {
  const Node& leaf = path.back().node;
  cache_.tag = t;
  cache_.generation = generation_;
  cache_.entries.clear();
  for (uint32_t i = 0; i < leaf.count(); ++i) cache_.entries.push_back(Entry{leaf.key(i), leaf.pointer(i)});
}

// Common core of both seek directions: finds the nearest entry on the given side of (key, recno),
// or that entry itself when inclusive. The position need not exist in the tree.
std::optional<Mdx::Entry> Mdx::seek(int t, const std::string& key, uint32_t recno, bool inclusive,
                                    int direction) const {
  const Tag& tag = tags_.at(static_cast<size_t>(t));
  std::optional<Entry> found;
  if (!inclusive) found = stepInCache(t, key, recno, direction);
  if (!found) {
    // Example with records 3, 5, 8 under one key, starting from 5. Forward, the descent stops at 5
    // when inclusive and at 8 when not. Backward, it stops one place behind the target, at 8 when
    // inclusive and at 5 when not, and retreat() steps back to 5 or 3.
    auto path = descend(tag, key, recno, direction > 0 ? !inclusive : inclusive);
    if (!(direction > 0 ? advance(tag, path) : retreat(tag, path))) return std::nullopt;
    // The path now stands on the leaf of the result, so the following steps in either direction
    // can mostly be answered from it.
    remember(t, path);
    const Frame& leaf = path.back();
    found = Entry{leaf.node.key(leaf.index), leaf.node.pointer(leaf.index)};
  }
  // Every step must move in its direction; a key out of order would let a walk come round again.
  const int moved = compareEntries(tag, found->key, found->recno, key, recno) * direction;
  if (moved < 0 || (moved == 0 && !inclusive))
    damaged("Index " + tag.name + ": die Schlüssel stehen nicht in Ordnung");
  return found;
}

std::optional<Mdx::Entry> Mdx::seekForward(int t, const std::string& key, uint32_t recno,
                                           bool inclusive) const {
  return seek(t, key, recno, inclusive, 1);
}

std::optional<Mdx::Entry> Mdx::seekBackward(int t, const std::string& key, uint32_t recno,
                                            bool inclusive) const {
  return seek(t, key, recno, inclusive, -1);
}

std::optional<Mdx::Entry> Mdx::firstEntry(int t) const {
  const Tag& tag = tags_.at(static_cast<size_t>(t));
  std::vector<Frame> path;
  // The left edge may end in an empty leaf; advance() moves on from there or reports an empty
  // tree.
  descendEdge(tag, path, tag.rootPage, false);
  if (!advance(tag, path)) return std::nullopt;
  return Entry{path.back().node.key(path.back().index), path.back().node.pointer(path.back().index)};
}

std::optional<Mdx::Entry> Mdx::lastEntry(int t) const {
  const Tag& tag = tags_.at(static_cast<size_t>(t));
  std::vector<Frame> path;
  // A rightmost path stands past the last entry, so the first retreat() lands on it.
  descendEdge(tag, path, tag.rootPage, true);
  if (!retreat(tag, path)) return std::nullopt;
  return Entry{path.back().node.key(path.back().index), path.back().node.pointer(path.back().index)};
}

// Visits the whole tree of a tag in stored order and stops early when fn returns false. It reads
// block after block from the file and neither uses nor fills the leaf cache.
void Mdx::walk(int t, const std::function<bool(const Entry&)>& fn) const {
  const Tag& tag = tags_.at(static_cast<size_t>(t));
  std::vector<bool> visited(eofPage_, false);
  std::function<bool(uint32_t, int)> visit = [&](uint32_t page, int depth) -> bool {
    if (depth > kMaxDepth) damaged("Kreis im Indexbaum");
    // Marks pages across the entire tree, which also catches two branches sharing one child,
    // something the depth limit alone would not see.
    if (page < visited.size() && visited[page]) damaged("ein Knoten ist zweimal verknüpft");
    if (page < visited.size()) visited[page] = true;
    const Node node = readNode(tag, page);
    const uint32_t n = node.count();
    if (node.leaf()) {
      for (uint32_t i = 0; i < n; ++i)
        if (!fn(Entry{node.key(i), node.pointer(i)})) return false;
      return true;
    }
    for (uint32_t i = 0; i <= n; ++i)
      if (!visit(node.child(i), depth + 1)) return false;
    return true;
  };
  visit(tag.rootPage, 0);
}

// Adds one entry and splits full blocks on the way up. The path from descend() may stand at the
// end of a leaf, and that is a valid place to insert, so advance() must not be called here.
void Mdx::insert(int t, const std::string& key, uint32_t recno) {
  Tag& tag = tags_.at(static_cast<size_t>(t));
  if (tag.unique) {
    // Record number 0 lies before all real ones, so this finds the first entry with the key, if
    // there is one.
    const auto found = seekForward(t, key, 0, true);
    if (found && compareKeys(tag, found->key, key) == 0) return;  // dBASE: only the first is indexed
  }
  auto path = descend(tag, key, recno, true);
  uint32_t childPtr = recno;
  std::string childKey = key;
  for (size_t level = path.size(); level-- > 0;) {
    Node& node = path[level].node;
    // May bring the node to keysMax + 1 entries for a moment, in the spare room; the node is then
    // either written as it is or split.
    node.insertAt(path[level].index, childPtr, childKey);
    const uint32_t n = node.count();
    if (n <= static_cast<uint32_t>(tag.keysMax)) {
      writeNode(node);
      return;
    }
    // Split: the lower half moves to a new block, the upper half keeps this block,
    // so the parent's entry for this block stays right and one entry for the new block goes in.
    const bool leaf = node.leaf();
    // Example with n = 5. A leaf gives entries 0-1 to the left block and keeps 2-4. A branch gives
    // keys 0-1 to the left, sends key 2 up to the parent, and keeps keys 3-4.
    const uint32_t half = n / 2;
    Node left = node;
    left.page = allocate();
    std::string leftMax;
    uint32_t rightStart;
    if (leaf) {
      left.setCount(half);
      left.setTrailing(0);
      left.clearFrom(half);
      leftMax = left.key(half - 1);
      rightStart = half;
    } else {
      // The middle key leaves both halves: its child becomes the left block's trailing child,
      // whose greatest key is then recorded in the parent.
      const uint32_t middlePtr = node.pointer(half);
      leftMax = node.key(half);
      left.setCount(half);
      left.clearFrom(half);
      left.setTrailing(middlePtr);
      rightStart = half + 1;
    }
    Node right = node;
    const size_t moved = (n - rightStart) * static_cast<size_t>(tag.itemLength) + 4;
    std::memmove(right.item(0), node.item(rightStart), moved);
    right.setCount(n - rightStart);
    right.clearFrom(n - rightStart);
    right.setTrailing(leaf ? 0 : node.trailing());
    // The new block goes out before the old one is cut down, so the moved entries are in the file
    // before they leave their former place.
    writeNode(left);
    writeNode(right);
    // The root has no parent to take the new entry, so a new root with one key and two children is
    // made. It is written before the tag header points to it. This is how the tree grows in
    // height.
    if (level == 0) {
      Node root = right;
      root.page = allocate();
      std::fill(root.data.begin(), root.data.end(), 0);
      root.setCount(0);
      root.insertAt(0, left.page, leftMax);
      root.setTrailing(right.page);
      writeNode(root);
      tag.rootPage = root.page;
      writeRoot(tag);
      return;
    }
    // In the parent, the new block goes in at the index taken on the way down. The former entry,
    // or the trailing pointer, moves one place right and still fits the upper half, as its
    // greatest key did not change.
    childPtr = left.page;
    childKey = leftMax;
  }
}

// Records a lowered greatest key above a shrunken subtree. A trailing child has no key in its
// branch, so the search climbs until the path runs through a keyed child and changes that key
// alone. If the path is on the trailing child all the way to the root, no key bounds the subtree
// and nothing is written.
void Mdx::propagateMax(Tag& tag, std::vector<Frame>& path, size_t level, const std::string& key) {
  for (size_t l = level + 1; l-- > 0;) {
    Frame& frame = path[l];
    if (frame.index < frame.node.count()) {
      frame.node.setEntry(frame.index, frame.node.pointer(frame.index), key);
      writeNode(frame.node);
      return;
    }
  }
  (void)tag;
}

// Removes exactly the pair of key and record number; returns false, with nothing written, when the
// tree does not hold it.
bool Mdx::erase(int t, const std::string& key, uint32_t recno) {
  Tag& tag = tags_.at(static_cast<size_t>(t));
  auto path = descend(tag, key, recno, false);
  if (!advance(tag, path)) return false;
  Frame& leafFrame = path.back();
  Node& leaf = leafFrame.node;
  // advance() may have landed on a later entry. That happens, for example, for a row whose
  // duplicate key insert() left out of a unique tag.
  if (leaf.pointer(leafFrame.index) != recno || compareKeys(tag, leaf.key(leafFrame.index), key) != 0)
    return false;
  const uint32_t removedAt = leafFrame.index;
  leaf.removeAt(removedAt);
  // A leaf that is also the root stays in place when empty, so a tag keeps a root block.
  if (leaf.count() > 0 || path.size() == 1) {
    writeNode(leaf);
    // Taking out the last entry lowers the leaf's greatest key, which the branches above still
    // state; other removals leave it alone.
    if (removedAt == leaf.count() && leaf.count() > 0 && path.size() > 1)
      propagateMax(tag, path, path.size() - 2, leaf.key(leaf.count() - 1));
    return true;
  }
  // The leaf is empty: drop it and its entry in the parent, collapsing branches left with one child.
  release(leaf.page);
  for (size_t level = path.size() - 1; level-- > 0;) {
    Frame& frame = path[level];
    Node& node = frame.node;
    const uint32_t n = node.count();
    std::optional<std::string> newMax;
    if (frame.index < n) {
      node.removeAt(frame.index);
    } else {
      // The trailing child went, so the last keyed child takes over its role. Its key leaves this
      // node but is now the greatest key of the whole branch, and has to be passed upwards.
      newMax = node.key(n - 1);
      const uint32_t last = node.pointer(n - 1);
      node.removeAt(n - 1);
      node.setTrailing(last);
    }
    if (node.count() > 0) {
      writeNode(node);
      if (newMax && level > 0) propagateMax(tag, path, level - 1, *newMax);
      return true;
    }
    // Only the trailing child is left: it takes this branch's place.
    const uint32_t only = node.trailing();
    release(node.page);
    if (level == 0) {
      tag.rootPage = only;
      writeRoot(tag);
      return true;
    }
    // The remaining child takes over the pointer that led to the dropped branch. Leaves can thus
    // come to lie at different depths, so code on these trees must ask leaf() and not count
    // levels.
    Frame& parent = path[level - 1];
    if (parent.index < parent.node.count())
      put32(parent.node.item(parent.index), only);
    else
      parent.node.setTrailing(only);
    writeNode(parent.node);
    if (newMax) propagateMax(tag, path, level - 1, *newMax);
    return true;
  }
  return true;
}

// Writes a complete index with one tag per spec. entries needs a list for each spec, already
// sorted by key and then record number: the lists are laid out as they come, and a wrong order
// would show up later as damage in seek().
void Mdx::build(const std::string& path, const std::string& tableBaseName, const FieldList& fields,
                const std::vector<TagSpec>& specs, std::vector<std::vector<Entry>> entries) {
  if (specs.size() > static_cast<size_t>(kMaxTags))
    throw Error(ErrorCode::BadArgument, "Zu viele Indizes für eine Tabelle");
  constexpr uint32_t blockPages = 2;
  constexpr uint32_t blockBytes = blockPages * kPage;
  std::vector<uint8_t> file(4 * kPage, 0);
  // Growing the vector may move its memory, so blocks are handed around as page numbers and
  // addresses are taken afresh from file.data() after each call.
  auto newBlock = [&]() {
    const uint32_t page = static_cast<uint32_t>(file.size() / kPage);
    file.resize(file.size() + blockBytes, 0);
    return page;
  };
  uint8_t* header = file.data();
  header[0] = 0x02;
  putToday(header + 1);
  const std::string name = upper(tableBaseName).substr(0, 15);
  std::memcpy(header + 4, name.data(), name.size());
  put16(header + 20, blockPages);
  put16(header + 22, blockBytes);
  header[24] = 1;
  header[25] = 0x30;
  header[26] = 0x20;
  put16(header + 28, static_cast<uint16_t>(specs.size()));
  header[31] = 0x1B;
  putToday(header + 44);
  file[512 + 17] = 0x01;

  std::vector<std::string> slotNames;
  for (size_t t = 0; t < specs.size(); ++t) {
    const FieldDef& field = fields.at(static_cast<size_t>(specs[t].field));
    const KeyType type = keyTypeOf(field.type);
    const int keyLength = keyLengthOf(field);
    const int itemLength = itemLengthFor(keyLength);
    // Of the 1024 bytes, 8 go to the node head and 4 to the trailing pointer. The 1012 left hold
    // 63 numeric items of 16 bytes, or 84 date items of 12.
    const int keysMax = static_cast<int>((blockBytes - 12) / static_cast<uint32_t>(itemLength));
    const uint32_t headerPage = newBlock();

    auto& list = entries[t];
    // Leaves evenly filled, then branch levels over them until one root remains.
    struct Child {
      uint32_t page;
      std::string maxKey;
    };
    std::vector<Child> level;
    auto writeItem = [&](uint32_t page, uint32_t i, uint32_t ptr, const std::string& key) {
      uint8_t* item =
          file.data() + static_cast<size_t>(page) * kPage + 8 + i * static_cast<size_t>(itemLength);
      put32(item, ptr);
      std::memcpy(item + 4, key.data(), std::min(key.size(), static_cast<size_t>(keyLength)));
    };
    // Rounded up, and at least one, so an empty table still gets an empty leaf as its root.
    const size_t leaves = std::max<size_t>(1, (list.size() + static_cast<size_t>(keysMax) - 1) / keysMax);
    size_t next = 0;
    for (size_t l = 0; l < leaves; ++l) {
      // Dividing what is left by the leaves still to fill spreads the rest evenly: 130 entries at
      // 63 per leaf need 3 leaves, which get 43, 43 and 44. The zero fill already supplies the
      // trailing pointer that marks a leaf.
      const size_t take = (list.size() - next) / (leaves - l);
      const uint32_t page = newBlock();
      put32(file.data() + static_cast<size_t>(page) * kPage, static_cast<uint32_t>(take));
      for (size_t i = 0; i < take; ++i)
        writeItem(page, static_cast<uint32_t>(i), list[next + i].recno, list[next + i].key);
      level.push_back({page, take ? list[next + take - 1].key : std::string()});
      next += take;
    }
    while (level.size() > 1) {
      const size_t fanout = static_cast<size_t>(keysMax) + 1;
      const size_t groups = (level.size() + fanout - 1) / fanout;
      std::vector<Child> upperLevel;
      size_t at = 0;
      for (size_t g = 0; g < groups; ++g) {
        // Even sharing keeps a branch from ending up with a single child and no key, which erase()
        // could not handle. At 63 keys, 65 children become 32 and 33, not 64 and 1.
        const size_t take = (level.size() - at) / (groups - g);
        const uint32_t page = newBlock();
        const uint32_t keyed = static_cast<uint32_t>(take - 1);
        put32(file.data() + static_cast<size_t>(page) * kPage, keyed);
        for (uint32_t i = 0; i < keyed; ++i) writeItem(page, i, level[at + i].page, level[at + i].maxKey);
        put32(file.data() + static_cast<size_t>(page) * kPage + 8 + keyed * static_cast<size_t>(itemLength),
              level[at + keyed].page);
        // The last child is the trailing one and has no key here; its greatest key stands for the
        // whole branch one level up.
        upperLevel.push_back({page, level[at + keyed].maxKey});
        at += take;
      }
      level = std::move(upperLevel);
    }
    // Taken only now, after the last newBlock() of this tag, because earlier addresses may no
    // longer hold.
    uint8_t* th = file.data() + static_cast<size_t>(headerPage) * kPage;
    put32(th, level.front().page);
    // Bits 0x08 and 0x40 are clear and bytes 23 and 245 stay zero, so readTagHeaders() sees a
    // rising tag that allows duplicates and has no filter.
    th[8] = 0x10;
    th[9] = static_cast<uint8_t>(type);
    th[11] = 0x1B;
    put16(th + 12, static_cast<uint16_t>(keyLength));
    put16(th + 14, static_cast<uint16_t>(keysMax));
    put16(th + 16, type == KeyType::Date ? 1 : 0);
    put16(th + 18, static_cast<uint16_t>(itemLength));
    th[20] = 1;
    std::memcpy(th + 24, field.name.data(), field.name.size());
    th[246] = list.empty() ? 0 : 1;

    uint8_t* slot = file.data() + 512 + 32 * (t + 1);
    put32(slot, headerPage);
    // Cut to 10 characters, the longest name readTagHeaders() accepts.
    const std::string tagName = upper(specs[t].name).substr(0, 10);
    std::memcpy(slot + 4, tagName.data(), tagName.size());
    slot[15] = 0x10;
    slot[19] = 0x02;
    slot[20] = static_cast<uint8_t>(type);
    slotNames.push_back(tagName);
  }
  // Binary tree of tag names over the slots (slot 1 is the root).
  for (size_t j = 1; j < slotNames.size(); ++j) {
    size_t at = 0;
    std::string padded = slotNames[j];
    padded.resize(10, '\0');
    for (;;) {
      std::string other = slotNames[at];
      other.resize(10, '\0');
      uint8_t* slot = file.data() + 512 + 32 * (at + 1);
      // Byte 16 links to smaller names, byte 17 to the others, and byte 18 back to the parent.
      // Links are slot numbers from 1, so 0 means free. With the names B, A, C, slot 1 gets 2 in
      // byte 16 and 3 in byte 17. readTagHeaders() goes by slot order and does not follow these
      // links.
      const int side = std::memcmp(padded.data(), other.data(), 10) < 0 ? 16 : 17;
      if (slot[side] == 0) {
        slot[side] = static_cast<uint8_t>(j + 1);
        file[512 + 32 * (j + 1) + 18] = static_cast<uint8_t>(at + 1);
        break;
      }
      at = slot[side] - 1u;
    }
  }
  // The end page is known only once all blocks are laid out. The free list at byte 36 stays 0,
  // meaning empty.
  put32(file.data() + 32, static_cast<uint32_t>(file.size() / kPage));

  // An existing index stays untouched until commit(), and an exception before that removes the
  // temporary.
  AtomicFile out(path);
  writeExact(out.fd(), file.data(), file.size(), 0, out.tempPath());
  out.commit();
}

}  // namespace dbase
