/*
 * Shifts dates by whole months through QDate and titles them in the given locale, keeping no
 * state.
 */
#include "core/util/calendarmonth.h"

namespace util {

QDate shiftMonth(const QDate& date, int months) { return date.addMonths(months); }

QString monthTitle(const QDate& date, const QLocale& locale) {
  return locale.monthName(date.month(), QLocale::LongFormat) + QStringLiteral(", ") +
         QString::number(date.year());
}

}  // namespace util
