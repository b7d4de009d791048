#pragma once

// Helpers of the statement and closing tests: year pairs written straight into a data folder,
// balance rows as text, and journals read back by dbfread.

#include <QString>
#include <QStringList>
#include <string>
#include <vector>

#include "core/data/plantable.h"
#include "core/data/yeardata.h"
#include "core/statement/balance.h"
#include "support/yearfixture.h"

namespace stmttest {

// The small plan of the print tests with a second liability group (P01) and the main groups
// of the codes used here.
std::vector<data::PlanRecord> planRecords();

// Writes kr<yyyynn>.dbf (with its tags) and kw<yyyynn>.dbf into the data folder, replacing them.
void writeYear(const testsupport::DataFolder& folder, const std::string& yyyynn,
               const data::Entries& journal, const std::vector<data::PlanRecord>& plan = planRecords());

// Rows as "text | 1 January | 31 December", texts in UTF-8 and amounts as on screen.
QStringList dump(const std::vector<statement::BalanceRow>& rows);

// A journal as dbfread reads it, one line per live row in stored order:
// NUMMER|DATUM|COD|CODD|TEXT|EINNAHME|AUSGABE|EA|EROEFFNUNG (numbers and dates as stored, trimmed;
// texts without trailing blanks).
std::string dbfreadJournal(const std::string& path);

std::string fileBytes(const std::string& path);

}  // namespace stmttest
