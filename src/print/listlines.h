#pragma once

#include <QString>
#include <string>
#include <string_view>

#include "data/journaltable.h"
#include "print/pageengine.h"
#include "print/yeardata.h"

namespace print {

// The line operations the lists share. Each asks `contr` first and draws nothing when the
// screen list was aborted.

// Page head of the account listings: `Titelzeile` and the date and time of printing.
void Kopfformulare(PageEngine& e);
// Main-group head for a four-character code (" E01").
void zeilehk(PageEngine& e, const PlanLookup& plan, std::string_view code);
// Sub-group head for a six-character code, named by the plan.
void zeileuk(PageEngine& e, const PlanLookup& plan, std::string_view code);
// Sub-group head of the group being listed (`zeileuk("xy")`): the linked record's text.
void zeileukxy(PageEngine& e, std::string_view gruppencode, const std::string& linkedText);
void zeileus(PageEngine& e);
void zeilehs(PageEngine& e, const QString& haupttext);
void zeilezz(PageEngine& e);

// Entry row; `zeilez1` exchanges the two amount columns.
void zeilez(PageEngine& e, const data::JournalEntry& entry);
void zeilez1(PageEngine& e, const data::JournalEntry& entry);
// Total line "TOTAL: " with `SummeTotal`.
void zeilets(PageEngine& e);

}  // namespace print
