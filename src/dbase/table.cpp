/*
 * Reads, changes and rebuilds dBASE tables: a header, a run of fixed-length rows, an end mark and
 * an optional index kept in step with the rows. Opening locks according to the mode, parses the
 * header and then attaches the index. Row reads go through a cached chunk that counts only while
 * its generation matches the table's. Row changes that touch index keys set the busy byte first
 * and clear it last, so an interruption shows at the next open with index. Packing, emptying and
 * tag changes need exclusive mode and end in a full index rebuild.
 */
#include "dbase/table.h"

#include <algorithm>
#include <cstring>
#include <ctime>

#include "dbase/bytes.h"
#include "dbase/fileio.h"
#include "dbase/keys.h"
#include "dbase/mdx.h"
#include "dbase/paths.h"

namespace dbase {

namespace {

constexpr int kProductionFlag = 28;
constexpr int kBusyFlag = 14;  // dBASE's "incomplete transaction" byte: set while rows and index disagree
// Amount a sequential scan reads at a time, rounded down to whole rows: 655 rows when a row has
// 100 bytes.
constexpr size_t kChunkBytes = 1 << 16;

// The directory is cut off before the dot is searched, so a dot in a directory name does no harm:
// a/b.c/KUNDEN gives KUNDEN.
std::string baseName(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const size_t dot = name.find_last_of('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

[[noreturn]] void badTable(const std::string& path, const std::string& what) {
  throw Error(ErrorCode::BadTable, "Die Datei " + path + " ist keine lesbare dBASE-Tabelle: " + what);
}

// Only the character comparison is told a length. For numbers and dates keyLength is ignored, so
// both strings must be complete keys from the matching encoder.
int compareKeyBytes(KeyType type, int keyLength, const std::string& a, const std::string& b) {
  const auto* x = reinterpret_cast<const uint8_t*>(a.data());
  const auto* y = reinterpret_cast<const uint8_t*>(b.data());
  switch (type) {
    case KeyType::Numeric:
      return compareNumericKeys(x, y);
    case KeyType::Date:
      return compareDateKeys(x, y);
    default:
      return compareCharacterKeys(x, y, keyLength);
  }
}

// Holds the writer lock of a shared table for one change.
class WriterGuard {
 public:
  // An inactive guard touches no lock: in exclusive mode the table lock taken at open already
  // keeps other writers out.
  WriterGuard(int fd, bool active) : fd_(fd), active_(active) {
    if (active_) lockWriter(fd_);
  }
  ~WriterGuard() {
    if (active_) unlockWriter(fd_);
  }
  // A copy would unlock in its own destructor and end the lock while the first guard still relies
  // on it.
  WriterGuard(const WriterGuard&) = delete;
  WriterGuard& operator=(const WriterGuard&) = delete;

 private:
  int fd_;
  bool active_;
};

}  // namespace

// The cast to unsigned lets bytes from 0x80 up pass; as signed characters they would be negative
// and fail the comparison.
bool isTagName(std::string_view name) {
  if (name.empty() || name.size() > 10) return false;
  return std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) > 0x20; });
}

Table::~Table() { closeFile(fd_); }

// Only the exact extension .DBF asks for .MDX; .dbf, .Dbf or no extension ask for .mdx. The wanted
// name is then looked up in the directory without regard to case.
std::string Table::indexPathFor(const std::string& dbfPath) {
  const size_t slash = dbfPath.find_last_of('/');
  const std::string dir = slash == std::string::npos ? "." : dbfPath.substr(0, slash);
  const std::string name = slash == std::string::npos ? dbfPath : dbfPath.substr(slash + 1);
  const size_t dot = name.find_last_of('.');
  const std::string stem = dot == std::string::npos ? name : name.substr(0, dot);
  const bool upperExt = dot != std::string::npos && name.substr(dot) == ".DBF";
  const std::string wanted = stem + (upperExt ? ".MDX" : ".mdx");
  const std::string resolved = resolveCaseInsensitive(dir, wanted);
  // A path without a directory was looked up in "."; the added ./ is taken off again so that the
  // result is written like the input.
  if (slash == std::string::npos && resolved.rfind("./", 0) == 0) return resolved.substr(2);
  return resolved;
}

