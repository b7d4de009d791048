#include "core/journal/journalorder.h"

#include "dbase/view.h"

namespace app {

QString orderText(JournalOrder order) {
  switch (order) {
    case JournalOrder::Code:
      return QStringLiteral("Reihenfolge nach Code");
    case JournalOrder::Datum:
      return QStringLiteral("Reihenfolge nach Datum");
    case JournalOrder::Nummern:
      break;
  }
  return QStringLiteral("Reihenfolge nach Nummern");
}

void applyOrder(dbase::View& journal, JournalOrder order) {
  switch (order) {
    case JournalOrder::Code:
      journal.setOrder("Cod");
      return;
    case JournalOrder::Datum:
      journal.setOrder("Datum");
      return;
    case JournalOrder::Nummern:
      journal.setOrder("NUMMER");
      return;
  }
}

}  // namespace app
