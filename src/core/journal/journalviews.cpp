/*
 * Holds the journal view and the two plan views that follow it, and keeps their links in step with
 * what is open. Both open methods close their old table first and end in link, so either file may
 * be opened first.
 */
#include "core/journal/journalviews.h"

#include "core/data/journaltable.h"
#include "core/data/plantable.h"

namespace app {

void JournalViews::openJournal(const std::string& path, dbase::OpenMode mode) {
  closeJournal();
  journal_ = dbase::Table::open(path, mode);
  journalView_.emplace(journal_);
  journalView_->setOrder(std::string(data::journal::kNummer));
  link();
}

void JournalViews::closeJournal() {
  // The links point at the view inside journalView_, so they are undone before it is destroyed;
  // the plan views then go back to their first row.
  if (planByAccount_) planByAccount_->unlink();
  if (planByCash_) planByCash_->unlink();
  journalView_.reset();
  journal_.reset();
  if (planByAccount_) planByAccount_->first();
  if (planByCash_) planByCash_->first();
}

void JournalViews::openPlan(const std::string& path, dbase::OpenMode mode) {
  closePlan();
  plan_ = dbase::Table::open(path, mode);
  planByAccount_.emplace(plan_);
  planByAccount_->setOrder(std::string(data::plan::kCod));
  planByCash_.emplace(plan_);
  planByCash_->setOrder(std::string(data::plan::kCod));
  link();
  planByAccount_->first();
  planByCash_->first();
}

void JournalViews::closePlan() {
  planByAccount_.reset();
  planByCash_.reset();
  plan_.reset();
}

// Does nothing until both sides are open; the second of the two opens makes the links.
void JournalViews::link() {
  if (!journalView_ || !planByAccount_) return;
  planByAccount_->linkTo(&*journalView_, std::string(data::journal::kCod));
  planByCash_->linkTo(&*journalView_, std::string(data::journal::kCodd));
}

bool JournalViews::planHasCode(const std::string& code) const {
  if (!plan_) return false;
  // A view of its own, so that the lookup neither moves the plan views nor is narrowed by their
  // links.
  dbase::View lookup(plan_);
  lookup.setOrder(std::string(data::plan::kCod));
  return lookup.findKey(code);
}

}  // namespace app