// The whole file is put together in memory and the temporary file is opened only after the last
// check, so a rejected field list leaves nothing on disk. Row count and index flag stay zero from
// the initial fill.
void Table::create(const std::string& path, const FieldList& fields, uint8_t languageDriver) {
  if (fields.empty() || fields.size() > 255) throw Error(ErrorCode::BadArgument, "Falsche Feldliste");
  const std::string target = resolvePath(path);
  if (fileExists(target)) throw Error(ErrorCode::BadArgument, "Die Tabelle " + target + " gibt es schon.");
  const size_t headerLength = 32 + 32 * fields.size() + 1;
  // The extra byte holds the end mark of a table without rows: two fields give a header of 32 + 64
  // + 1 = 97 bytes and a file of 98.
  std::vector<uint8_t> bytes(headerLength + 1, 0);
  bytes[0] = 0x03;
  putToday(&bytes[1]);
  // Low byte first: a header length of 300 is stored as 0x2C, 0x01.
  bytes[8] = static_cast<uint8_t>(headerLength);
  bytes[9] = static_cast<uint8_t>(headerLength >> 8);
  // Starts at 1 for the deletion flag in front of the fields.
  size_t recordLength = 1;
  for (size_t i = 0; i < fields.size(); ++i) {
    const FieldDef& f = fields[i];
    uint8_t* d = &bytes[32 + 32 * i];
    if (f.name.empty() || f.name.size() > 10)
      throw Error(ErrorCode::BadArgument, "Falscher Feldname " + f.name);
    for (size_t c = 0; c < f.name.size(); ++c) {
      char ch = f.name[c];
      if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 32);
      d[c] = static_cast<uint8_t>(ch);
    }
    d[11] = static_cast<uint8_t>(f.type);
    int length = f.length, decimals = f.decimals;
    // Dates and logical values have a fixed width, so whatever the caller gave for them is
    // overridden and not rejected.
    if (f.type == FieldType::Date) length = 8, decimals = 0;
    if (f.type == FieldType::Logical) length = 1, decimals = 0;
    if (f.type == FieldType::Character) decimals = 0;
    // A number needs at least one place that is not a decimal: length 5 with 4 decimals passes,
    // with 5 it fails. New number fields may have 20 places, while readHeader accepts up to 32 in
    // existing files.
    if (length < 1 || length > 254 ||
        ((f.type == FieldType::Numeric || f.type == FieldType::Float) && (length > 20 || decimals >= length)))
      throw Error(ErrorCode::BadArgument, "Falsche Feldlänge bei " + f.name);
    d[16] = static_cast<uint8_t>(length);
    d[17] = static_cast<uint8_t>(decimals);
    recordLength += static_cast<size_t>(length);
  }
  if (recordLength > 4000) throw Error(ErrorCode::BadArgument, "Der Satz ist zu lang");
  bytes[10] = static_cast<uint8_t>(recordLength);
  bytes[11] = static_cast<uint8_t>(recordLength >> 8);
  bytes[29] = languageDriver;
  bytes[headerLength - 1] = 0x0D;
  bytes[headerLength] = 0x1A;
  AtomicFile out(target);
  writeExact(out.fd(), bytes.data(), bytes.size(), 0, out.tempPath());
  out.commit();
}

std::shared_ptr<Table> Table::open(const std::string& path, OpenMode mode) {
  return openTable(path, mode, true);
}

std::shared_ptr<Table> Table::openWithoutIndex(const std::string& path, OpenMode mode) {
  return openTable(path, mode, false);
}

// Once the file is open, a throw from any later step destroys the half-made Table, whose
// destructor closes the descriptor.
std::shared_ptr<Table> Table::openTable(const std::string& path, OpenMode mode, bool withIndex) {
  std::shared_ptr<Table> t(new Table);
  t->path_ = resolvePath(path);
  t->mode_ = mode;
  t->fd_ = openFile(t->path_, mode != OpenMode::ReadOnly);
  // Read-only access takes no table lock. The other modes lock before the header is read, so that
  // the row count is not taken while an exclusive holder is still changing the table.
  if (mode != OpenMode::ReadOnly &&
      !tryLockTable(t->fd_, mode == OpenMode::Exclusive ? LockKind::Exclusive : LockKind::Shared))
    throw Error(ErrorCode::Locked,
                "Die Tabelle " + t->path_ + " wird gerade von einem anderen Programm benutzt.");
  t->readHeader();
  if (t->productionFlag_ && withIndex) t->openIndex();
  return t;
}

