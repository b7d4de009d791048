#pragma once

#include <QString>
#include <cstdint>
#include <optional>

#include "core/data/yeardata.h"
#include "core/print/pageengine.h"

namespace print {

// The range of the day journal as chosen in its dialog: numbers or dates, as typed.
struct JournalRange {
  bool byDate = false;
  QString from;
  QString to;
};

// The entries before the range (they give the opening sums) and the range itself, in order; they
// point into the journal they were prepared from, which must outlive them.
struct JournalData {
  data::EntryRefs before;
  data::EntryRefs range;
};

// Range preparation; a value that cannot be read throws data::Error with a German message.
JournalData prepareJournal(const data::Entries& journal, const JournalRange& range);
JournalData prepareJournal(data::Entries&&, const JournalRange&) = delete;
// Sets all sums to 0 and adds the entries before the range as the journal does.
void openingSums(PageEngine& e, const data::EntryRefs& before);

// The journal after its page title: head, opening carry-over, rows, total and the
// liabilities and other-assets sections.
void drawJournal(PageEngine& e, const data::EntryRefs& range);

}  // namespace print

namespace print {

// What the journal range dialog and the date selection fill in: numbers 1 to the last entry's number,
// dates of the first and last entry in date order (empty for an empty journal).
struct JournalBounds {
  int64_t lastNumber = 0;
  std::optional<dbase::Date> firstDate;
  std::optional<dbase::Date> lastDate;
};
JournalBounds journalBounds(const data::Entries& journal);

}  // namespace print
