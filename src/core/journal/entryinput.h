#pragma once

// What the entry panel makes of typed dates and amounts, before a value reaches the row. The
// plain readers of data/ stay as they are; here a typed value that would silently mean something
// else than the treasurer meant is refused or questioned.

#include <QLocale>
#include <QString>
#include <cstdint>
#include <optional>

#include "core/data/amount.h"
#include "dbase/date.h"

namespace app {

// The year of the open journal ("Kr202601.dbf" → 2026); none without a year file name.
std::optional<int> openJournalYear(const std::string& journalFile);

// A typed date: day and month with one or two digits, a year with four digits or with two,
// which then lies in the open year's century ("05.01.26" in 2026 → 05.01.2026).
std::optional<dbase::Date> parseEntryDate(QStringView typed, std::optional<int> openYear);

// The question asked before a date outside the open year is stored ("&Nein" keeps the old date).
QString outsideYearQuestion(const dbase::Date& date, int openYear);

// A typed amount. Points are thousands separators, so "12.50" would be 1.250,00; a point before
// exactly two final digits without a comma is refused as ambiguous. Throws data::Error with a
// German message for what is no amount.
int64_t parseEntryAmount(QStringView typed, const QLocale& locale = data::numberLocale());

}  // namespace app
