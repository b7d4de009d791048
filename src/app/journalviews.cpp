/*
 * Opens and closes the journal and the plan independently, in either order, and ties the views
 * together once both are there. Each opening ends in link(), which does nothing until the other
 * side is open too. Closing the journal leaves the plan views open and unlinked.
 */
#include "app/journalviews.h"

#include "data/journaltable.h"
#include "data/plantable.h"

namespace app {

void JournalViews::openJournal(const std::string& path, dbase::OpenMode mode) {
  closeJournal();
  journal_ = dbase::Table::open(path, mode);
  table1_.emplace(journal_);
  table1_->setOrder(std::string(data::journal::kNummer));
  link();
}

void JournalViews::closeJournal() {
  // The plan views were given a pointer to table1_, so they let go of it before it is destroyed.
  if (table2_) table2_->unlink();
  if (table3_) table3_->unlink();
  table1_.reset();
  journal_.reset();
  if (table2_) table2_->first();
  if (table3_) table3_->first();
}

void JournalViews::openPlan(const std::string& path, dbase::OpenMode mode) {
  closePlan();
  plan_ = dbase::Table::open(path, mode);
  table2_.emplace(plan_);
  table2_->setOrder(std::string(data::plan::kCod));
  table3_.emplace(plan_);
  table3_->setOrder(std::string(data::plan::kCod));
  link();
  table2_->first();
  table3_->first();
}

void JournalViews::closePlan() {
  table2_.reset();
  table3_.reset();
  plan_.reset();
}

void JournalViews::link() {
  if (!table1_ || !table2_) return;
  table2_->linkTo(&*table1_, std::string(data::journal::kCod));
  table3_->linkTo(&*table1_, std::string(data::journal::kCodd));
}

bool JournalViews::planHasCode(const std::string& code) const {
  if (!plan_) return false;
  // A view of its own, so the search neither moves table2_ and table3_ nor is narrowed by their
  // links.
  dbase::View lookup(plan_);
  lookup.setOrder(std::string(data::plan::kCod));
  return lookup.findKey(code);
}

}  // namespace app
