#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "core/print/menuchoice.h"

namespace print {

// `kolvtool list JOURNAL.dbf --kind KIND --pdf OUT.pdf [options]`, as parsed.
struct ListOptions {
  QString journal;
  QString pdf;
  ListChoice kind = ListChoice::AllMovements;
  QString from, to;          // journal by numbers
  QString fromDate, toDate;  // journal by dates
  QStringList codes;         // cash accounts (kassa) or main groups (hauptwahl)
  bool detail = false;
  std::optional<QString> text;
  QString startDate, endDate;  // date selection

  int selectionKind() const { return text ? 1 : (startDate.isEmpty() ? 0 : 2); }
};

// Parses the arguments after "list"; throws print::Error (BadArgument) with a German message.
ListOptions parseListOptions(const QStringList& args);
// The text of --help.
QString toolUsage();

}  // namespace print
