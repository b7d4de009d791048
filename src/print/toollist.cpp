/*
 * Turns the options of a list call into the input for drawing it, along one of three paths: a
 * journal range, a query over chosen accounts, or a selection by text and dates. applyChoice runs
 * first, and the branch then reads kassenwahl from the engine.
 */
#include "print/toollist.h"

#include "data/datetext.h"
#include "print/accountchoice.h"
#include "print/error.h"

namespace print {

namespace {

std::optional<dbase::Date> date(const QString& text) {
  if (text.isEmpty()) return std::nullopt;
  return data::tryParseDate(text);
}

}  // namespace

ListInput toolListInput(const ListOptions& o, YearData& year, PageEngine& e, QString& notice) {
  const int hauptgruppenwahl = applyChoice(e, {o.kind, o.auswahlart(), kDrucker});
  ListInput input;
  if (o.kind == ListChoice::Tagesjournal) {
    JournalRange range;
    // A start date decides for the range by date; the numbers in from and to are then ignored.
    if (!o.fromDate.isEmpty()) {
      range = {true, o.fromDate, o.toDate};
    } else {
      range.von = o.from.isEmpty() ? QStringLiteral("1") : o.from;
      range.bis = o.to.isEmpty() ? QString::number(journalBounds(year.journal()).lastNumber) : o.to;
    }
    input.journal = prepareJournal(year.journal(), range);
  } else if (e.kassenwahl == 1) {
    ChoiceRequest request;
    request.hauptgruppenwahl = hauptgruppenwahl == 1;
    // Without codes the request takes the entries choiceEntries returns for the plan.
    request.chosen = o.codes.isEmpty() ? choiceEntries(year.plan(), request.hauptgruppenwahl) : o.codes;
    request.detailansicht = o.detail;
    request.auswahlart = o.auswahlart();
    request.text = o.text.value_or(QString());
    request.journalbeginn = journalBounds(year.journal()).firstDate;
    request.startdatum = date(o.startDate);
    request.enddatum = date(o.endDate);
    switch (buildAccountQuery(year, request, input.accounts)) {
      case ChoiceOutcome::Ok:
        break;
      case ChoiceOutcome::NoneChosen:
        // This is no failure: the caller gets the notice along with the input, whereas too many
        // entries throw.
        notice = noneChosenMessage(request.hauptgruppenwahl);
        break;
      case ChoiceOutcome::TooMany:
        throw Error(ErrorCode::BadArgument, tooManyMessage().toStdString());
    }
  } else {
    input.selection.text = o.text.value_or(QString());
    input.selection.from = date(o.startDate);
    input.selection.to = date(o.endDate);
  }
  return input;
}

}  // namespace print
