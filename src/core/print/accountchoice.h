#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <string>

#include "core/data/yeardata.h"
#include "core/print/cashstatus.h"
#include "dbase/date.h"

namespace print {

// At most this many entries may be chosen in the account selection.
inline constexpr int kMaxChosen = 181;

// The entries the account selection offers: cash accounts "C0101 - TEXTH / TEXT" (every plan
// record whose code starts with " C" or " P"), or main groups "A05 - TEXT".
QStringList choiceEntries(const data::PlanLookup& plan, bool byMainGroup);
// The code an entry stands for: its first five (cash) or three (main group) characters, fewer
// when its code is shorter.
std::string choiceCode(const QString& entry, bool byMainGroup);

// The account choice with the menu's selection, as values.
struct ChoiceRequest {
  QStringList chosen;
  bool byMainGroup = false;
  bool withDetails = true;
  int selectionKind = 0;
  QString text;                             // text selection
  std::optional<dbase::Date> journalStart;  // date selection: first journal date ...
  std::optional<dbase::Date> startDate;     // ... entries before this are carried over ...
  std::optional<dbase::Date> endDate;       // ... up to this date
};

enum class ChoiceOutcome { Ok, NoneChosen, TooMany };

// Builds the query of the cash status or main-group listing ("OK" of the account selection).
// With a date selection the entries of the date range are first copied into "temp.dbf".
// NoneChosen and TooMany leave query empty.
ChoiceOutcome buildAccountQuery(data::YearData& year, const ChoiceRequest& request, AccountQuery& query);

// The messages of the choice.
QString noneChosenMessage(bool byMainGroup);
QString tooManyMessage();

}  // namespace print
