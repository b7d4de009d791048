#pragma once

// Dates as the user reads and types them: the short date format "dd.MM.yyyy".

#include <QDate>
#include <QString>
#include <optional>

#include "dbase/date.h"

namespace data {

QString formatDate(const dbase::Date& date);                 // "05.03.2024"
QString formatDate(const std::optional<dbase::Date>& date);  // empty for no date

// Day and month with one or two digits, a four-digit year, points between; blanks around are
// ignored. Impossible days (31.04.2024) are no date.
std::optional<dbase::Date> tryParseDate(QStringView typed);
// The same; text that is no date throws data::Error with a German message.
dbase::Date parseDate(QStringView typed);

QDate toQDate(const dbase::Date& date);
dbase::Date fromQDate(const QDate& date);

}  // namespace data
