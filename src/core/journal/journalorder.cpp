/*
 * Supplies the label of a journal order and puts a journal view into it; a new order needs a case
 * in both switches.
 */
#include "core/journal/journalorder.h"

#include "dbase/view.h"

namespace app {

QString orderText(JournalOrder order) {
  switch (order) {
    case JournalOrder::ByCode:
      return QStringLiteral("Reihenfolge nach Code");
    case JournalOrder::ByDate:
      return QStringLiteral("Reihenfolge nach Datum");
    case JournalOrder::ByNumber:
      // Shares the return below, which also answers for a value outside the enum.
      break;
  }
  return QStringLiteral("Reihenfolge nach Nummern");
}

void applyOrder(dbase::View& journal, JournalOrder order) {
  switch (order) {
    case JournalOrder::ByCode:
      journal.setOrder("Cod");
      return;
    case JournalOrder::ByDate:
      journal.setOrder("Datum");
      return;
    case JournalOrder::ByNumber:
      journal.setOrder("NUMMER");
      return;
  }
}

}  // namespace app
