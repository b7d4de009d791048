/*
 * Edits an account plan through one view whose range is narrowed either to the main groups of a
 * kind (codes such as "HA0300") or to the sub groups of one main group (" A0301"). open must come
 * before the show methods, which use the view unchecked. An input runs from startChange or add,
 * which remember the record's number, through inputText to finishInput, which writes the text.
 * Writes first pass beforeChange, so the caller's hook runs ahead of the first one after each
 * open.
 */
#include "core/years/planeditor.h"

#include <cctype>

#include "core/data/accountcode.h"
#include "core/data/cp1252.h"
#include "core/data/planedit.h"
#include "core/data/tablefields.h"
#include "core/data/textslice.h"
#include "dbase/paths.h"

namespace years {

namespace pf = data::plan;

namespace {

constexpr std::string_view kNewMainGroupText = "Geben Sie hier die Hauptgruppe ein";
constexpr std::string_view kNewSubGroupText = "Geben Sie hier die Untergruppe ein";

bool startsWith(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && text.substr(0, prefix.size()) == prefix;
}

// The kind text of a record: the letters of its code are tested for E, A, P and C in this
// order, the last that matches deciding.
std::string kindTextOf(std::string_view cod) {
  std::string_view text;
  for (const char kind : {data::kIncome, data::kExpense, data::kLiabilities, data::kAssets}) {
    // A later match replaces an earlier one: "  PFAR" holds both A and P, and P decides. A code
    // with none of the letters gives an empty text, which finishInput does not write.
    if (cod.find(kind) != std::string_view::npos) text = data::kindText(kind);
  }
  return std::string(text);
}

// The leading blank matters: " C0101" is a cash account here, while the main group "HC0100" is
// not.
bool isCashAccountCode(std::string_view cod) {
  for (std::string_view group : {" C01", " C02", " C03", " C04"}) {
    if (startsWith(cod, group)) return true;
  }
  return false;
}

data::PlanRecord recordOf(const dbase::Record& record) { return data::readPlanRecord(record); }

}  // namespace

PlanEditor::PlanEditor(std::function<void()> beforeFirstChange)
    : beforeFirstChange_(std::move(beforeFirstChange)) {}

void PlanEditor::open(const std::string& planPath) {
  close();
  table_ = dbase::Table::open(dbase::resolvePath(planPath), dbase::OpenMode::Shared);
  view_.emplace(table_);
  view_->setOrder(std::string(pf::kCod));
  // Each opened plan counts as unchanged, so the hook runs again for it.
  changed_ = false;
  chooseKind(data::kExpense);
}

void PlanEditor::close() {
  // The view goes before the table it reads. Clearing the remembered record makes a late
  // finishInput return Closed without writing.
  view_.reset();
  table_.reset();
  inputRecno_ = 0;
  newMainGroupPending_ = false;
}

void PlanEditor::restrict(const std::string& prefix) { view_->setRange(prefix, prefix + "9"); }

std::string PlanEditor::titleOfFirst(std::string_view field) {
  // Moves the view to the first record of its range; a caller that needs another record must go
  // back to it afterwards.
  return view_->first() ? data::readText(view_->current(), field) : std::string();
}

void PlanEditor::chooseKind(char kind) {
  kind_ = kind;
  showMainGroups();
}

void PlanEditor::showMainGroups() {
  shown_ = Shown::MainGroups;
  restrict(std::string("H") + kind_);
  title_ = titleOfFirst(pf::kTextA);
}

bool PlanEditor::showSubGroups() {
  if (!view_->hasCurrent()) return false;
  std::string cod = data::readText(view_->current(), pf::kCod);
  // A code starting with "CC" has no main group of its own to follow and is treated as group 01:
  // with kind C it becomes " C0101", so the prefix is " C01". A main group "HA0300" gives " A03".
  if (startsWith(cod, "CC")) cod = std::string(" ") + kind_ + "0101";
  subGroupPrefix_ = std::string(" ") + kind_ + std::string(data::mainGroup(cod));
  shown_ = Shown::SubGroups;
  restrict(subGroupPrefix_);
  title_ = titleOfFirst(pf::kTextH);
  return true;
}

std::vector<PlanEditor::Row> PlanEditor::rows() {
  std::vector<Row> result;
  if (!view_) return result;
  // The walk moves the view, so the selection is kept by record number and restored at the end.
  // Without one, or when it can't be reached, the first row is selected.
  const uint32_t saved = current();
  const size_t digits = shown_ == Shown::MainGroups ? 3 : 5;
  for (bool more = view_->first(); more; more = view_->next()) {
    const data::PlanRecord record = recordOf(view_->current());
    result.push_back(Row{view_->recno(), std::string(data::slice(record.cod, 1, digits)), record});
  }
  if (saved == 0 || !view_->gotoRecord(saved)) view_->first();
  return result;
}

bool PlanEditor::select(uint32_t recno) { return view_ && view_->gotoRecord(recno); }

uint32_t PlanEditor::current() const { return view_ && view_->hasCurrent() ? view_->recno() : 0; }

void PlanEditor::beforeChange() {
  if (changed_) return;
  // The flag is set only after the hook returns. If the hook throws, nothing has been written and
  // the next attempt calls it again.
  if (beforeFirstChange_) beforeFirstChange_();
  changed_ = true;
}

bool PlanEditor::change(const std::function<void(dbase::Record&)>& edit) {
  // The edit is tried on a copy first, so an input that alters no byte neither calls the hook nor
  // writes. As changeCurrent receives the same edit again, it must give the same result when
  // repeated.
  dbase::Record changed = view_->current();
  edit(changed);
  if (changed.bytes() == view_->current().bytes()) return false;
  beforeChange();
  return data::changeCurrent(*view_, edit);
}

void PlanEditor::appendRecord(const data::PlanRecord& row) {
  beforeChange();
  view_->append();
  data::writePlanRecord(view_->record(), row);
  view_->post();
}

bool PlanEditor::startChange(util::Prompter& prompter) {
  if (!view_ || !view_->hasCurrent()) return false;
  const data::PlanRecord record = recordOf(view_->current());
  // A record with close "1" is locked against changes, except for the cash accounts; remove makes
  // no such exception.
  if (record.close == "1" && !isCashAccountCode(record.cod)) {
    prompter.showMessage(QStringLiteral("Sie dürfen den Eintrag nicht ändern!"));
    return false;
  }
  inputRecno_ = view_->recno();
  newMainGroupPending_ = false;
  return true;
}

bool PlanEditor::add(util::Prompter& prompter) {
  if (!view_) return false;
  const uint32_t selected = current();
  std::string rememberedTextH;
  // A new sub group takes its main group's text from the record selected now, before the search
  // below moves the view.
  if (selected != 0) rememberedTextH = data::readText(view_->current(), pf::kTextH);
  newMainGroupPending_ = false;
  const bool mainGroup = shown_ == Shown::MainGroups;
  const std::string prefix = mainGroup ? std::string("H") + kind_ : subGroupPrefix_;
  restrict(prefix);
  int last = 0;
  if (view_->last()) {
    const std::string cod = data::readText(view_->current(), pf::kCod);
    const std::string_view digits = startsWith(cod, "H") ? data::mainGroup(cod) : data::subGroup(cod);
    // Only the highest code counts, so gaps are not filled. When its digits are unreadable, or the
    // group is empty, last stays 0 and the new number is 01.
    if (digits.size() == 2 && std::isdigit(static_cast<unsigned char>(digits[0])) &&
        std::isdigit(static_cast<unsigned char>(digits[1])))
      last = (digits[0] - '0') * 10 + (digits[1] - '0');
  } else if (!mainGroup) {
    // An empty main group: its sub groups take the main group's own text.
    dbase::View lookup(table_);
    // A second view leaves the editor's own range in place. The prefix " A03" looks up "HA0300".
    lookup.setOrder(std::string(pf::kCod));
    if (lookup.findKey(std::string("H") + std::string(data::kindAndMain(prefix)) + "00"))
      rememberedTextH = data::readText(lookup.current(), pf::kText);
  }
  // Two digits hold the number; a hundredth would cut to the code of another group.
  if (last >= 99) {
    prompter.showMessage(QStringLiteral("In dieser Gruppe ist keine weitere Nummer frei (höchstens 99)!"));
    if (selected != 0) view_->gotoRecord(selected);
    return false;
  }
  data::PlanRecord row;
  // The cut to six characters serves both levels: "HA" after 07 gives "HA0800", and " A03" after
  // 04 gives " A030500", cut to " A0305".
  row.cod = (prefix + data::twoDigits(last + 1) + "00").substr(0, 6);
  if (mainGroup) {
    row.text = kNewMainGroupText;
  } else {
    row.text = kNewSubGroupText;
    row.texth = rememberedTextH;
    row.texta = prefix.find('A') != std::string::npos ? "Ausgaben" : "Einnahmen";
  }
  appendRecord(row);
  // Tells finishInput that this main group still needs its first sub group.
  newMainGroupPending_ = mainGroup;
  inputRecno_ = view_->recno();
  return true;
}

std::string PlanEditor::inputText() {
  if (!view_ || inputRecno_ == 0 || !view_->gotoRecord(inputRecno_)) return {};
  return data::readText(view_->current(), pf::kText);
}

PlanEditor::InputEnd PlanEditor::finishInput(const std::string& text) {
  const uint32_t recno = inputRecno_;
  // Cleared at once, so one input is written once; only the naming of a first sub group sets it
  // again.
  inputRecno_ = 0;
  if (!view_ || recno == 0 || !view_->gotoRecord(recno)) {
    newMainGroupPending_ = false;
    return InputEnd::Closed;
  }
  const std::string cod = data::readText(view_->current(), pf::kCod);
  const std::string kindText = kindTextOf(cod);
  const auto writeTexts = [&](dbase::Record& r, bool ownText, bool groupText) {
    if (ownText) data::writeText(r, pf::kText, text);
    if (groupText) data::writeText(r, pf::kTextH, text);
    if (!kindText.empty()) data::writeText(r, pf::kTextA, kindText);
  };

  if (startsWith(cod, "H") && newMainGroupPending_) {
    newMainGroupPending_ = false;
    change([&](dbase::Record& r) { writeTexts(r, true, true); });
    // Its first sub group, named at once.
    const std::string prefix = " " + std::string(data::kindAndMain(cod));
    data::PlanRecord first;
    // The main group "HA0800" gets " A0801".
    first.cod = prefix + "01";
    first.text = kNewSubGroupText;
    first.texth = text;
    first.texta = kindText;
    shown_ = Shown::SubGroups;
    subGroupPrefix_ = prefix;
    restrict(prefix);
    appendRecord(first);
    // Fetching the title may move the view, so the new record's number is kept to return to it for
    // the next input.
    const uint32_t firstRecno = view_->recno();
    title_ = titleOfFirst(pf::kTextH);
    view_->gotoRecord(firstRecno);
    inputRecno_ = firstRecno;
    return InputEnd::NameFirstSubGroup;
  }
  newMainGroupPending_ = false;
  if (startsWith(cod, "H")) {
    // A main group's text goes on into its sub groups.
    change([&](dbase::Record& r) { writeTexts(r, true, true); });
    // Only TEXTH and TEXTA change in the sub groups, not the code that orders them, so the walk is
    // not disturbed. Afterwards the range must be set back to the main groups before the edited
    // one is selected again.
    restrict(" " + std::string(data::kindAndMain(cod)));
    for (bool more = view_->first(); more; more = view_->next())
      change([&](dbase::Record& r) { writeTexts(r, false, true); });
    showMainGroups();
    view_->gotoRecord(recno);
    return InputEnd::Closed;
  }
  change([&](dbase::Record& r) { writeTexts(r, true, false); });
  return InputEnd::Closed;
}

void PlanEditor::remove(util::Prompter& prompter) {
  if (!view_ || !view_->hasCurrent()) return;
  const uint32_t recno = view_->recno();
  const data::PlanRecord record = recordOf(view_->current());
  if (record.close == "1") {
    prompter.showMessage(QStringLiteral("Sie dürfen den Eintrag nicht Löschen!"));
    return;
  }
  if (view_->count() < 2) {
    prompter.showMessage(QStringLiteral("Sie können den letzten Datensatz nicht löschen!"));
    return;
  }
  // The record chosen, even when another carries the same code.
  view_->gotoRecord(recno);
  // Codes starting with a blank or "C" are removed singly and without a question; for others, such
  // as "HA0300", the whole group goes.
  const bool mainGroup = !startsWith(record.cod, " ") && !startsWith(record.cod, "C");
  if (!mainGroup) {
    beforeChange();
    view_->remove();
    return;
  }
  if (!prompter.confirmLoss(QStringLiteral("Wollen Sie die ganze Hauptgruppe ") +
                         data::fromCp1252(data::upperCp1252(record.text)) +
                         QStringLiteral(" mit ihren Untergruppen wirklich löschen? ")))
    return;
  // Called only after the user agrees, so a refusal does not trigger the hook.
  beforeChange();
  view_->remove();
  // The code comes from the copy read earlier, since the main group's record is already removed.
  // Each removal brings the next sub group to the front until the range is empty.
  restrict(" " + std::string(data::kindAndMain(record.cod)));
  while (view_->first()) view_->remove();
  // The range now covers an emptied group, so the view returns to main groups, those of the
  // expense kind whichever kind was shown before.
  chooseKind(data::kExpense);
}

}  // namespace years