// Throws unless field list, record length, row count and file size agree, because the offset
// arithmetic of the other methods relies on them without checking again. Runs at open and once
// more after the file has been replaced.
void Table::readHeader() {
  const uint64_t size = fileSize(fd_);
  uint8_t h[32];
  if (size < 32 || readSome(fd_, h, 32, 0) != 32) badTable(path_, "der Kopf ist unvollständig");
  version_ = h[0];
  // Only the low three bits must be 3, the higher ones may vary: 0x03 and 0x8B both pass.
  if ((version_ & 0x07) != 0x03) badTable(path_, "unbekannte Version");
  // The year is stored as its distance from 1900, so 124 means 2024.
  lastUpdate_ = Date{1900 + h[1], h[2], h[3]};
  recordCount_ = get32(h + 4);
  headerLength_ = h[8] | h[9] << 8;
  recordLength_ = h[10] | h[11] << 8;
  productionFlag_ = h[kProductionFlag] != 0;
  languageDriver_ = h[29];
  // The smallest header has 65 bytes: the fixed 32, one field descriptor and the terminator.
  if (headerLength_ < 32 + 32 + 1 || static_cast<uint64_t>(headerLength_) > size)
    badTable(path_, "falsche Kopflänge");
  std::vector<uint8_t> desc(static_cast<size_t>(headerLength_) - 32);
  readExact(fd_, desc.data(), desc.size(), 32, path_);
  auto fields = std::make_shared<FieldList>();
  size_t pos = 0;
  int offset = 0;
  bool terminated = false;
  while (pos < desc.size()) {
    // Tested before the 32-byte bound, since the terminator is a single byte and may be the last
    // one of the header. Header bytes behind it are ignored.
    if (desc[pos] == 0x0D) {
      terminated = true;
      break;
    }
    if (pos + 32 > desc.size()) break;
    const uint8_t* d = &desc[pos];
    FieldDef f;
    size_t n = 0;
    while (n < 11 && d[n] != 0) ++n;
    f.name.assign(reinterpret_cast<const char*>(d), n);
    // n reaches 11 when no zero byte ends the name within its 11 bytes, which leaves 10 characters
    // as the longest name.
    if (f.name.empty() || n > 10) badTable(path_, "Feldname fehlt oder ist zu lang");
    for (char c : f.name)
      if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E)
        badTable(path_, "unlesbarer Feldname");
    f.type = static_cast<FieldType>(d[11]);
    f.length = d[16];
    f.decimals = d[17];
    switch (f.type) {
      case FieldType::Character:
        f.decimals = 0;
        break;
      case FieldType::Numeric:
      case FieldType::Float:
        if (f.length > 32 || f.decimals >= f.length) badTable(path_, "falsche Zahlenfeldlänge bei " + f.name);
        break;
      case FieldType::Date:
        if (f.length != 8) badTable(path_, "falsche Datumsfeldlänge bei " + f.name);
        break;
      case FieldType::Logical:
        if (f.length != 1) badTable(path_, "falsche Länge bei " + f.name);
        break;
      default:
        badTable(path_, "Feldtyp wird nicht unterstützt bei " + f.name);
    }
    // Only a character field can still have length 0 here; a number field of length 0 has already
    // failed because its decimals are not below its length.
    if (f.length < 1) badTable(path_, "Feldlänge 0 bei " + f.name);
    // Fields are found by name: a second field of one name could not be reached.
    for (const FieldDef& earlier : *fields)
      if (equalsIgnoreCase(earlier.name, f.name))
        badTable(path_, "der Feldname " + f.name + " steht doppelt");
    f.offset = offset;
    offset += f.length;
    fields->push_back(std::move(f));
    pos += 32;
  }
  if (!terminated) badTable(path_, "die Feldliste hat keinen Abschluss");
  if (fields->empty()) badTable(path_, "keine Felder");
  // Offsets start behind the deletion flag: fields of 10 and 8 bytes add up to 18 and need a
  // record length of 19.
  if (offset + 1 != recordLength_) badTable(path_, "die Satzlänge passt nicht zu den Feldern");
  // Rows may end exactly at the end of the file, so a missing end mark does not stop a table from
  // opening.
  if (rowsEnd() > size) badTable(path_, "die Satzanzahl ist größer als die Datei");
  fields_ = std::move(fields);
  // A new generation makes the cached chunk stale. Whatever changes rows, row count or layout has
  // to raise it, or read would go on serving old bytes.
  ++generation_;
}

void Table::openIndex() {
  // Checked before the index is opened, since keys and rows may disagree after an interrupted
  // change. openWithoutIndex does not come through here, which is how a rebuild gets at such a
  // table.
  if (headerByte(path_, kBusyFlag) != 0)
    throw Error(ErrorCode::IndexDamaged,
                "Eine Änderung an " + path_ + " wurde unterbrochen; der Index muss neu aufgebaut werden.");
  mdx_ = Mdx::open(indexPathFor(path_), baseName(path_), *fields_, recordCount_, mode_ != OpenMode::ReadOnly);
}

// Gives -1 for an unknown name. The first match is the only one, as readHeader refuses names that
// differ just in case.
int Table::fieldIndex(std::string_view name) const {
  for (size_t i = 0; i < fields_->size(); ++i)
    if (equalsIgnoreCase((*fields_)[i].name, name)) return static_cast<int>(i);
  return -1;
}

Record Table::blankRecord() const { return Record(fields_); }

// Expects recno between 1 and recordCount_; beyond that the unsigned count of remaining rows would
// be wrong. The callers see to it.
void Table::readChunk(uint32_t recno) const {
  // Reading on from the last chunk is a scan and reads ahead; a jump reads one row.
  const bool sequential = chunkGeneration_ == generation_ && recno == chunkFirst_ + chunkRows_;
  // With 1000 rows of 100 bytes, a scan after a change loads row 1 alone, then rows 2 to 656, then
  // the remaining 344.
  const uint32_t rows =
      sequential
          ? std::max<uint32_t>(1, static_cast<uint32_t>(kChunkBytes / static_cast<size_t>(recordLength_)))
          : 1;
  const uint32_t take = std::min(rows, recordCount_ - recno + 1);
  chunk_.resize(static_cast<size_t>(take) * static_cast<size_t>(recordLength_));
  readExact(fd_, chunk_.data(), chunk_.size(),
            static_cast<uint64_t>(headerLength_) + static_cast<uint64_t>(recno - 1) * recordLength_, path_);
  chunkFirst_ = recno;
  chunkRows_ = take;
  chunkGeneration_ = generation_;
}

// Deleted rows are returned like live ones; the caller has to look at the flag. Row numbers start
// at 1, so 0 throws as well.
Record Table::read(uint32_t recno) const {
  if (recno < 1 || recno > recordCount_)
    throw Error(ErrorCode::NoCurrentRecord, "Satz " + std::to_string(recno) + " gibt es nicht.");
  if (chunkGeneration_ != generation_ || recno < chunkFirst_ || recno >= chunkFirst_ + chunkRows_)
    readChunk(recno);
  Record r(fields_);
  std::memcpy(r.bytes().data(), chunk_.data() + static_cast<size_t>(recno - chunkFirst_) * recordLength_,
              static_cast<size_t>(recordLength_));
  return r;
}

// Looks at the flag bytes in the cached chunk without building a Record for each row. A row counts
// as live unless its flag is '*', even when the flag is one that rowProblems reports.
uint32_t Table::liveCount() const {
  uint32_t live = 0;
  for (uint32_t r = 1; r <= recordCount_; ++r) {
    if (chunkGeneration_ != generation_ || r < chunkFirst_ || r >= chunkFirst_ + chunkRows_) readChunk(r);
    if (chunk_[static_cast<size_t>(r - chunkFirst_) * recordLength_] != '*') ++live;
  }
  return live;
}

