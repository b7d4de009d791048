/*
 * Applies what the user does in the entry panel and the account choice window to the current
 * journal row. Field changes go through save, which opens the row for editing if needed and posts
 * it. The direction and the two opening boxes are mirrored in members whose setters run a writing
 * handler on a change, so afterMove has to follow a move of the view to bring members and row
 * together. Typed codes are checked against the plan, and typed dates and amounts are parsed,
 * before the row is touched.
 */
#include "core/journal/entrylogic.h"

#include <QDate>
#include <cmath>

#include "core/data/accountcode.h"
#include "core/data/amount.h"
#include "core/data/cp1252.h"
#include "core/data/datetext.h"
#include "core/data/journaltable.h"
#include "core/data/tablefields.h"
#include "core/journal/entryinput.h"
#include "core/util/prompter.h"

namespace app {

namespace jf = data::journal;

namespace {

dbase::Date today() { return data::fromQDate(QDate::currentDate()); }

// A missing field and an empty one both read as 0, which the callers treat as "not set" for EA and
// EROEFFNUNG.
int wholeNumber(const dbase::Record& record, std::string_view field) {
  const int index = record.fieldIndex(field);
  if (index < 0) return 0;
  const std::optional<double> value = record.number(index);
  return value ? static_cast<int>(std::lround(*value)) : 0;
}

void setWholeNumber(dbase::Record& record, std::string_view field, int64_t value) {
  data::writeScaled(record, field, value, 0);
}

}  // namespace

// The cut comes after the conversion because Windows-1252 has one byte per character, so 63 bytes
// are 63 characters.
std::string entryText(QStringView text) { return data::toCp1252(text).substr(0, 63); }

int64_t nextEntryNumber(dbase::View& journal) {
  applyOrder(journal, JournalOrder::ByNumber);
  return journal.last() ? wholeNumber(journal.current(), jf::kNummer) + 1 : 1;
}

EntryLogic::EntryLogic(util::ProgramValues& values, JournalViews& views) : values_(values), views_(views) {}

QString EntryLogic::caption() const {
  return data::fromCp1252(values_.titleLine) + QString::fromUtf8(" - Einträge: ") +
         QString::fromStdString(values_.entryCountText);
}

bool EntryLogic::hasRow() { return views_.journalOpen() && (journal().hasCurrent() || journal().editing()); }

// Also finishes an edit that is already open, such as an appended row. If change or post throws,
// an edit opened here is cancelled, but one that was open before stays open and the caller has to
// cancel it.
bool EntryLogic::save(const std::function<void(dbase::Record&)>& change) {
  if (!hasRow()) return false;
  dbase::View& view = journal();
  const bool wasEditing = view.editing();
  if (!wasEditing) view.edit();
  try {
    change(view.record());
    view.post();
  } catch (...) {
    // A failed change leaves the stored row as it was, not half-edited in the view.
    if (!wasEditing) view.cancel();
    throw;
  }
  return true;
}

std::optional<int64_t> EntryLogic::amount() {
  if (!hasRow()) return std::nullopt;
  return data::readJournalEntry(journal().current()).amount();
}

std::string EntryLogic::cod() {
  return hasRow() ? data::readText(journal().current(), jf::kCod) : std::string();
}

std::string EntryLogic::codd() {
  return hasRow() ? data::readText(journal().current(), jf::kCodd) : std::string();
}

void EntryLogic::moveAmount(int ea) {
  direction_ = ea;
  save([ea](dbase::Record& row) {
    // Both columns are read before either is written. With EINNAHME 1250 cents and AUSGABE 0,
    // switching to expense leaves 0 and 1250, and selecting the same side again changes nothing.
    const int64_t sum = data::readScaled(row, jf::kEinnahme, 2) + data::readScaled(row, jf::kAusgabe, 2);
    data::writeScaled(row, ea == jf::kExpense ? jf::kAusgabe : jf::kEinnahme, sum, 2);
    data::writeScaled(row, ea == jf::kExpense ? jf::kEinnahme : jf::kAusgabe, 0, 2);
    setWholeNumber(row, jf::kEa, ea);
  });
}

void EntryLogic::selectExpense() { moveAmount(jf::kExpense); }
void EntryLogic::selectIncome() { moveAmount(jf::kIncome); }

void EntryLogic::selectDirection(int ea) {
  if (ea == direction_) return;
  if (ea == jf::kExpense) selectExpense();
  if (ea == jf::kIncome) selectIncome();
}

void EntryLogic::setChoiceOpening(bool checked) {
  if (checked == choiceOpening_) return;
  // Set before the handler runs, because the handler calls back into this method and the
  // comparison above ends that recursion.
  choiceOpening_ = checked;
  choiceOpeningChanged();
}

void EntryLogic::choiceOpeningChanged() {
  int mark = 0;
  if (choiceOpening_) {
    save([](dbase::Record& row) {
      if (wholeNumber(row, jf::kEroeffnung) != jf::kOpening)
        setWholeNumber(row, jf::kEroeffnung, jf::kOpening);
    });
    panelOpening_ = true;
  } else {
    save([](dbase::Record& row) {
      // Removes the kOpening mark alone; any other value in the field stays.
      if (wholeNumber(row, jf::kEroeffnung) == jf::kOpening) setWholeNumber(row, jf::kEroeffnung, 0);
    });
    panelOpening_ = false;
  }
  // The box follows what the row really holds. Without a row the mark stays 0, so a box just
  // checked is cleared again, and the panel's box with it.
  if (hasRow()) mark = wholeNumber(journal().current(), jf::kEroeffnung);
  setChoiceOpening(mark == jf::kOpening);
}

void EntryLogic::toggleOpening() {
  panelOpening_ = !panelOpening_;
  // The empty change still posts a pending edit; EROEFFNUNG itself is not written here.
  save([](dbase::Record&) {});
}

void EntryLogic::showRowState() {
  if (!hasRow()) return;
  const data::JournalEntry entry = data::readJournalEntry(journal().current());
  if (entry.ea == jf::kExpense || entry.ea == jf::kIncome) direction_ = entry.ea;
  // Assigned directly, not through the setters, whose handlers would write to the row.
  panelOpening_ = choiceOpening_ = entry.isOpening();
}

// A move can write: when the new row's direction or mark differs from the buttons, the handlers
// run on that row and post it.
void EntryLogic::afterMove() {
  if (!hasRow()) return;
  const int ea = wholeNumber(journal().current(), jf::kEa);
  if (ea == jf::kExpense || ea == jf::kIncome) selectDirection(ea);
  const int mark = wholeNumber(journal().current(), jf::kEroeffnung);
  const bool opening = mark == 1 || mark == 2;
  panelOpening_ = opening;
  setChoiceOpening(opening);
}

EntryLogic::DateResult EntryLogic::commitDate(const QString& typed, util::Prompter& prompter) {
  if (!hasRow()) return DateResult::Stored;
  const std::optional<int> year = openJournalYear(values_.journalFile);
  const std::optional<dbase::Date> date = parseEntryDate(typed, year);
  if (!date) {
    values_.today = today();
    return DateResult::NotADate;
  }
  const std::optional<dbase::Date> stored = journal().current().date(jf::kDatum);
  // Asked only when the date changes: an old entry of another year is left alone.
  if (year && date->year != *year && stored != date &&
      !prompter.confirmLoss(outsideYearQuestion(*date, *year), util::DialogType::Warning))
    return DateResult::Declined;
  try {
    save([&](dbase::Record& row) { row.setDate(row.requireField(jf::kDatum), *date); });
  } catch (const dbase::Error&) {
    // Needed for a row that was already being edited, since save leaves such an edit open when it
    // fails.
    journal().cancel();
    values_.today = today();
    return DateResult::NotADate;
  }
  return DateResult::Stored;
}

void EntryLogic::setPickedDate(const dbase::Date& date) {
  save([&](dbase::Record& row) { row.setDate(row.requireField(jf::kDatum), date); });
}

void EntryLogic::setText(const QString& text) {
  const std::string bytes = entryText(text);
  // An unchanged text is not posted again; the comparison uses the converted and cut bytes, as
  // they would be stored.
  if (!hasRow() || data::readText(journal().current(), jf::kText) == bytes) return;
  save([&](dbase::Record& row) { data::writeText(row, jf::kText, bytes); });
}

std::string EntryLogic::typedCode(const QString& typed) { return data::codeFromEditText(data::toCp1252(typed)); }

bool EntryLogic::commitAccount(const QString& typed) {
  const std::string code = typedCode(typed);
  if (!views_.planHasCode(code)) return false;
  save([&](dbase::Record& row) {
    data::writeText(row, jf::kCod, code);
    // Only an empty CODD gets the default, so a cash account chosen earlier survives a change of
    // COD.
    if (data::readText(row, jf::kCodd).empty()) data::writeText(row, jf::kCodd, kDefaultCash);
  });
  return true;
}

bool EntryLogic::commitCash(const QString& typed) {
  const std::string code = typedCode(typed);
  if (!views_.planHasCode(code)) return false;
  save([&](dbase::Record& row) { data::writeText(row, jf::kCodd, code); });
  return true;
}

bool EntryLogic::accountInPlan() {
  const std::string code = cod();
  return code.empty() || views_.planHasCode(code);
}

bool EntryLogic::cashInPlan() {
  const std::string code = codd();
  return code.empty() || views_.planHasCode(code);
}

void EntryLogic::commitAmount(const QString& typed) {
  // Parsed first, so a refused text throws before the row or the direction changes.
  const int64_t amount = parseEntryAmount(typed);
  if (!hasRow()) return;
  if (wholeNumber(journal().current(), jf::kEa) == 0) {
    const char kind = data::kindLetter(cod());
    const int ea = (kind == data::kExpense || kind == data::kLiabilities) ? jf::kExpense : jf::kIncome;
    save([ea](dbase::Record& row) { setWholeNumber(row, jf::kEa, ea); });
  }
  const int ea = wholeNumber(journal().current(), jf::kEa);
  selectDirection(ea == jf::kExpense ? jf::kExpense : jf::kIncome);
  // Both columns are written even after selectDirection, which does nothing when the button
  // already matches. With EA kExpense, "12,50" gives AUSGABE 1250 cents and EINNAHME 0.
  save([&](dbase::Record& row) {
    data::writeScaled(row, ea == jf::kExpense ? jf::kAusgabe : jf::kEinnahme, amount, 2);
    data::writeScaled(row, ea == jf::kExpense ? jf::kEinnahme : jf::kAusgabe, 0, 2);
  });
}

void EntryLogic::afterAccountChoice() {
  if (!hasRow() || wholeNumber(journal().current(), jf::kEa) != 0) return;
  const char kind = data::kindLetter(cod());
  const int ea = (kind == data::kExpense || kind == data::kAssets) ? jf::kExpense : jf::kIncome;
  selectDirection(ea);
  // selectDirection skips its handler when the button already shows this direction, so EA has to
  // be stored here as well.
  save([ea](dbase::Record& row) { setWholeNumber(row, jf::kEa, ea); });
}

bool EntryLogic::newEntry(util::Prompter& prompter) {
  if (!prompter.question(QStringLiteral("Wollen Sie eine Neueingabe?"))) {
    values_.newEntryMode = false;
    return false;
  }
  values_.newEntryMode = true;
  // The codes are taken from the row the user stands on, before the view moves to the last entry;
  // the date comes from that last entry.
  std::string c = cod();
  const std::string d = codd();
  dbase::View& view = journal();
  // Goes through changeOrder so that order_ agrees with the order nextEntryNumber needs.
  changeOrder(JournalOrder::ByNumber);
  const bool empty = !view.last();
  if (!empty) afterMove();
  if (empty) {
    values_.today = today();
    c = std::string(data::kDefaultCashAccount);
  } else {
    values_.today = view.current().date(jf::kDatum).value_or(today());
  }
  // Determined before the append, because the search for the highest number moves the view.
  const int64_t number = nextEntryNumber(view);
  values_.entryCountText = std::to_string(view.count() + 1);

  view.append();
  panelOpening_ = false;
  const char kind = data::kindLetter(c);
  setChoiceOpening(false);
  selectDirection(kind != data::kAssets && kind != data::kIncome ? jf::kExpense : jf::kIncome);
  // The row is first stored with number, today's date and COD; if the second save fails, a
  // numbered entry remains and gets today's date.
  save([&](dbase::Record& row) {
    setWholeNumber(row, jf::kNummer, number);
    row.setDate(row.requireField(jf::kDatum), today());
    data::writeText(row, jf::kCod, c);
  });
  try {
    save([&](dbase::Record& row) {
      row.setDate(row.requireField(jf::kDatum), values_.today);
      data::writeText(row, jf::kCod, c);
      data::writeText(row, jf::kCodd, d);
    });
  } catch (const dbase::Error&) {
    view.cancel();
    values_.today = today();
    save([&](dbase::Record& row) { row.setDate(row.requireField(jf::kDatum), values_.today); });
  }
  return true;
}

void EntryLogic::recount() { values_.entryCountText = std::to_string(journal().table().liveCount()); }

QString EntryLogic::deleteQuestion() {
  if (!hasRow()) return QString::fromUtf8("Wollen Sie den Eintrag wirklich löschen? ");
  const data::JournalEntry entry = data::readJournalEntry(journal().current());
  QString named = QStringLiteral("Nr. %1").arg(entry.nummer);
  if (entry.datum) named += QStringLiteral(" vom ") + data::formatDate(*entry.datum);
  const QString text = data::fromCp1252(entry.text).trimmed();
  if (!text.isEmpty()) named += QString::fromUtf8(" „%1“").arg(text);
  return QString::fromUtf8("Wollen Sie den Eintrag %1 wirklich löschen? ").arg(named);
}

bool EntryLogic::deleteEntry(util::Prompter& prompter) {
  bool deleted = false;
  // The second question follows only a yes to the first, and the row is checked after both.
  if (prompter.confirmLoss(deleteQuestion(), util::DialogType::Information) &&
      prompter.confirmLoss(QStringLiteral("Sind Sie sicher? "), util::DialogType::Information) && hasRow()) {
    deleteCurrent();
    deleted = true;
  }
  recount();
  return deleted;
}

void EntryLogic::deleteCurrent() {
  if (!hasRow()) return;
  journal().remove();
  recount();
  // The view now stands on another row or on none, so the buttons are matched to it.
  afterMove();
}

void EntryLogic::changeOrder(JournalOrder order) {
  applyOrder(journal(), order);
  order_ = order;
}

}  // namespace app
