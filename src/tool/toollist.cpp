/*
 * Turns the checked options of the list command into what one list draws. The choice is first
 * applied to the engine; then the list's own entry in the table decides which part of the input is
 * filled: a journal range, an account query, or a plain text or date selection.
 */
#include "tool/toollist.h"

#include "core/data/datetext.h"
#include "core/print/accountchoice.h"

namespace tool {

namespace {

std::optional<dbase::Date> date(const QString& text) {
  if (text.isEmpty()) return std::nullopt;
  return data::tryParseDate(text);
}

}  // namespace

print::ListInput toolListInput(const ListOptions& o, data::YearData& year, print::PageEngine& e,
                               QString& notice) {
  const print::ListSpec& list = print::listSpec(o.kind);
  const bool byMainGroup = print::applyChoice(e, {o.kind, o.selectionKind(), print::kPrinter});
  print::ListInput input;
  if (list.journalRange) {
    print::JournalRange range;
    if (!o.fromDate.isEmpty()) {
      range = {true, o.fromDate, o.toDate};
    } else {
      // An open end is filled from the journal: --from 50 alone, with 320 as the last number,
      // prints 50 to 320.
      range.from = o.from.isEmpty() ? QStringLiteral("1") : o.from;
      range.to = o.to.isEmpty() ? QString::number(print::journalBounds(year.journal()).lastNumber) : o.to;
    }
    input.journal = print::prepareJournal(year.journal(), range);
  } else if (list.accounts != print::AccountChoice::None) {
    print::ChoiceRequest request;
    request.byMainGroup = byMainGroup;
    // Without codes the request takes all entries the plan offers for this kind of choice.
    request.chosen = o.codes.isEmpty() ? print::choiceEntries(year.plan(), request.byMainGroup) : o.codes;
    request.withDetails = o.detail;
    request.selectionKind = o.selectionKind();
    request.text = o.text.value_or(QString());
    request.journalStart = print::journalBounds(year.journal()).firstDate;
    request.startDate = date(o.startDate);
    request.endDate = date(o.endDate);
    switch (print::buildAccountQuery(year, request, input.accounts)) {
      case print::ChoiceOutcome::Ok:
        break;
      case print::ChoiceOutcome::NoneChosen:
        // Not an error: the input is still returned, and the caller passes the message on.
        notice = print::noneChosenMessage(request.byMainGroup);
        break;
      case print::ChoiceOutcome::TooMany:
        throw BadCall(print::tooManyMessage());
    }
  } else {
    input.selection.text = o.text.value_or(QString());
    input.selection.from = date(o.startDate);
    input.selection.to = date(o.endDate);
  }
  return input;
}

}  // namespace tool