void Table::requireWritable() const {
  if (mode_ == OpenMode::ReadOnly)
    throw Error(ErrorCode::BadArgument, "Die Tabelle " + path_ + " ist nur zum Lesen geöffnet.");
}

void Table::requireExclusive(const char* what) const {
  if (mode_ != OpenMode::Exclusive)
    throw Error(ErrorCode::BadArgument, std::string(what) + " braucht die Tabelle exklusiv: " + path_);
}

// Written straight to the file, so that the mark precedes the row and key writes it covers.
void Table::setBusy(bool busy) {
  const uint8_t b = busy ? 1 : 0;
  writeExact(fd_, &b, 1, kBusyFlag, path_);
}

// Seven bytes from offset 1 on: three for the date and four for the row count. The version byte in
// front of them stays as it is.
void Table::writeHeaderCountAndDate() {
  uint8_t b[7];
  putToday(b);
  put32(b + 3, recordCount_);
  writeExact(fd_, b, sizeof b, 1, path_);
}

// Takes over the rows and index entries other writers have added. append and update call it with
// the writer lock held, otherwise the count could be outdated again before it is used.
void Table::refresh() {
  uint8_t h[8];
  readExact(fd_, h, sizeof h, 0, path_);
  recordCount_ = get32(h + 4);
  if (mdx_) {
    mdx_->refresh();
    mdx_->setRecordCount(recordCount_);
  }
  ++generation_;
}

// Encodes a field in the same way as rebuildIndex, so that erase finds the entries made there.
// Text that is no date is keyed through dateKey(nullptr), which gives such a row an entry too.
std::string Table::keyFor(int tag, const Record& record) const {
  const Mdx::Tag& t = mdx_->tags().at(static_cast<size_t>(tag));
  const std::string raw = record.raw(t.field);
  switch (t.type) {
    case KeyType::Numeric:
      return numericKeyFromText(raw);
    case KeyType::Date: {
      const auto d = Date::fromDbf(raw);
      return dateKey(d ? &*d : nullptr);
    }
    default:
      return characterKey(raw, t.keyLength);
  }
}

// Encodes a search value for a tag and throws when its type does not fit; only a numeric tag
// accepts two kinds, a number or its text. Without padText a short text is filled with zero bytes:
// AB at key length 4 becomes AB and two zeros. Longer text is cut to the key length.
std::string Table::encodeKey(int tag, const KeyValue& value, bool padText) const {
  const Mdx::Tag& t = mdx_->tags().at(static_cast<size_t>(tag));
  switch (t.type) {
    case KeyType::Numeric:
      if (auto* d = std::get_if<double>(&value)) return numericKeyFromDouble(*d);
      if (auto* s = std::get_if<std::string>(&value)) return numericKeyFromText(*s);
      throw Error(ErrorCode::BadArgument, "Für den Index " + t.name + " wird eine Zahl erwartet.");
    case KeyType::Date:
      if (auto* d = std::get_if<Date>(&value)) return dateKey(d);
      throw Error(ErrorCode::BadArgument, "Für den Index " + t.name + " wird ein Datum erwartet.");
    default:
      if (auto* s = std::get_if<std::string>(&value)) {
        if (padText) return characterKey(*s, t.keyLength);
        std::string k = s->substr(0, static_cast<size_t>(t.keyLength));
        k.resize(static_cast<size_t>(t.keyLength), '\0');
        return k;
      }
      throw Error(ErrorCode::BadArgument, "Für den Index " + t.name + " wird ein Text erwartet.");
  }
}

// The order is row, header count, keys. Up to the new count the table still has its old number of
// rows; from there to the last key the busy byte covers the gap between rows and index.
uint32_t Table::append(const Record& record) {
  requireWritable();
  if (record.bytes().size() != static_cast<size_t>(recordLength_))
    throw Error(ErrorCode::BadArgument, "Der Satz passt nicht zur Tabelle " + path_);
  // The lock has to come before refresh: two writers working from the same count would both write
  // the same row number.
  WriterGuard guard(fd_, mode_ == OpenMode::Shared);
  if (mode_ == OpenMode::Shared) refresh();
  if (mdx_) setBusy(true);
  std::string bytes = record.bytes();
  // Leaves only the two flags that rowProblems accepts.
  if (bytes[0] != '*') bytes[0] = ' ';
  bytes.push_back(0x1A);
  // The new row overwrites the end mark, so the mark and whatever followed it are written again
  // behind the row. With rows ending at 1000 and 50-byte records, the row fills 1000 to 1049 and
  // the mark moves to 1050.
  bytes += bytesAfterEndMark();
  const uint32_t recno = recordCount_ + 1;
  writeExact(fd_, bytes.data(), bytes.size(), rowsEnd(), path_);
  recordCount_ = recno;
  writeHeaderCountAndDate();
  ++generation_;
  if (mdx_) {
    mdx_->setRecordCount(recordCount_);
    for (size_t t = 0; t < mdx_->tags().size(); ++t)
      mdx_->insert(static_cast<int>(t), keyFor(static_cast<int>(t), record), recno);
    // Not reached when an insert throws: the byte then stays set and the next open with index asks
    // for a rebuild.
    setBusy(false);
  }
  return recno;
}

