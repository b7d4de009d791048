#pragma once

// What the account plan editor ("Kontenplan ändern") does to the open year's plan, without the
// window: one kind at a time (A, E, C, P), either its main groups or the sub groups of one main
// group; changing texts (a main group's text goes on into its sub groups), adding main groups
// with their first sub group and sub groups, deleting records. Every change is posted at once.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/data/plantable.h"
#include "core/util/prompter.h"
#include "dbase/view.h"

namespace years {

class PlanEditor {
 public:
  enum class Shown { MainGroups, SubGroups };
  enum class InputEnd {
    Closed,             // the input is done
    NameFirstSubGroup,  // a new main group got its text; its first sub group waits for its own
  };
  struct Row {
    uint32_t recno = 0;
    std::string num;  // "Code": A05 among main groups, A0503 among sub groups
    data::PlanRecord record;
  };

  // beforeFirstChange runs once per opening, before the first write (the automatic backup); when
  // it throws, that write does not happen.
  explicit PlanEditor(std::function<void()> beforeFirstChange = {});

  // The activation: opens the plan (shared) and shows the main groups of the expenses.
  void open(const std::string& planPath);
  void close();
  bool isOpen() const { return view_.has_value(); }

  char kind() const { return kind_; }
  Shown shown() const { return shown_; }
  // A kind chosen: its main groups.
  void chooseKind(char kind);
  void showMainGroups();
  // The sub groups of the current main group; false (and the view unchanged) without one.
  bool showSubGroups();
  // The records of the view in code order; the current record stays.
  std::vector<Row> rows();
  // The title of the TEXT column: the kind text among main groups, the main group text among sub groups.
  const std::string& textColumnTitle() const { return title_; }
  bool select(uint32_t recno);
  uint32_t current() const;  // 0 when the view is empty

  // "Ändern": true when the current record's text may be typed; a locked record that is no
  // cash account is refused with a message.
  bool startChange(util::Prompter& prompter);
  // "Hinzufügen": appends the next main group or sub group and opens the input on it; false
  // (with a message) when the group holds number 99 already.
  bool add(util::Prompter& prompter);
  bool inputOpen() const { return inputRecno_ != 0; }
  // TEXT of the record the input is on.
  std::string inputText();
  // Leaving the input with the text typed.
  InputEnd finishInput(const std::string& text);
  bool newMainGroupPending() const { return newMainGroupPending_; }
  // "Löschen": locked records and the last record of a view stay; a main group goes with its
  // sub groups after the question, and the editor returns to the expenses' main groups.
  void remove(util::Prompter& prompter);

 private:
  void restrict(const std::string& prefix);
  void beforeChange();
  bool change(const std::function<void(dbase::Record&)>& edit);
  void appendRecord(const data::PlanRecord& row);
  std::string titleOfFirst(std::string_view field);

  std::function<void()> beforeFirstChange_;
  std::shared_ptr<dbase::Table> table_;
  std::optional<dbase::View> view_;
  char kind_ = 'A';
  Shown shown_ = Shown::MainGroups;
  std::string subGroupPrefix_;  // " A05"
  std::string title_;
  bool newMainGroupPending_ = false;
  uint32_t inputRecno_ = 0;
  bool changed_ = false;
};

}  // namespace years
