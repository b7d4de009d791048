/*
 * Offers plan accounts as text entries and turns the chosen ones into a filtered, sorted
 * AccountQuery. The entry text is the link between both halves: choiceCode cuts the code back out
 * of what choiceEntries wrote, so the " - " separator and the code at the front must stay in step.
 * buildAccountQuery then picks journal entries by these codes, narrows them by text or date, and
 * orders them by code and date, because the drawing code groups neighbouring rows.
 */
#include "core/print/accountchoice.h"

#include <algorithm>
#include <set>

#include "core/data/accountcode.h"
#include "core/data/cp1252.h"
#include "core/print/groupedlist.h"
#include "dbase/paths.h"
#include "dbase/table.h"

namespace print {

QStringList choiceEntries(const data::PlanLookup& plan, bool byMainGroup) {
  QStringList out;
  for (const data::PlanRecord& r : plan.records()) {
    const std::string& c = r.cod;
    if (byMainGroup) {
      if (c.empty() || c[0] != 'H') continue;
      out << data::fromCp1252(data::kindAndMain(c)) + QStringLiteral(" - ") + data::fromCp1252(r.text);
    } else {
      if (c.size() < 2 || c[0] != ' ' || (c[1] != data::kAssets && c[1] != data::kLiabilities)) continue;
      out << data::fromCp1252(data::editText(c)) + QStringLiteral(" - ") + data::fromCp1252(r.texth) +
                 QStringLiteral(" / ") + data::fromCp1252(r.text);
    }
  }
  return out;
}

std::string choiceCode(const QString& entry, bool byMainGroup) {
  // A short code ("E1 - ...") ends at its separator.
  return data::toCp1252(entry.section(QStringLiteral(" - "), 0, 0).left(byMainGroup ? 3 : 5));
}

QString noneChosenMessage(bool byMainGroup) {
  return byMainGroup ? QStringLiteral("Sie haben keine Konten ausgewählt.")
                     : QStringLiteral("Sie haben keine Kassa ausgewählt.");
}

QString tooManyMessage() { return QStringLiteral("Sie haben zu viele Felder ausgewählt"); }

ChoiceOutcome buildAccountQuery(data::YearData& year, const ChoiceRequest& request, AccountQuery& query) {
  // Resetting first keeps rows of an earlier call out of a refused choice.
  query = AccountQuery{};
  query.byMainGroup = request.byMainGroup;
  if (request.chosen.isEmpty()) return ChoiceOutcome::NoneChosen;
  if (request.chosen.size() > kMaxChosen) return ChoiceOutcome::TooMany;
  query.withDetails = request.withDetails;

  std::set<std::string> codes;
  // The entries lack the leading blank that journal codes carry, so it is put back: "C0101 - ..."
  // becomes " C0101".
  for (const QString& entry : request.chosen) codes.insert(" " + choiceCode(entry, request.byMainGroup));
  auto chosen = [&](const data::JournalEntry& r) {
    if (request.byMainGroup) return codes.count(std::string(data::groupKey(r.cod))) > 0;
    return codes.count(r.codd) > 0;
  };

  data::Entries source;
  if (request.selectionKind == 2) {
    // The range begins at journalStart, not startDate, so entries before startDate stay in the
    // query for the carry-over. Undated entries drop out, and without journalStart or endDate
    // nothing is left.
    data::Entries range;
    for (const data::JournalEntry& r : year.journal())
      if (r.datum && request.journalStart && request.endDate && *request.journalStart <= *r.datum &&
          *r.datum <= *request.endDate)
        range.push_back(r);
    data::writeJournalTable(year.tempPath(), range);
    source = data::readJournal(year.tempPath());
    query.startDate = request.startDate;
  } else {
    source = year.journal();
  }
  Selection selection;
  selection.text = request.text;
  // A date choice has already been applied above, so only a text choice is tested here.
  for (const data::JournalEntry& r : source)
    if (chosen(r) && (request.selectionKind != 1 || passesSelection(r, 1, selection)))
      query.rows.push_back(r);

  const bool byCash = !request.byMainGroup;
  if (request.selectionKind == 2) {
    // Ordered by code and date only.
    std::stable_sort(query.rows.begin(), query.rows.end(), [byCash](const auto& a, const auto& b) {
      const std::string& ca = byCash ? a.codd : a.cod;
      const std::string& cb = byCash ? b.codd : b.cod;
      if (ca != cb) return ca < cb;
      return data::dateBefore(a.datum, b.datum);
    });
  } else {
    data::sortByCodeDateNumber(query.rows, byCash);
  }
  return ChoiceOutcome::Ok;
}

}  // namespace print