// Works out the key of each tag before and after the change and touches only the tags where the
// two differ. When no key changes, neither the index nor the busy byte is written.
void Table::update(uint32_t recno, const Record& record) {
  requireWritable();
  if (record.bytes().size() != static_cast<size_t>(recordLength_))
    throw Error(ErrorCode::BadArgument, "Der Satz passt nicht zur Tabelle " + path_);
  WriterGuard guard(fd_, mode_ == OpenMode::Shared);
  if (mode_ == OpenMode::Shared) refresh();
  // Read after refresh, so that rows added by others are in range. This also rejects a bad recno
  // before anything is written.
  const Record old = read(recno);
  std::vector<std::pair<std::string, std::string>> changed;
  if (mdx_)
    for (size_t t = 0; t < mdx_->tags().size(); ++t)
      changed.emplace_back(keyFor(static_cast<int>(t), old), keyFor(static_cast<int>(t), record));
  const bool keysChange =
      std::any_of(changed.begin(), changed.end(), [](const auto& p) { return p.first != p.second; });
  if (keysChange) setBusy(true);
  std::string bytes = record.bytes();
  // The flag on disk wins over the one in record; deleting and recalling go through setDeleted.
  bytes[0] = old.bytes()[0];
  writeExact(fd_, bytes.data(), bytes.size(),
             static_cast<uint64_t>(headerLength_) + static_cast<uint64_t>(recno - 1) * recordLength_, path_);
  ++generation_;
  if (keysChange) {
    for (size_t t = 0; t < changed.size(); ++t) {
      if (changed[t].first == changed[t].second) continue;
      // The entry is found by its old key, which is why the keys were computed before the row was
      // overwritten.
      mdx_->erase(static_cast<int>(t), changed[t].first, recno);
      mdx_->insert(static_cast<int>(t), changed[t].second, recno);
    }
    setBusy(false);
  }
}

// Writes the flag byte alone. A deleted row keeps its index entries, and check counts on that when
// it compares entries with rows.
void Table::setDeleted(uint32_t recno, bool deleted) {
  requireWritable();
  if (recno < 1 || recno > recordCount_)
    throw Error(ErrorCode::NoCurrentRecord, "Satz " + std::to_string(recno) + " gibt es nicht.");
  const char flag = deleted ? '*' : ' ';
  writeExact(fd_, &flag, 1,
             static_cast<uint64_t>(headerLength_) + static_cast<uint64_t>(recno - 1) * recordLength_, path_);
  ++generation_;
}

std::vector<TagInfo> Table::tags() const {
  std::vector<TagInfo> out;
  if (!mdx_) return out;
  for (const auto& t : mdx_->tags())
    out.push_back(TagInfo{t.name, t.expression, t.type, t.keyLength, t.descending, t.unique});
  return out;
}

std::optional<int> Table::findTag(std::string_view nameOrField) const {
  if (!mdx_) return std::nullopt;
  const auto& tags = mdx_->tags();
  // Names are searched through before fields, so a tag named ORT is found even when an earlier tag
  // with another name lies on the field ORT.
  for (size_t i = 0; i < tags.size(); ++i)
    if (equalsIgnoreCase(tags[i].name, nameOrField)) return static_cast<int>(i);
  for (size_t i = 0; i < tags.size(); ++i)
    if (equalsIgnoreCase(tags[i].expression, nameOrField)) return static_cast<int>(i);
  return std::nullopt;
}

int Table::requireTag(std::string_view nameOrField) const {
  const auto t = findTag(nameOrField);
  if (!t)
    throw Error(ErrorCode::TagNotFound,
                "Die Tabelle " + path_ + " hat keinen Index " + std::string(nameOrField) + ".");
  return *t;
}

void Table::addTag(const std::string& name, const std::string& field) { addTags({{name, field}}); }

// Builds the complete index anew from the present tags plus the given ones. A name that exists
// keeps its place and gets the new field, a new name goes to the end, and of two equal names in
// the list the later one wins.
void Table::addTags(const std::vector<std::pair<std::string, std::string>>& nameAndField) {
  requireExclusive("Das Anlegen eines Index");
  std::vector<std::pair<std::string, std::string>> all;
  if (mdx_)
    for (const auto& t : mdx_->tags()) all.emplace_back(t.name, t.expression);
  for (const auto& wanted : nameAndField) {
    auto same = std::find_if(all.begin(), all.end(),
                             [&](const auto& p) { return equalsIgnoreCase(p.first, wanted.first); });
    if (same != all.end())
      same->second = wanted.second;
    else
      all.push_back(wanted);
  }
  replaceIndex(all);
}

// All checks come before rebuildIndex, the first step that writes, so a refusal leaves table and
// index as they were. An empty list is allowed and removes the index.
void Table::replaceIndex(const TagList& tags) {
  requireExclusive("Der Aufbau eines Index");
  if (tags.size() > 47) throw Error(ErrorCode::BadArgument, "Zu viele Indizes für eine Tabelle");
  for (size_t i = 0; i < tags.size(); ++i) {
    const auto& [name, field] = tags[i];
    if (!isTagName(name)) throw Error(ErrorCode::BadArgument, "Falscher Indexname \"" + name + "\"");
    if (fieldIndex(field) < 0) throw Error(ErrorCode::BadArgument, "Unbekanntes Feld: " + field);
    for (size_t j = 0; j < i; ++j)
      if (equalsIgnoreCase(tags[j].first, name))
        throw Error(ErrorCode::BadArgument, "Der Indexname " + name + " steht doppelt.");
  }
  requireSoundRows();
  rebuildIndex(tags);
}

