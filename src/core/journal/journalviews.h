#pragma once

#include <memory>
#include <optional>
#include <string>

#include "dbase/view.h"

namespace app {

// The main window's three views of the open year: the journal view on the journal, planByAccount on the plan
// following the entry's COD, planByCash on the plan following its CODD. While the journal view is
// closed the two plan views show the whole plan in code order.
class JournalViews {
 public:
  JournalViews() = default;
  JournalViews(const JournalViews&) = delete;
  JournalViews& operator=(const JournalViews&) = delete;

  void openJournal(const std::string& path, dbase::OpenMode mode = dbase::OpenMode::Shared);
  void closeJournal();
  void openPlan(const std::string& path, dbase::OpenMode mode = dbase::OpenMode::Shared);
  void closePlan();
  void closeAll() {
    closeJournal();
    closePlan();
  }

  bool journalOpen() const { return journalView_.has_value(); }
  bool planOpen() const { return planByAccount_.has_value(); }

  dbase::View& journal() { return *journalView_; }
  dbase::View& planByAccount() { return *planByAccount_; }
  dbase::View& planByCash() { return *planByCash_; }
  std::shared_ptr<dbase::Table> journalTable() const { return journal_; }
  std::shared_ptr<dbase::Table> planTable() const { return plan_; }

  // Whether the plan holds a record with exactly this code (whatever the links say).
  bool planHasCode(const std::string& code) const;

 private:
  void link();

  std::shared_ptr<dbase::Table> journal_;
  std::shared_ptr<dbase::Table> plan_;
  std::optional<dbase::View> journalView_;
  std::optional<dbase::View> planByAccount_;
  std::optional<dbase::View> planByCash_;
};

}  // namespace app
