#include "tool/toollist.h"

#include "core/data/datetext.h"
#include "core/print/accountchoice.h"
#include "core/print/error.h"

namespace print {

namespace {

std::optional<dbase::Date> date(const QString& text) {
  if (text.isEmpty()) return std::nullopt;
  return data::tryParseDate(text);
}

}  // namespace

ListInput toolListInput(const ListOptions& o, data::YearData& year, PageEngine& e, QString& notice) {
  const bool byMainGroup = applyChoice(e, {o.kind, o.selectionKind(), kPrinter});
  ListInput input;
  if (o.kind == ListChoice::DayJournal) {
    JournalRange range;
    if (!o.fromDate.isEmpty()) {
      range = {true, o.fromDate, o.toDate};
    } else {
      range.from = o.from.isEmpty() ? QStringLiteral("1") : o.from;
      range.to = o.to.isEmpty() ? QString::number(journalBounds(year.journal()).lastNumber) : o.to;
    }
    input.journal = prepareJournal(year.journal(), range);
  } else if (e.accountListing == 1) {
    ChoiceRequest request;
    request.byMainGroup = byMainGroup;
    request.chosen = o.codes.isEmpty() ? choiceEntries(year.plan(), request.byMainGroup) : o.codes;
    request.withDetails = o.detail;
    request.selectionKind = o.selectionKind();
    request.text = o.text.value_or(QString());
    request.journalStart = journalBounds(year.journal()).firstDate;
    request.startDate = date(o.startDate);
    request.endDate = date(o.endDate);
    switch (buildAccountQuery(year, request, input.accounts)) {
      case ChoiceOutcome::Ok:
        break;
      case ChoiceOutcome::NoneChosen:
        notice = noneChosenMessage(request.byMainGroup);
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
