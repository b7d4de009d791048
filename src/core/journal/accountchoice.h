#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/journal/entrylogic.h"
#include "core/journal/journalviews.h"
#include "dbase/view.h"

namespace app {

// What the account choice window does, without the window: five linked lists over the open
// account plan (kind, main group, sub group, cash group, cash sub group), the working codes,
// writing the choice into the current entry, and the text search over the plan.
class AccountChoice {
 public:
  enum List { Art, Hauptgruppe, Untergruppe, KassaGruppe, KassaUntergruppe };
  static constexpr int kLists = 5;

  struct Row {
    uint32_t recno = 0;
    std::string code;  // COD
    std::string text;  // the list's calculated first column, e.g. "01-Abgaben an die Diözese"
  };

  AccountChoice(EntryLogic& entry, JournalViews& views);

  // Opens the lists on the open plan and takes the entry's codes when the window opens; the window's
  // "Eröffnung" box follows the panel's.
  void start();
  bool active() const { return active_; }
  void refreshLists();

  std::vector<Row> rows(List list);
  uint32_t current(List list);
  // The user moved a list's selection (without choosing yet).
  void setCurrent(List list, uint32_t recno);
  // Mouse release (and key release in the kind and sub group lists): choose the list's row.
  void chosen(List list);
  // The cash lists are hidden for an opening entry on an asset or liability account.
  bool cashListsVisible() const;

  // Closing (whichever way, except cancelling): writes COD, CODD into the entry, closes the lists.
  void finish();
  // "Abb&rechen": the entry goes back to the state it had when the window opened.
  void cancel();

  // Search over the sub groups of the kinds A, C and E.
  void startSearch();
  bool searching() const { return search_.has_value(); }
  // "&Weitersuchen": false when the term was not found (the search restarts at the top).
  bool findNext(const std::string& term);
  void cancelSearch();
  void endSearch();

  const std::string& accountCode() const { return accountCode_; }
  const std::string& cashCode() const { return cashCode_; }

 private:
  dbase::View& view(List list) { return *lists_[static_cast<size_t>(list)]; }
  std::string currentCode(List list);
  void positionOn(List list, bool (*match)(const std::string& code, const std::string& wanted),
                  const std::string& wanted);
  void closeViews();

  EntryLogic& entry_;
  JournalViews& views_;
  std::array<std::optional<dbase::View>, kLists> lists_;
  std::optional<dbase::View> search_;
  bool active_ = false;
  std::string accountCode_;
  std::string cashCode_;
  std::string entryCode_;
  std::string searchStartCode_;
  bool searchFound_ = false;
  std::optional<dbase::Record> before_;  // the entry when the window opened
};

}  // namespace app
