#pragma once

#include <QDate>
#include <QLocale>
#include <QString>

namespace util {

// The date months later (earlier for a negative count), keeping the day where that month has
// it and taking the month's last day otherwise: 31.01.2024 + 1 → 29.02.2024.
QDate shiftMonth(const QDate& date, int months);

// The date picker's title: the long month name and the year, "Januar, 2024".
QString monthTitle(const QDate& date, const QLocale& locale);

}  // namespace util