// Expects exclusive mode and tags whose fields exist, since the result of fieldIndex is used as a
// subscript unchecked. The header flags are changed only after the index file is in place or gone.
void Table::rebuildIndex(const std::vector<std::pair<std::string, std::string>>& tags) {
  // Without the end mark after the counted rows an append was cut short (or the mark is missing):
  // the rows the header counts are the table. Bytes behind a mark in its place stay.
  const uint64_t end = rowsEnd();
  char mark = 0;
  if (fileSize(fd_) > end) readSome(fd_, &mark, 1, end);
  // With a 97-byte header and three rows of 19 bytes the mark belongs at 154; if it is not there,
  // it is written and the file cut to 155 bytes.
  if (mark != 0x1A) {
    mark = 0x1A;
    writeExact(fd_, &mark, 1, end, path_);
    truncateFile(fd_, end + 1, path_);
  }
  // Lets go of the old index before its file is removed or replaced.
  mdx_.reset();
  const std::string mdxPath = indexPathFor(path_);
  // No tags means a table without an index: with the production flag cleared, the next open does
  // not look for one.
  if (tags.empty()) {
    removeFile(mdxPath);
    setHeaderByte(path_, kProductionFlag, 0);
    setBusy(false);
    productionFlag_ = false;
    ++generation_;
    return;
  }
  std::vector<Mdx::TagSpec> specs;
  std::vector<std::vector<Mdx::Entry>> entries(tags.size());
  for (const auto& [name, field] : tags) specs.push_back({name, fieldIndex(field)});
  ++generation_;
  // The keys of all tags are collected in one pass over the rows and stay in memory until the
  // build, so memory use grows with rows times tags.
  for (uint32_t r = 1; r <= recordCount_; ++r) {
    const Record rec = read(r);
    for (size_t t = 0; t < specs.size(); ++t) {
      const FieldDef& f = (*fields_)[static_cast<size_t>(specs[t].field)];
      const std::string raw = rec.raw(specs[t].field);
      std::string key;
      if (f.type == FieldType::Numeric || f.type == FieldType::Float) {
        key = numericKeyFromText(raw);
      } else if (f.type == FieldType::Date) {
        const auto d = Date::fromDbf(raw);
        key = dateKey(d ? &*d : nullptr);
      } else {
        // Logical fields come here too and are keyed as text of one character.
        key = characterKey(raw, f.length);
      }
      entries[t].push_back({std::move(key), r});
    }
  }
  for (size_t t = 0; t < specs.size(); ++t) {
    const FieldDef& f = (*fields_)[static_cast<size_t>(specs[t].field)];
    const KeyType type = (f.type == FieldType::Numeric || f.type == FieldType::Float) ? KeyType::Numeric
                         : f.type == FieldType::Date                                  ? KeyType::Date
                                                                                      : KeyType::Character;
    // Equal keys are ordered by row number: rows 7 and 3 with the same key come out as 3, 7.
    std::stable_sort(entries[t].begin(), entries[t].end(), [&](const Mdx::Entry& a, const Mdx::Entry& b) {
      const int c = compareKeyBytes(type, f.length, a.key, b.key);
      return c != 0 ? c < 0 : a.recno < b.recno;
    });
  }
  Mdx::build(mdxPath, baseName(path_), *fields_, specs, std::move(entries));
  // Byte 31 of a field descriptor marks a field that has a production tag of its own.
  for (size_t i = 0; i < fields_->size(); ++i) {
    const bool tagged = std::any_of(specs.begin(), specs.end(),
                                    [&](const auto& s) { return s.field == static_cast<int>(i); });
    const uint8_t flag = tagged ? 1 : 0;
    // For the first field this is byte 63 of the file, for the second byte 95.
    writeExact(fd_, &flag, 1, 32 + 32 * i + 31, path_);
  }
  // The production flag announces an index that is already complete. The busy byte goes last, so
  // if replaceRows set it, a break before this point still leads to a rebuild.
  setHeaderByte(path_, kProductionFlag, 1);
  setBusy(false);
  productionFlag_ = true;
  mdx_ = Mdx::open(mdxPath, baseName(path_), *fields_, recordCount_, true);
}

// After the commit the path names a new file while fd_ still refers to the replaced one. The new
// descriptor is locked before the old one is closed; if the lock fails, fd_ stays unchanged and
// the call throws.
void Table::reopenAfterReplace() {
  const int fd = openFile(path_, true);
  if (!tryLockTable(fd, LockKind::Exclusive)) {
    closeFile(fd);
    throw Error(ErrorCode::Locked,
                "Die Tabelle " + path_ + " wird gerade von einem anderen Programm benutzt.");
  }
  closeFile(fd_);
  fd_ = fd;
  readHeader();
}

void Table::pack() {
  requireExclusive("Das Packen");
  // Flags are checked first because each row is either dropped or carried over on the strength of
  // its flag. Emptying the table carries no row over and needs no such check.
  requireSoundRows();
  replaceRows(true);
}

void Table::zap() {
  requireExclusive("Das Leeren");
  replaceRows(false);
}

