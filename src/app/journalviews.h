#pragma once

#include <memory>
#include <optional>
#include <string>

#include "dbase/view.h"

namespace app {

// The main window's three views of the open year: Table1 on the journal, Table2 on the plan
// following the entry's COD, Table3 on the plan following its CODD. While the journal view is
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

  bool journalOpen() const { return table1_.has_value(); }
  bool planOpen() const { return table2_.has_value(); }

  dbase::View& table1() { return *table1_; }
  dbase::View& table2() { return *table2_; }
  dbase::View& table3() { return *table3_; }
  std::shared_ptr<dbase::Table> journalTable() const { return journal_; }
  std::shared_ptr<dbase::Table> planTable() const { return plan_; }

  // Whether the plan holds a record with exactly this code (whatever the links say).
  bool planHasCode(const std::string& code) const;

 private:
  void link();

  std::shared_ptr<dbase::Table> journal_;
  std::shared_ptr<dbase::Table> plan_;
  std::optional<dbase::View> table1_;
  std::optional<dbase::View> table2_;
  std::optional<dbase::View> table3_;
};

}  // namespace app
