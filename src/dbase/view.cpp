/*
 * Moves a cursor over a table's rows, in stored order or along one index tag, passing over rows
 * marked deleted. A move picks a starting entry or record number and hands it to walkTag() or
 * walkPhysical(), which go on until load() accepts a live row. The range lies in lo_ and hi_; a
 * link to a master view uses the same two bounds, and syncLink() renews them before a move, search
 * or count. Changes to a row collect in buffer_ and reach the table in post().
 */
#include "dbase/view.h"

#include <cstring>
#include <limits>

namespace dbase {

namespace {
// Paired with a key in rangeEnd(), so that the backward seek starts behind duplicates of that key,
// whatever their record numbers.
constexpr uint32_t kAfterAll = std::numeric_limits<uint32_t>::max();
}

View::View(std::shared_ptr<Table> table) : table_(std::move(table)) {}

// An unknown name throws before anything changes, so the old order stays. Otherwise the range is
// dropped, as its bounds were made for the old tag, while recno_ is kept and the next step starts
// from the row's own key.
void View::setOrder(const std::string& tagOrField) {
  if (tagOrField.empty())
    tag_.reset();
  else
    tag_ = table_->requireTag(tagOrField);
  entryKey_.reset();  // a key of the old order means nothing in the new one
  lo_.reset();
  hi_.reset();
  linkSynced_ = false;
}

void View::setRangeKeys(std::optional<std::string> lo, std::optional<std::string> hi, bool text) {
  lo_ = std::move(lo);
  hi_ = std::move(hi);
  textBounds_ = text;
}

void View::setRange(const KeyValue& lo, const KeyValue& hi) {
  if (!tag_) throw Error(ErrorCode::BadArgument, "Ein Bereich braucht eine Indexreihenfolge.");
  const bool text = table_->index()->tags()[static_cast<size_t>(*tag_)].type == KeyType::Character;
  if (text) {
    const auto* l = std::get_if<std::string>(&lo);
    const auto* h = std::get_if<std::string>(&hi);
    if (!l || !h) throw Error(ErrorCode::BadArgument, "Der Bereich braucht Texte.");
    // Text bounds stay unencoded and at their given length, because afterStart() and beforeEnd()
    // compare them as prefixes.
    setRangeKeys(*l, *h, true);
  } else {
    setRangeKeys(table_->encodeKey(*tag_, lo, false), table_->encodeKey(*tag_, hi, false), false);
  }
  first();
}

void View::clearRange() {
  setRangeKeys(std::nullopt, std::nullopt, false);
  first();
}

// Only a plain pointer to master is kept, so master must outlive the link or unlink() must come
// first. An order already set is kept, even if its field has another name.
void View::linkTo(const View* master, const std::string& masterField) {
  master_ = master;
  masterField_ = masterField;
  if (!tag_) setOrder(masterField);
  linkSynced_ = false;
}

void View::unlink() {
  master_ = nullptr;
  linkSynced_ = false;
  setRangeKeys(std::nullopt, std::nullopt, false);
}

void View::syncLink() {
  if (!master_) return;
  std::optional<std::string> value;
  // current() is not const: it brings the master's own link up to date first, so a chain of linked
  // views settles from the top.
  auto* master = const_cast<View*>(master_);
  if (master->hasCurrent() || master->editing()) value = master->current().raw(masterField_);
  // Without this return each call would throw the cursor back to the first row of the range.
  if (linkSynced_ && value == linkedValue_) return;
  linkedValue_ = value;
  linkSynced_ = true;
  if (value) {
    const auto& tag = table_->index()->tags()[static_cast<size_t>(*tag_)];
    if (tag.type == KeyType::Character) {
      // Filling up to the key length turns the prefix comparison into equality: with length 5,
      // "AB" becomes "AB" and three blanks, and a key "ABC" falls outside.
      std::string padded = value->substr(0, static_cast<size_t>(tag.keyLength));
      padded.resize(static_cast<size_t>(tag.keyLength), ' ');
      setRangeKeys(padded, padded, true);
    } else {
      const std::string key = table_->encodeKey(*tag_, *value, false);
      setRangeKeys(key, key, false);
    }
  } else {
    setRangeKeys(std::nullopt, std::nullopt, false);
  }
  // Position on the first row of the new range without re-entering the link check.
  const auto* saved = master_;
  master_ = nullptr;
  first();
  master_ = saved;
}

bool View::afterStart(const std::string& key) const {
  if (!lo_) return true;
  if (textBounds_) {
    const size_t n = std::min(lo_->size(), key.size());
    const int c = std::memcmp(key.data(), lo_->data(), n);
    // A key that is a mere beginning of the bound lies before it: for "Hx", the key "H" is out and
    // "Hxa" is in.
    return c > 0 || (c == 0 && key.size() >= lo_->size());
  }
  return table_->index()->compareKeys(table_->index()->tags()[static_cast<size_t>(*tag_)], key, *lo_) >= 0;
}

bool View::beforeEnd(const std::string& key) const {
  if (!hi_) return true;
  if (textBounds_) {
    const size_t n = std::min(hi_->size(), key.size());
    // Equality over the shorter length counts as inside, so the bound "H" still admits "Hxyz".
    return std::memcmp(key.data(), hi_->data(), n) <= 0;
  }
  return table_->index()->compareKeys(table_->index()->tags()[static_cast<size_t>(*tag_)], key, *hi_) <= 0;
}

// A deleted row returns false and leaves the current row untouched, which lets the walkers try one
// row after another.
bool View::load(uint32_t recno, const std::string* entryKey) {
  Record r = table_->read(recno);
  if (r.deleted()) return false;
  record_ = std::move(r);
  recno_ = recno;
  loadedGeneration_ = table_->generation();
  entryKey_ = entryKey ? std::optional<std::string>(*entryKey) : std::nullopt;
  entryRow_ = record_.bytes();
  return true;
}

std::string View::currentKey() const { return table_->keyFor(*tag_, record_); }

// Once the row's bytes differ from those loaded, its entry may have moved in the tag, so the key
// is then computed from the row.
std::string View::positionKey() const {
  if (entryKey_ && record_.bytes() == entryRow_) return *entryKey_;
  return currentKey();
}

// Checks just the bound ahead in the walking direction; the caller must start at or past the other
// one. Seeking by key and record number together steps through duplicates of a key one by one.
bool View::walkTag(std::optional<Mdx::Entry> entry, int direction) {
  const Mdx* mdx = table_->index();
  while (entry) {
    if (direction > 0 ? !beforeEnd(entry->key) : !afterStart(entry->key)) return false;
    if (load(entry->recno, &entry->key)) return true;
    entry = direction > 0 ? mdx->seekForward(*tag_, entry->key, entry->recno, false)
                          : mdx->seekBackward(*tag_, entry->key, entry->recno, false);
  }
  return false;
}

// Going down from record 1 gives 0, which ends the loop; an empty table does not enter it.
bool View::walkPhysical(uint32_t recno, int direction) {
  while (recno >= 1 && recno <= table_->recordCount()) {
    if (load(recno)) return true;
    recno = direction > 0 ? recno + 1 : recno - 1;
  }
  return false;
}

std::optional<Mdx::Entry> View::rangeStart() const {
  const Mdx* mdx = table_->index();
  if (!lo_) return mdx->firstEntry(*tag_);
  // Record numbers start at 1, so 0 with an inclusive seek lands on the first duplicate of the
  // bound.
  return mdx->seekForward(*tag_, textBounds_ ? table_->encodeKey(*tag_, *lo_, false) : *lo_, 0, true);
}

std::optional<Mdx::Entry> View::rangeEnd() const {
  const Mdx* mdx = table_->index();
  if (!hi_) return mdx->lastEntry(*tag_);
  std::string key = *hi_;
  if (textBounds_) {
    // The last key that starts with the bound: the bound padded with the highest byte.
    const auto length = static_cast<size_t>(mdx->tags()[static_cast<size_t>(*tag_)].keyLength);
    // With key length 4, "H" becomes H and three 0xFF bytes; a longer bound is first cut to 4.
    key = key.substr(0, length);
    key.resize(length, '\xFF');
  }
  return mdx->seekBackward(*tag_, key, kAfterAll, true);
}

bool View::first() { return edge(1); }
bool View::last() { return edge(-1); }

bool View::edge(int direction) {
  // Another opening may have written since: start from what the files hold now.
  if (table_->mode() != OpenMode::Exclusive) table_->refresh();
  syncLink();
  // Ends an edit or append in progress without saving it.
  state_ = State::Browse;
  bool found;
  if (tag_)
    found = walkTag(direction > 0 ? rangeStart() : rangeEnd(), direction);
  else
    found = walkPhysical(direction > 0 ? 1 : table_->recordCount(), direction);
  if (!found) recno_ = 0;
  // first() stands at the beginning, last() at the end; an empty view is both.
  bof_ = direction > 0 || !found;
  eof_ = direction < 0 || !found;
  return found;
}

bool View::next() { return step(1); }
bool View::prior() { return step(-1); }

bool View::step(int direction) {
  syncLink();
  if (state_ != State::Browse) cancel();
  // With no current row, a step enters the view from the matching end.
  if (recno_ == 0) return direction > 0 ? first() : last();
  const uint32_t was = recno_;
  const Record wasRecord = record_;
  bool found;
  if (tag_) {
    const Mdx* mdx = table_->index();
    const std::string from = positionKey();
    found = walkTag(direction > 0 ? mdx->seekForward(*tag_, from, recno_, false)
                                  : mdx->seekBackward(*tag_, from, recno_, false),
                    direction);
  } else {
    found = walkPhysical(direction > 0 ? recno_ + 1 : recno_ - 1, direction);
  }
  // At the end the view stays on its row and just raises the flag, so a following prior() moves to
  // the row before it.
  if (!found) {
    recno_ = was;
    record_ = wasRecord;
    (direction > 0 ? eof_ : bof_) = true;
    return false;
  }
  eof_ = bof_ = false;
  return true;
}

bool View::findKey(const KeyValue& value) {
  syncLink();
  if (!tag_) throw Error(ErrorCode::BadArgument, "Die Suche braucht eine Indexreihenfolge.");
  // Padding makes the search exact: "AB" does not find "ABC".
  const std::string key = table_->encodeKey(*tag_, value, true);
  const Mdx* mdx = table_->index();
  const auto& tag = mdx->tags()[static_cast<size_t>(*tag_)];
  auto entry = mdx->seekForward(*tag_, key, 0, true);
  // Several rows can share the key, and the first may be deleted or out of range, so the
  // duplicates are tried in turn.
  while (entry && mdx->compareKeys(tag, entry->key, key) == 0) {
    if (inRange(entry->key) && table_->read(entry->recno).deleted() == false) {
      state_ = State::Browse;
      load(entry->recno, &entry->key);
      eof_ = bof_ = false;
      return true;
    }
    entry = mdx->seekForward(*tag_, entry->key, entry->recno, false);
  }
  return false;
}

bool View::findNearest(const KeyValue& value) {
  syncLink();
  if (!tag_) throw Error(ErrorCode::BadArgument, "Die Suche braucht eine Indexreihenfolge.");
  state_ = State::Browse;
  std::string key = table_->encodeKey(*tag_, value, false);
  // A value below the range would start the walk before lo_, which walkTag() does not check going
  // forward.
  if (lo_ && !afterStart(key)) return first();
  if (walkTag(table_->index()->seekForward(*tag_, key, 0, true), 1)) {
    eof_ = bof_ = false;
    return true;
  }
  // last() sets eof_, so a miss shows as the last row with eof.
  last();
  return false;
}

bool View::gotoRecord(uint32_t recno) {
  syncLink();
  if (recno < 1 || recno > table_->recordCount()) return false;
  const Record r = table_->read(recno);
  if (r.deleted()) return false;
  // The tests come before any change, so a refused row leaves the position and a pending edit
  // alone.
  if (tag_ && !inRange(table_->keyFor(*tag_, r))) return false;
  state_ = State::Browse;
  load(recno);
  eof_ = bof_ = false;
  return true;
}

const Record& View::current() {
  if (state_ != State::Browse) return buffer_;
  syncLink();
  if (recno_ == 0) throw Error(ErrorCode::NoCurrentRecord, "Es ist kein Satz ausgewählt.");
  // Another view on the same Table may have written since the row was loaded.
  if (loadedGeneration_ != table_->generation()) {
    record_ = table_->read(recno_);
    loadedGeneration_ = table_->generation();
  }
  return record_;
}

uint32_t View::count() {
  syncLink();
  // With bounds, the entries are walked and each row is read, so the cost grows with the range;
  // the cursor does not move.
  if (!tag_ || (!lo_ && !hi_)) return table_->liveCount();
  const Mdx* mdx = table_->index();
  uint32_t n = 0;
  auto entry = rangeStart();
  while (entry && beforeEnd(entry->key)) {
    if (!table_->read(entry->recno).deleted()) ++n;
    entry = mdx->seekForward(*tag_, entry->key, entry->recno, false);
  }
  return n;
}

void View::edit() {
  if (state_ != State::Browse) return;
  // Throws when there is no current row, and the state then stays Browse.
  buffer_ = current();
  state_ = State::Editing;
}

void View::append() {
  buffer_ = table_->blankRecord();
  state_ = State::Inserting;
}

Record& View::record() {
  if (state_ == State::Browse) edit();
  return buffer_;
}

// If update() or append() throws, the state and buffer_ remain, so the input is not lost. The
// saved row stays current even when its new key lies outside the range.
void View::post() {
  if (state_ == State::Editing) {
    table_->update(recno_, buffer_);
  } else if (state_ == State::Inserting) {
    recno_ = table_->append(buffer_);
  } else {
    return;
  }
  if (state_ == State::Inserting) {
    // The new row is the buffer as append wrote it: no need to read it back.
    record_ = table_->blankRecord();
    record_.bytes() = buffer_.bytes();
    // The first byte is the deletion mark: '*' for deleted, otherwise a blank.
    if (record_.bytes()[0] != '*') record_.bytes()[0] = ' ';
  } else {
    record_ = table_->read(recno_);
  }
  state_ = State::Browse;
  entryKey_.reset();
  loadedGeneration_ = table_->generation();
  eof_ = bof_ = false;
}

void View::cancel() { state_ = State::Browse; }

void View::remove() {
  if (state_ == State::Inserting) {
    cancel();
    return;
  }
  cancel();
  // Called for its effects: it throws without a current row and re-reads a stale one before its
  // key is taken.
  current();
  const uint32_t recno = recno_;
  // Taken before the walk, since load() replaces the current row. The index entry outlives the
  // deletion, so the seek can start from it.
  const std::string key = tag_ ? positionKey() : std::string();
  table_->setDeleted(recno, true);
  bool found;
  if (tag_)
    found = walkTag(table_->index()->seekForward(*tag_, key, recno, false), 1);
  else
    found = walkPhysical(recno + 1, 1);
  if (!found) {
    recno_ = 0;
    found = last();
  }
  // Overrides the eof_ that last() sets: after a removal both flags are true only for an empty
  // view.
  eof_ = !found;
  bof_ = !found;
}

void View::refresh() {
  if (recno_ == 0) return;
  record_ = table_->read(recno_);
  loadedGeneration_ = table_->generation();
  // A row deleted elsewhere is left for the next one, else the prior one, else none. Those steps
  // cancel a pending edit; on a live row the edit survives.
  if (record_.deleted() && !next() && !prior()) recno_ = 0;
}

}  // namespace dbase
