#pragma once

#include <QString>

namespace dbase {
class View;
}

namespace app {

// The orders of the ordering box, in the order of its items.
enum class JournalOrder { ByNumber, ByCode, ByDate };

QString orderText(JournalOrder order);  // "Reihenfolge nach Nummern", ...
// Orders the journal view: by the field NUMMER, or by the tags "Cod" and "Datum".
void applyOrder(dbase::View& journal, JournalOrder order);

}  // namespace app