// Writes the rows and the end mark but leaves the header to the caller, as the count is known only
// at the end. Rows close up: if row 2 of 4 is deleted, the old row 3 becomes row 2, so an index by
// row number no longer fits. With keep false only the end mark is written.
uint32_t Table::writeLiveRows(int fd, const std::string& tempPath, bool keep) const {
  uint32_t live = 0;
  uint64_t at = static_cast<uint64_t>(headerLength_);
  for (uint32_t r = 1; keep && r <= recordCount_; ++r) {
    const Record rec = read(r);
    if (rec.deleted()) continue;
    writeExact(fd, rec.bytes().data(), rec.bytes().size(), at, tempPath);
    at += static_cast<uint64_t>(recordLength_);
    ++live;
  }
  const char eof = 0x1A;
  writeExact(fd, &eof, 1, at, tempPath);
  return live;
}

// Writes a complete new file beside the old one, swaps it in, reopens it and rebuilds the index.
// Tags, header and trailing bytes have to be fetched first, while the old file and index are still
// open.
void Table::replaceRows(bool keepLive) {
  std::vector<std::pair<std::string, std::string>> tagList;
  if (mdx_)
    for (const auto& t : mdx_->tags()) tagList.emplace_back(t.name, t.expression);
  std::string header(static_cast<size_t>(headerLength_), '\0');
  readExact(fd_, header.data(), header.size(), 0, path_);
  const std::string tail = bytesAfterEndMark();
  {
    AtomicFile out(path_);
    const uint32_t live = writeLiveRows(out.fd(), out.tempPath(), keepLive);
    // The + 1 steps over the end mark that writeLiveRows has just written.
    writeExact(out.fd(), tail.data(), tail.size(),
               static_cast<uint64_t>(headerLength_) + static_cast<uint64_t>(live) * recordLength_ + 1,
               out.tempPath());
    auto* h = reinterpret_cast<uint8_t*>(header.data());
    putToday(h + 1);
    put32(h + 4, live);
    h[kBusyFlag] = tagList.empty() ? 0 : 1;  // the old index no longer matches until rebuilt
    writeExact(out.fd(), header.data(), header.size(), 0, out.tempPath());
    out.commit();
  }
  // Index and descriptor both belong to the replaced file; rebuildIndex must work on the new one,
  // with the row count readHeader takes from it.
  mdx_.reset();
  reopenAfterReplace();
  rebuildIndex(tagList);
}

// Where the end mark belongs. The casts make the product 64 bits wide: 3,000,000 rows of 2,000
// bytes end beyond 6,000,000,000.
uint64_t Table::rowsEnd() const {
  return static_cast<uint64_t>(headerLength_) + static_cast<uint64_t>(recordCount_) * recordLength_;
}

// Gives nothing unless a mark stands right behind the counted rows, so the bytes of uncounted rows
// are not carried along as a tail. With rows ending at 154 and a file of 160 bytes, the tail is 5
// bytes long.
std::string Table::bytesAfterEndMark() const {
  const uint64_t end = rowsEnd();
  const uint64_t size = fileSize(fd_);
  char mark = 0;
  if (size <= end + 1 || readSome(fd_, &mark, 1, end) != 1 || mark != 0x1A) return {};
  std::string tail(static_cast<size_t>(size - end - 1), '\0');
  readExact(fd_, tail.data(), tail.size(), end + 1, path_);
  return tail;
}

std::vector<std::string> Table::endProblems() const {
  // Bytes after the end mark are left by some writers and ignored by readers; bytes where the
  // mark belongs are rows the header does not count.
  const uint64_t end = rowsEnd();
  char mark = 0;
  // A file that stops exactly at the last row is accepted without a mark.
  if (fileSize(fd_) > end && (readSome(fd_, &mark, 1, end) != 1 || mark != 0x1A))
    return {"Nach dem letzten Satz fehlt die Endemarke 0x1A, die Datei geht aber weiter."};
  return {};
}

std::vector<std::string> Table::rowProblems() const {
  std::vector<std::string> problems;
  for (uint32_t r = 1; r <= recordCount_; ++r) {
    const char flag = read(r).bytes()[0];
    if (flag != ' ' && flag != '*')
      problems.push_back("Satz " + std::to_string(r) + " hat eine falsche Löschmarke.");
  }
  return problems;
}

// A row that is neither live nor deleted cannot be carried into a rebuilt table or index without
// guessing which it is: the work is refused before any byte changes.
void Table::requireSoundRows() const {
  const auto problems = rowProblems();
  if (problems.empty()) return;
  std::string message = "Die Tabelle " + path_ + " bleibt unverändert: " + problems.front();
  // Quotes the first problem and counts the others: three bad rows give the first message and "2
  // weitere".
  if (problems.size() > 1) message += " (und " + std::to_string(problems.size() - 1) + " weitere Sätze)";
  throw Error(ErrorCode::BadTable, message);
}

