#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "core/print/menuchoice.h"
#include "tool/commandline.h"

namespace tool {

// `kolvtool list JOURNAL.dbf --kind KIND --pdf OUT.pdf [options]`, as read.
struct ListOptions {
  QString journal;
  QString pdf;
  print::ListChoice kind = print::ListChoice::AllMovements;
  QString from, to;          // journal by numbers
  QString fromDate, toDate;  // journal by dates
  QStringList codes;         // cash accounts (kassa) or main groups (hauptwahl)
  bool detail = false;
  std::optional<QString> text;
  QString startDate, endDate;  // date selection

  print::SelectionKind selectionKind() const {
    return text ? print::kTextSelection : (startDate.isEmpty() ? print::kNoSelection : print::kDateSelection);
  }
};

// The options and files of `kolvtool list`.
const Syntax& listSyntax();
// Checks what the command line holds against the chosen list; throws BadCall with a German message.
ListOptions readListOptions(const CommandLine& line);
// The text of `kolvtool list --help`; the kinds come from the list table.
QString listUsage();

}  // namespace tool
