#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/journal/journalorder.h"
#include "core/journal/journalviews.h"
#include "core/util/programvalues.h"
#include "dbase/date.h"

namespace util {
class Prompter;
}

namespace app {

// TEXT as an entry stores it: Windows-1252, cut to its 63 characters.
std::string entryText(QStringView text);
// The number a new entry gets: the highest present + 1, 1 in an empty journal; numbers are never
// reused while entries exist above them, gaps left by deleted entries stay. Leaves the view,
// ordered by NUMMER, on the last entry.
int64_t nextEntryNumber(dbase::View& journal);

// What the entry panel's handlers do to the current journal row, without any window.
// The direction buttons of the panel ("Ein/Haben", "Aus/Soll") and of the account choice window
// ("Einnahmen", "Ausgaben") always change together and are kept here as one direction; the two
// "Eröffnung" boxes are kept separately. When the program selects a direction or changes the
// choice window's box, the handler runs only on a change, as the toolkit does.
class EntryLogic {
 public:
  // Default cash account stored when a known account is entered on a row without one.
  static constexpr const char* kDefaultCash = " C0101";

  EntryLogic(util::ProgramValues& values, JournalViews& views);

  // 0 nothing selected, 1 "Aus/Soll" and "Ausgaben", 2 "Ein/Haben" and "Einnahmen".
  int direction() const { return direction_; }
  bool panelOpening() const { return panelOpening_; }
  bool choiceOpening() const { return choiceOpening_; }
  JournalOrder order() const { return order_; }
  // titleLabel's caption: Titelzeile + " - Einträge: " + Eintraege (Windows-1252 turned to text).
  QString caption() const;

  // Whether the journal view stands on a row the handlers may change.
  bool hasRow();

  // Direction: the handlers, and the program's selection that runs them only on a change.
  void selectExpense();
  void selectIncome();
  void selectDirection(int ea);
  // The choice window's "Eröffnung" box: a change runs its handler (writes EROEFFNUNG).
  void setChoiceOpening(bool checked);
  void choiceOpeningChanged();
  void setPanelOpening(bool checked) { panelOpening_ = checked; }
  // A mouse press on the panel's box: flips it and saves the row; the caller then opens the
  // account choice window.
  void toggleOpening();
  // Resets the buttons to the current row without writing (after a cancelled choice).
  void showRowState();

  // After each move of the journal view to another row.
  void afterMove();

  // Date overlay left. A date outside the open year is stored only after a yes to the question
  // (prompter); a text that is no date makes Heute today. Only Stored changes the row.
  enum class DateResult { Stored, NotADate, Declined };
  DateResult commitDate(const QString& typed, util::Prompter& prompter);
  void setPickedDate(const dbase::Date& date);
  // The text edit writes TEXT directly (Windows-1252, at most 63 characters).
  void setText(const QString& text);
  // Account and cash overlays left with the typed five characters. A code that is not in the
  // plan is not stored: false, and the caller opens the account choice window near it.
  bool commitAccount(const QString& typed);
  bool commitCash(const QString& typed);
  // The code the overlay's text stands for (" A0101" for "A0101").
  static std::string typedCode(const QString& typed);
  // Whether the row's COD and CODD name records of the plan (an empty code counts as known):
  // an entry written by another program may hold codes the plan lacks.
  bool accountInPlan();
  bool cashInPlan();
  // Amount overlay left; throws data::Error when the text is no amount or an ambiguous one
  // (the row is kept).
  void commitAmount(const QString& typed);
  // After the account choice window has closed.
  void afterAccountChoice();

  // "&Neu": asks, and on yes appends the next entry. True when an entry was added.
  bool newEntry(util::Prompter& prompter);
  // "Ent&fernen": asks twice, naming the entry, with "&Nein" as the default; deletes on two yes
  // answers, recounts. True when deleted.
  bool deleteEntry(util::Prompter& prompter);
  // The first delete question, naming the current entry by number, date and text.
  QString deleteQuestion();
  // Deletion through the grid after its own confirmation.
  void deleteCurrent();
  // The ordering box.
  void changeOrder(JournalOrder order);

  // The amount of the current row (none while the direction is open), COD and CODD.
  std::optional<int64_t> amount();
  std::string cod();
  std::string codd();

 private:
  dbase::View& journal() { return views_.journal(); }
  // Edits the current row (or the row being appended), applies change, saves.
  bool save(const std::function<void(dbase::Record&)>& change);
  void moveAmount(int ea);
  void recount();

  util::ProgramValues& values_;
  JournalViews& views_;
  int direction_ = 0;
  bool panelOpening_ = false;
  bool choiceOpening_ = false;
  JournalOrder order_ = JournalOrder::ByNumber;
};

}  // namespace app