// Collects problems instead of stopping at the first. Without an open index only the end mark and
// the row flags are looked at.
std::vector<std::string> Table::check() const {
  std::vector<std::string> problems = endProblems();
  for (auto& p : rowProblems()) problems.push_back(std::move(p));
  if (!mdx_) return problems;
  for (size_t t = 0; t < mdx_->tags().size(); ++t) {
    const Mdx::Tag& tag = mdx_->tags()[t];
    // One element more than there are rows, so that row numbers starting at 1 serve as subscripts.
    std::vector<char> seen(recordCount_ + 1, 0);
    std::optional<Mdx::Entry> previous;
    size_t count = 0;
    bool ordered = true, keysRight = true, duplicate = false;
    try {
      mdx_->walk(static_cast<int>(t), [&](const Mdx::Entry& e) {
        // Each entry must be greater than the one before; the same key with the same row number
        // counts as disorder too.
        if (previous && mdx_->compareEntries(tag, previous->key, previous->recno, e.key, e.recno) >= 0)
          ordered = false;
        if (seen[e.recno]) duplicate = true;
        seen[e.recno] = 1;
        // The key is computed again from the row itself, which reveals entries left behind by a
        // change that never reached the index.
        if (mdx_->compareKeys(tag, keyFor(static_cast<int>(t), read(e.recno)), e.key) != 0) keysRight = false;
        previous = e;
        ++count;
        return true;
      });
    } catch (const Error& e) {
      // A broken walk leaves count and flags half filled, so the tests below are skipped for this
      // tag and the next tag is taken up.
      problems.push_back("Index " + tag.name + ": " + e.what());
      continue;
    }
    if (!ordered) problems.push_back("Index " + tag.name + ": die Schlüssel stehen nicht in Ordnung.");
    if (!keysRight) problems.push_back("Index " + tag.name + ": Schlüssel passen nicht zu den Sätzen.");
    if (duplicate) problems.push_back("Index " + tag.name + ": Sätze stehen doppelt im Index.");
    // A unique tag may list fewer entries than there are rows, so only the others must match the
    // count. Deleted rows are included.
    if (!tag.unique && count != recordCount_)
      problems.push_back("Index " + tag.name + ": " + std::to_string(count) + " Einträge für " +
                         std::to_string(recordCount_) + " Sätze.");
  }
  return problems;
}

// Opens the source with its index, so a set busy byte or an index that does not open stops the
// copy; copyWithoutIndex gets past both. Neither of them copies the index.
void Table::copy(const std::string& src, const std::string& dst) {
  copyRows(*Table::open(src, OpenMode::ReadOnly), dst);
}

void Table::copyWithoutIndex(const std::string& src, const std::string& dst) {
  copyRows(*Table::openWithoutIndex(src, OpenMode::ReadOnly), dst);
}

// The copy holds only the rows not deleted, numbered anew, and no bytes from behind the source's
// end mark. An existing target is replaced unless another program holds a lock on it.
void Table::copyRows(const Table& source, const std::string& dst) {
  const std::string target = resolvePath(dst);
  if (fileExists(target)) {
    const int fd = openFile(target, true);
    const bool free = tryLockTable(fd, LockKind::Exclusive);
    closeFile(fd);
    if (!free)
      throw Error(ErrorCode::Locked,
                  "Die Tabelle " + target + " wird gerade von einem anderen Programm benutzt.");
  }
  std::string header(static_cast<size_t>(source.headerLength_), '\0');
  readExact(source.fd_, header.data(), header.size(), 0, source.path_);
  auto* h = reinterpret_cast<uint8_t*>(header.data());
  // The header is taken over whole, language driver and field descriptors included, so each mark
  // that speaks of an index has to be cleared: the production flag, the busy byte and byte 31 of
  // each descriptor.
  h[kProductionFlag] = 0;
  h[kBusyFlag] = 0;
  putToday(h + 1);
  for (size_t i = 0; i < source.fields_->size(); ++i) h[32 + 32 * i + 31] = 0;
  {
    AtomicFile out(target);
    const uint32_t live = source.writeLiveRows(out.fd(), out.tempPath(), true);
    put32(h + 4, live);
    writeExact(out.fd(), header.data(), header.size(), 0, out.tempPath());
    out.commit();
  }
  // An index left by a former table of this name would describe other rows.
  const std::string mdx = indexPathFor(target);
  if (fileExists(mdx)) removeFile(mdx);
}

void Table::remove(const std::string& path) {
  const std::string target = resolvePath(path);
  const int fd = openFile(target, true);
  const bool free = tryLockTable(fd, LockKind::Exclusive);
  closeFile(fd);
  if (!free)
    throw Error(ErrorCode::Locked,
                "Die Tabelle " + target + " wird gerade von einem anderen Programm benutzt.");
  const std::string mdx = indexPathFor(target);
  // The table goes first: if it cannot be removed, the call throws and the index is still there
  // beside it.
  if (!removeFile(target)) throw Error(ErrorCode::Io, "Die Datei " + target + " kann nicht gelöscht werden.");
  if (fileExists(mdx)) removeFile(mdx);
}

// Works by path with a descriptor of its own, so no open Table is needed. The descriptor is closed
// before the result is judged, since badTable throws.
uint8_t Table::headerByte(const std::string& path, int offset) {
  const int fd = openFile(resolvePath(path), false);
  uint8_t b = 0;
  const size_t n = readSome(fd, &b, 1, static_cast<uint64_t>(offset));
  closeFile(fd);
  if (n != 1) badTable(path, "der Kopf ist unvollständig");
  return b;
}

void Table::setHeaderByte(const std::string& path, int offset, uint8_t value) {
  const std::string target = resolvePath(path);
  const int fd = openFile(target, true);
  try {
    // In a shorter file the write would lengthen it instead of changing a header byte.
    if (fileSize(fd) < 32) badTable(target, "der Kopf ist unvollständig");
    writeExact(fd, &value, 1, static_cast<uint64_t>(offset), target);
  } catch (...) {
    // The descriptor is a plain int that no destructor closes, so the error path has to do it
    // before passing the exception on.
    closeFile(fd);
    throw;
  }
  closeFile(fd);
}

}  // namespace dbase
