/*
 * Turns the closing balances of one accounting year into the opening entries of another, in two
 * stages joined by a CarryPlan. The planning functions check the chosen lines, resolve file names,
 * read the source pair and compute the entries; they return nullopt after showing a message when
 * something does not fit. applyCarryPlan then writes, either a new pair or a changed copy of the
 * target, always in a staging folder that one commit puts in place. The entries stay unnumbered
 * until the journal that receives them is open. checkCarryForward runs before an update and finds
 * the source year by reading back the text that carryText once wrote.
 */
#include "core/years/yearclosing.h"

#include <QString>
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>

#include "core/data/accountcode.h"
#include "core/data/amount.h"
#include "core/data/cp1252.h"
#include "core/data/indexrebuild.h"
#include "core/data/journaltable.h"
#include "core/data/plantable.h"
#include "core/data/tablefields.h"
#include "core/data/textslice.h"
#include "core/data/yearfiles.h"
#include "core/online/serversettings.h"
#include "core/statement/balance.h"
#include "core/years/error.h"
#include "core/years/folderchange.h"
#include "core/years/newyear.h"
#include "dbase/paths.h"
#include "dbase/query.h"
#include "dbase/reindex.h"
#include "dbase/table.h"

namespace years {

namespace fs = std::filesystem;
using namespace data::literals;

namespace {

// Counted in bytes, which equals characters because the journal texts are Windows-1252.
constexpr size_t kTextWidth = 63;  // TEXT of the journal

// The length must match exactly, so an empty or cut-off slice is rejected. The cast matters
// because std::isdigit is undefined for negative char values, which bytes above 0x7F can be.
bool allDigits(std::string_view s, size_t length) {
  return s.size() == length &&
         std::all_of(s.begin(), s.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

std::string trimRight(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

std::string journalName(std::string_view year, std::string_view sequence) {
  return "kr" + std::string(year) + std::string(sequence) + ".dbf";
}

// "YYYY-NN" of a year line, for messages.
std::string lineLabel(const YearLine& line) {
  return line.text.substr(0, std::min<size_t>(7, line.text.size()));
}

// The length is tested first because YearLine::sequence() calls substr(5, 2), which throws on a
// text shorter than five characters. Callers rely on this check before they use std::stoi on the
// year.
bool isYearLine(const YearLine& line) {
  return line.text.size() >= 7 && allDigits(line.year(), 4) && allDigits(line.sequence(), 2);
}

QString failureText(const std::exception& e) { return QString::fromUtf8(e.what()); }

const QString kNothingChanged = QStringLiteral("Es wurde nichts geändert.");

void refuseSameYear(util::Prompter& prompter, std::string_view label) {
  prompter.showMessage(QStringLiteral("Das Jahr ") + data::fromCp1252(label) +
                       QStringLiteral(" kann nicht in sich selbst übertragen werden. Wählen Sie als Quelle "
                                      "ein anderes Rechnungsjahr!"));
}

// Reads the source year and computes its entries; a failure is shown and gives nullopt.
std::optional<CarryPlan> computeEntries(CarryPlan plan, util::Prompter& prompter) {
  // One handler covers reading both tables and the size check in carryForwardEntries. None of
  // these steps writes, so the message can state that nothing was changed.
  try {
    const data::Entries source = data::readJournal(plan.sourceJournal);
    const data::PlanLookup sourcePlan = data::PlanLookup::load(plan.sourcePlan);
    // Year and sequence for the entry texts come from the journal's file name, not from a
    // YearLine, so the step is the same whether the source was picked from the list or named by an
    // opening entry.
    const std::string name = fileNameOf(plan.sourceJournal);
    plan.entries =
        carryForwardEntries(source, sourcePlan, data::yearOf(name), data::sequenceOf(name), plan.targetYear);
  } catch (const std::exception& e) {
    prompter.showError(failureText(e) + QStringLiteral("\n\n") + kNothingChanged);
    return std::nullopt;
  }
  return plan;
}

std::vector<int64_t> liveNumbers(const dbase::Table& journal) {
  std::vector<int64_t> numbers;
  dbase::forEachLive(journal, [&numbers](const dbase::Record& record, uint32_t) {
    numbers.push_back(data::readScaled(record, data::journal::kNummer, 0));
    return true;
  });
  return numbers;
}

// Numbers the entries against what the journal holds and appends them; returns how many.
size_t appendEntries(dbase::Table& journal, data::Entries entries) {
  // The entries arrive by value: numbering changes this copy, and the const plan keeps its
  // unnumbered ones. The numbers in use must be collected before the first append.
  numberEntries(entries, liveNumbers(journal));
  for (const data::JournalEntry& entry : entries) {
    dbase::Record record = journal.blankRecord();
    data::writeJournalEntry(record, entry);
    journal.append(record);
  }
  return entries.size();
}

}  // namespace

std::string carryText(std::string_view sourceYear, std::string_view sourceSequence,
                      std::string_view accountText) {
  // The layout is read back by position. "Übertrag:" takes 9 bytes in Windows-1252, so the year
  // starts at offset 9, the slash stands at 13 and the sequence at 14; as UTF-8 the Ü would take
  // two bytes and shift them all. With a four-digit year and two-digit sequence the prefix is 19
  // bytes long, which leaves 44 for the account text.
  std::string out = std::string("Übertrag:"_cp) + std::string(sourceYear) + "/" +
                    std::string(sourceSequence) + " - " + std::string(accountText);
  if (out.size() > kTextWidth) out.resize(kTextWidth);
  return out;
}

// Uses the offsets set by carryText and does not check what stands there, so the result may not be
// a real file name; it is meant for display. sourceJournalNamedIn is the checked counterpart.
std::string nameFromText(std::string_view text) {
  return "kr" + std::string(data::slice(text, 9, 4)) + std::string(data::slice(text, 14, 2)) + ".dbf";
}

std::optional<std::string> sourceJournalNamedIn(std::string_view text) {
  const std::string_view year = data::slice(text, 9, 4);
  const std::string_view sequence = data::slice(text, 14, 2);
  // "Übertrag:2023/01 - Kasse" yields "2023" and "01" and so "kr202301.dbf"; a text with anything
  // but digits at these places names no journal.
  if (!allDigits(year, 4) || !allDigits(sequence, 2)) return std::nullopt;
  return journalName(year, sequence);
}

data::Entries carryForwardEntries(const data::Entries& sourceJournal, const data::PlanLookup& sourcePlan,
                                   std::string_view sourceYear, std::string_view sourceSequence,
                                   int targetYear) {
  using statement::AccountKind;
  data::Entries entries;
  // This order is also the order of the numbers, since numberEntries walks the list from front to
  // back.
  for (const AccountKind kind : {AccountKind::Liquid, AccountKind::OtherAsset, AccountKind::Liability}) {
    for (const statement::BalanceGroup& account : statement::accountsToCarry(kind, sourceJournal)) {
      const std::string code = trimRight(account.key);
      const int64_t balance = account.sums.closingNet();
      // Checked while planning, so an oversized balance stops the run before any file is touched.
      // A balance of exactly the maximum, in either direction, is still accepted.
      if (balance > data::kMaxAmountCents || balance < -data::kMaxAmountCents) {
        throw Error(ErrorCode::TooLarge, "Der Saldo des Kontos " + data::cp1252ToUtf8(code) + " (" +
                                             data::formatAmount(balance).toStdString() +
                                             ") ist zu groß für die Tabelle.");
      }
      data::JournalEntry e;
      e.datum = dbase::Date{targetYear, 1, 1};
      e.cod = code;
      e.codd = code;
      e.text = carryText(sourceYear, sourceSequence, sourcePlan.accountText(account.key));
      // The sign picks the column and both amounts stay non-negative: a balance of 12345 cents
      // becomes income with einnahme 12345 and ausgabe 0, one of -500 becomes an expense with
      // ausgabe 500.
      e.ea = balance > 0 ? data::journal::kIncome : data::journal::kExpense;
      e.einnahme = balance > 0 ? balance : 0;
      e.ausgabe = balance < 0 ? -balance : 0;
      // This mark is what a later run looks for: checkCarryForward finds the source year through
      // it, and applyIntoExisting deletes the entries that carry it.
      e.eroeffnung = data::journal::kOpening;
      entries.push_back(std::move(e));
    }
  }
  return entries;
}

void numberEntries(data::Entries& entries, std::vector<int64_t> usedNumbers) {
  const std::set<int64_t> used(usedNumbers.begin(), usedNumbers.end());
  int64_t previous = 0;
  for (data::JournalEntry& e : entries) {
    // Starting above the previous number keeps the new entries distinct without adding them to the
    // set. With 1, 2 and 4 in use, three entries get 3, 5 and 6.
    int64_t candidate = previous + 1;
    while (used.contains(candidate)) ++candidate;
    e.nummer = candidate;
    previous = candidate;
  }
}

namespace {

// The source files of a run, found without regard to case.
CarryPlan planFrom(CarryMode mode, const util::ProgramValues& values, const std::string& sourceName) {
  CarryPlan plan;
  plan.mode = mode;
  plan.values = values;
  plan.sourceJournal = dbase::resolveCaseInsensitive(values.dataFolder, sourceName);
  plan.sourcePlan = dbase::resolveCaseInsensitive(values.dataFolder, data::planFileFor(sourceName));
  return plan;
}

// Expects a line that passed isYearLine, as std::stoi throws on a text without digits. The path is
// resolved the same way as the source's, which lets the callers compare the two.
void aimAt(CarryPlan& plan, const YearLine& target) {
  plan.targetJournal =
      dbase::resolveCaseInsensitive(plan.values.dataFolder, journalName(target.year(), target.sequence()));
  plan.targetLabel = lineLabel(target);
  plan.targetYear = std::stoi(target.year());
}

void refuseNoYear(util::Prompter& prompter, std::string_view what) {
  prompter.showMessage(QStringLiteral("Kein Rechnungsjahr: ") + data::fromCp1252(what) +
                       QStringLiteral(". ") + kNothingChanged);
}

}  // namespace

std::optional<CarryPlan> planYearClosing(const util::ProgramValues& values, const YearLine& source,
                                         util::Prompter& prompter) {
  // The digit check must come before std::stoi. Year 9999 is refused because its successor would
  // need five digits, while file names and dates hold four.
  if (!isYearLine(source) || std::stoi(source.year()) >= 9999) {
    prompter.showMessage(QStringLiteral("Aus dem Jahr ") + data::fromCp1252(lineLabel(source)) +
                         QStringLiteral(" kann kein folgendes Rechnungsjahr eröffnet werden."));
    return std::nullopt;
  }
  CarryPlan plan = planFrom(CarryMode::CloseYear, values, journalName(source.year(), source.sequence()));
  // Line "2024-02" gives target year 2025 and label "2025". targetJournal stays empty here, since
  // the sequence number of the new pair is only settled by nextYearNames when the plan is applied.
  plan.targetYear = std::stoi(source.year()) + 1;
  plan.targetLabel = std::to_string(plan.targetYear);
  return computeEntries(std::move(plan), prompter);
}

std::optional<CarryPlan> planCarryUpdate(const util::ProgramValues& values, const YearLine& target,
                                         const std::string& sourceJournal, util::Prompter& prompter) {
  const std::string sourceName = fileNameOf(sourceJournal);
  // The name may come from outside the year list, so it has to show a four-digit year and a
  // two-digit sequence before it is used to look up files.
  const bool sourceNamed =
      allDigits(data::yearOf(sourceName), 4) && allDigits(data::sequenceOf(sourceName), 2);
  if (!isYearLine(target) || !sourceNamed) {
    // When the target line is good, the source must be the part that failed, so the message names
    // the one at fault.
    refuseNoYear(prompter, isYearLine(target) ? sourceName : target.text);
    return std::nullopt;
  }
  CarryPlan plan = planFrom(CarryMode::UpdateExisting, values, sourceName);
  aimAt(plan, target);
  // Carrying a year into itself would replace its opening entries with its own closing balances.
  // Case is ignored because both names may be spelled differently and still mean the same file.
  if (data::equalsIgnoreCaseCp1252(plan.sourceJournal, plan.targetJournal)) {
    refuseSameYear(prompter, plan.targetLabel);
    return std::nullopt;
  }
  return computeEntries(std::move(plan), prompter);
}

std::optional<CarryPlan> planCarryInto(const util::ProgramValues& values, const YearLine& source,
                                       const YearLine& target, util::Prompter& prompter) {
  // Both lines are checked before journalName and aimAt cut them apart; after that the path is the
  // same as in planCarryUpdate.
  if (!isYearLine(source) || !isYearLine(target)) {
    refuseNoYear(prompter, isYearLine(source) ? target.text : source.text);
    return std::nullopt;
  }
  CarryPlan plan = planFrom(CarryMode::IntoExisting, values, journalName(source.year(), source.sequence()));
  aimAt(plan, target);
  if (data::equalsIgnoreCaseCp1252(plan.sourceJournal, plan.targetJournal)) {
    refuseSameYear(prompter, plan.targetLabel);
    return std::nullopt;
  }
  return computeEntries(std::move(plan), prompter);
}

namespace {

// The new pair is written completely into the staging folder (journal from the template, the
// source plan with its header, the carried entries) and put in place together: a failure or a
// kill leaves no part of it in the data folder.
CarryResult applyClosing(const CarryPlan& plan, util::Prompter& prompter) {
  CarryResult result;
  const std::string& folder = plan.values.dataFolder;
  const std::string year = std::to_string(plan.targetYear);
  std::string journalName = "kr" + year + "??.dbf";
  try {
    std::string missing;
    const std::optional<NewYear> names = nextYearNames(plan.values, year, &missing);
    if (!names) {
      // A missing template is reported through its own outcome and not as an exception, and it is
      // found before anything has been staged.
      prompter.showMessage(online::missingFileMessage(missing, plan.values.programFolder));
      result.outcome = CarryResult::Outcome::TemplateMissing;
      return result;
    }
    journalName = names->journalName();
    // The inner try keeps the FolderChange alive while its explain() turns the exception into a
    // message; the outer handler then shows that message and sets the outcome.
    FolderChange change(folder);
    try {
      const std::string planPath = change.stageTable(names->planName());
      const std::string journalPath = change.stageTable(names->journalName());
      // The plan's index is not copied but built anew on the staged file. The handle is a
      // temporary, released at the end of the statement that adds the tags.
      dbase::Table::copyWithoutIndex(plan.sourcePlan, planPath);
      dbase::Table::open(planPath, dbase::OpenMode::Exclusive)->addTags(data::plan::tags());
      {
        // The block ends the journal's lifetime before commit() moves the staged files into place.
        const auto journal = copyJournalTemplate(folder, journalPath);
        result.entriesWritten = appendEntries(*journal, plan.entries);
        addNewJournalTags(*journal);
      }
      change.commit();
    } catch (const std::exception& e) {
      throw Error(ErrorCode::Io, change.explain(e));
    }
  } catch (const std::exception& e) {
    prompter.showError(failureText(e) +
                       QStringLiteral("\n\nDer Jahresabschluss wurde abgebrochen; das neue Jahr ") +
                       data::fromCp1252(journalName) + QStringLiteral(" wurde wieder entfernt."));
    result.outcome = CarryResult::Outcome::Failed;
    // The count was set before commit(), which can still fail, so it is taken back here.
    result.entriesWritten = 0;
    return result;
  }
  result.outcome = CarryResult::Outcome::Done;
  result.targetJournal = journalName;
  return result;
}

// The target journal is copied into the staging folder with its index, changed there and put in
// place as a whole: the year keeps its old opening entries or has all the new ones.
CarryResult applyIntoExisting(const CarryPlan& plan, util::Prompter& prompter) {
  CarryResult result;
  const std::string targetName = fileNameOf(plan.targetJournal);
  try {
    // The backup has its own handler because nothing has been changed yet: the result keeps its
    // default outcome, Refused, instead of Failed.
    result.backupFolder = backupYearPair(plan.values.dataFolder, targetName);
  } catch (const std::exception& e) {
    prompter.showError(failureText(e) + QStringLiteral("\n\nDer Übertrag wurde nicht ausgeführt. ") +
                       kNothingChanged);
    return result;
  }
  try {
    FolderChange change(plan.values.dataFolder);
    try {
      const std::string staged = change.stageTable(targetName);
      copyFileDurably(plan.targetJournal, staged);
      // A year may lack its index file. Then only the table is copied, and the tags fall back to
      // the journal's standard set below.
      const std::string index = dbase::resolvePath(dbase::Table::indexPathFor(plan.targetJournal));
      if (dbase::fileExists(index))
        copyFileDurably(index, data::inFolder(fs::path(staged).parent_path().string(), fileNameOf(index)));
      // The copy's rows change without its index, which is built once at the end with the tags
      // the year has (or the journal's, when its index cannot be read: an interrupted change).
      dbase::TagList tags = dbase::readableTags(staged);
      if (tags.empty()) tags = data::journal::tags();
      {
        const auto journal = dbase::Table::openWithoutIndex(staged, dbase::OpenMode::Exclusive);
        // Deleting must come before appending: the new entries carry the same opening mark and
        // would otherwise be deleted with the old ones.
        dbase::deleteWhere(*journal, [](const dbase::Record& record) {
          return data::readScaled(record, data::journal::kEroeffnung, 0) == data::journal::kOpening;
        });
        result.entriesWritten = appendEntries(*journal, plan.entries);
        journal->replaceIndex(tags);
      }
      change.commit();
    } catch (const std::exception& e) {
      throw Error(ErrorCode::Io, change.explain(e));
    }
  } catch (const std::exception& e) {
    prompter.showError(failureText(e) + QStringLiteral("\n\nDer Übertrag wurde abgebrochen; das Jahr ") +
                       data::fromCp1252(plan.targetLabel) + QStringLiteral(" ist unverändert."));
    result.outcome = CarryResult::Outcome::Failed;
    // backupFolder stays filled in the result, since the backup was made even though the change
    // did not go through.
    result.entriesWritten = 0;
    return result;
  }
  result.outcome = CarryResult::Outcome::Done;
  result.targetJournal = targetName;
  return result;
}

}  // namespace

CarryResult applyCarryPlan(const CarryPlan& plan, util::Prompter& prompter) {
  // Updating and carrying into a chosen year differ only in how the source was found, so both are
  // written the same way.
  return plan.mode == CarryMode::CloseYear ? applyClosing(plan, prompter) : applyIntoExisting(plan, prompter);
}

CarryResult closeYearAndOpenNext(const util::ProgramValues& values, const YearLine& source,
                                 util::Prompter& prompter) {
  const std::optional<CarryPlan> plan = planYearClosing(values, source, prompter);
  // Without a plan the message was already shown, and a default CarryResult reports Refused. The
  // two functions below work the same way.
  return plan ? applyCarryPlan(*plan, prompter) : CarryResult{};
}

CarryResult updateCarryForward(const util::ProgramValues& values, const YearLine& target,
                               const std::string& sourceJournal, util::Prompter& prompter) {
  const std::optional<CarryPlan> plan = planCarryUpdate(values, target, sourceJournal, prompter);
  return plan ? applyCarryPlan(*plan, prompter) : CarryResult{};
}

CarryResult carryIntoYear(const util::ProgramValues& values, const YearLine& source, const YearLine& target,
                          util::Prompter& prompter) {
  const std::optional<CarryPlan> plan = planCarryInto(values, source, target, prompter);
  return plan ? applyCarryPlan(*plan, prompter) : CarryResult{};
}

UpdateCheck checkCarryForward(const util::ProgramValues& values, const YearLine& target,
                              util::Prompter& prompter) {
  UpdateCheck check;
  if (!isYearLine(target)) return check;
  std::optional<std::string> openingText;
  try {
    const data::Entries journal = data::readJournal(
        dbase::resolveCaseInsensitive(values.dataFolder, journalName(target.year(), target.sequence())));
    for (const data::JournalEntry& e : journal) {
      // The first opening entry met decides the source year; later ones are not compared with it.
      if (e.eroeffnung == data::journal::kOpening) {
        openingText = e.text;
        break;
      }
    }
  } catch (const std::exception& e) {
    prompter.showError(failureText(e));
    return check;
  }
  if (!openingText) {
    check.result = UpdateCheck::Result::ChooseSource;
    return check;
  }
  // Set before the check so that the message below can show what the text holds even when it names
  // no valid journal.
  check.sourceJournal = nameFromText(*openingText);
  if (const std::optional<std::string> named = sourceJournalNamedIn(*openingText)) {
    const std::string path = dbase::resolveCaseInsensitive(values.dataFolder, *named);
    try {
      // Opened only to test that the table can be read; the handle is dropped at once, and the
      // index plays no part.
      dbase::Table::openWithoutIndex(path, dbase::OpenMode::ReadOnly);
      check.result = UpdateCheck::Result::UpdateFromSource;
      // The name as found on disk replaces the one built from the text; it is what the caller
      // hands on to updateCarryForward.
      check.sourceJournal = fileNameOf(path);
      return check;
    } catch (const std::exception&) {
      // Not readable: the same message as a missing year.
    }
  }
  prompter.showMessage(QStringLiteral("Kann das Jahr ") + data::fromCp1252(check.sourceJournal) +
                       QStringLiteral(" nicht finden"));
  check.result = UpdateCheck::Result::SourceMissing;
  return check;
}

}  // namespace years
