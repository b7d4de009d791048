#pragma once

#include <QString>

#include "dbase/view.h"

namespace app {

// The search window's work on the journal view: by number, date or text, forward from the
// current row in the view's order and on from the first row up to where the search began, so
// that the whole journal is searched. The found flag lives for the whole run.
class JournalSearch {
 public:
  enum class Kind { Number, Date, Text };
  enum class Result {
    Found,
    FoundAfterWrap,  // found after going on from the first row
    NotFound,        // nowhere in the journal: the view stays where the search began
    BadTerm,         // not a whole number / not a date: nothing moved
  };

  // Another kind of search chosen: restart at the first row.
  void restart(dbase::View& journal);
  // One search step; the view stands on the row found.
  Result findNext(dbase::View& journal, Kind kind, const QString& term);
  bool found() const { return found_; }

  // The message for a term of the wrong form.
  static QString badTermMessage(Kind kind);
  // What the search window says after a step that went on from the first row.
  static QString wrappedMessage();

 private:
  bool found_ = false;
};

}  // namespace app
