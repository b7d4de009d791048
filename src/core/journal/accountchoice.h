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
  enum List { KindList, MainGroupList, SubGroupList, CashGroupList, CashSubGroupList };
  static constexpr int kLists = 5;

  struct Row {
    uint32_t recno = 0;
    std::string code;  // COD
    std::string text;  // the list's calculated first column, e.g. "01-Abgaben an die Diözese"
  };

  // Where the window opens: the list that takes the keys first and, after a refused code, the
  // typed account or cash code the lists open near.
  struct Start {
    List list = SubGroupList;
    std::string account;
    std::string cash;
  };

  AccountChoice(EntryLogic& entry, JournalViews& views);

  // Opens the lists on the open plan and takes the entry's codes when the window opens; the window's
  // "Eröffnung" box follows the panel's. A typed code that the plan lacks (wantedAccount,
  // wantedCash) replaces the entry's as the place the lists open near. The lists always stand on
  // accounts of the plan: a code it lacks is shown on the nearest one (the first sub group of its
  // main group, else of its kind, else " A0101"; for the cash, the first of its cash group, else
  // " C0201"), so that closing never writes an unknown code.
  void start(const std::string& wantedAccount = {}, const std::string& wantedCash = {});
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

  // Whether closing would write an account (the sub group list stands on a row).
  bool canFinish();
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
  // The first sub group code from..to in the plan; empty when there is none.
  std::string firstSubGroup(const std::string& from, const std::string& to);
  std::string nearestAccount(const std::string& code);
  std::string nearestCash(const std::string& code);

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
