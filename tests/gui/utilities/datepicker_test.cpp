/*
 * Checks the month arithmetic and the month titles as plain functions, then works the date picker
 * by mouse and keyboard while its own modal loop runs. In the window tests the lambda given to
 * runModal acts on the open dialog, and the checks after it read the dialog result and the date
 * left in the window. The dates expected there follow from the shift rule tested first: a day that
 * the target month lacks becomes that month's last day.
 */
#include "gui/utilities/datepickerwindow.h"

#include <gtest/gtest.h>

#include <QCalendarWidget>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include "core/util/calendarmonth.h"
#include "support/windowdriver.h"

namespace {

using testsupport::runModal;
using testsupport::settle;

TEST(CalendarMonth, KeepsTheDayWhereTheMonthHasIt) {
  struct Case {
    QDate from;
    int months;
    QDate to;
  };
  // From 31 January the step gives the 29th in 2024 and the 28th in 2023, so leap years count.
  // Steps from December forward and from January back must also change the year.
  const Case cases[] = {
      {QDate(2024, 1, 31), 1, QDate(2024, 2, 29)},   {QDate(2023, 1, 31), 1, QDate(2023, 2, 28)},
      {QDate(2024, 3, 31), -1, QDate(2024, 2, 29)},  {QDate(2024, 12, 15), 1, QDate(2025, 1, 15)},
      {QDate(2024, 1, 10), -1, QDate(2023, 12, 10)}, {QDate(2024, 5, 31), 1, QDate(2024, 6, 30)}};
  for (const Case& c : cases)
    EXPECT_EQ(util::shiftMonth(c.from, c.months), c.to) << c.from.toString().toStdString();
}

TEST(CalendarMonth, TitleIsTheLongMonthNameAndTheYear) {
  const QLocale de(QLocale::German, QLocale::Germany);
  EXPECT_EQ(util::monthTitle(QDate(2024, 1, 31), de), QStringLiteral("Januar, 2024"));
  EXPECT_EQ(util::monthTitle(QDate(2024, 3, 1), de), QString::fromUtf8("März, 2024"));
  // Same language, other country: the title takes its month name from the whole locale, so Austria
  // gets "Jänner" where Germany gets "Januar".
  EXPECT_EQ(util::monthTitle(QDate(2024, 1, 31), QLocale(QLocale::German, QLocale::Austria)),
            QString::fromUtf8("Jänner, 2024"));
}

TEST(DatePicker, MonthButtonsMoveAndOkTakesTheDate) {
  util::DatePickerWindow w;
  w.setDate(QDate(2024, 1, 31));
  std::vector<std::pair<QString, QDate>> seen;
  const testsupport::ModalRun run = runModal(w, [&](QDialog&) {
    seen.emplace_back(w.titleLabel->text(), w.date());
    QTest::mouseClick(w.nextMonthButton, Qt::LeftButton);
    seen.emplace_back(w.titleLabel->text(), w.date());
    QTest::mouseClick(w.nextMonthButton, Qt::LeftButton);
    seen.emplace_back(w.titleLabel->text(), w.date());
    // Three steps back from 29 March pass 29 February and 29 January and end on 29 December. The
    // 31st set at the start does not come back, because a step starts from the current date.
    QTest::mouseClick(w.previousMonthButton, Qt::LeftButton);
    QTest::mouseClick(w.previousMonthButton, Qt::LeftButton);
    QTest::mouseClick(w.previousMonthButton, Qt::LeftButton);
    seen.emplace_back(w.titleLabel->text(), w.date());
    QTest::mouseClick(w.okButton, Qt::LeftButton);
  });
  const std::vector<std::pair<QString, QDate>> expected = {
      {QStringLiteral("Januar, 2024"), QDate(2024, 1, 31)},
      {QStringLiteral("Februar, 2024"), QDate(2024, 2, 29)},
      {QString::fromUtf8("März, 2024"), QDate(2024, 3, 29)},
      {QStringLiteral("Dezember, 2023"), QDate(2023, 12, 29)}};
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(run.result, QDialog::Accepted);
  EXPECT_EQ(w.date(), QDate(2023, 12, 29));
}

TEST(DatePicker, KeyboardChoosesDayAndMonthAndEnterTakesIt) {
  util::DatePickerWindow w;
  w.setDate(QDate(2024, 1, 31));
  QString title;
  const testsupport::ModalRun run = runModal(w, [&](QDialog&) {
    QWidget* view = w.calendar->findChild<QTableView*>();
    // A failed ASSERT leaves just this lambda; the checks after runModal still run.
    ASSERT_TRUE(view);
    view->setFocus();
    QTest::keyClick(view, Qt::Key_PageDown);  // 29.02.2024
    QTest::keyClick(view, Qt::Key_Left);      // 28.02.2024
    title = w.titleLabel->text();
    QTest::keyClick(view, Qt::Key_Return);
  });
  EXPECT_EQ(title, QStringLiteral("Februar, 2024"));
  EXPECT_EQ(run.result, QDialog::Accepted);
  EXPECT_EQ(w.date(), QDate(2024, 2, 28));
}

TEST(DatePicker, WeekStartsOnSundayWithoutTheCalendarsOwnNavigation) {
  util::DatePickerWindow w;
  EXPECT_EQ(w.windowTitle(), QString::fromUtf8("Wählen Sie ein Datum aus"));
  EXPECT_EQ(w.calendar->firstDayOfWeek(), Qt::Sunday);
  EXPECT_FALSE(w.calendar->isNavigationBarVisible());
  EXPECT_EQ(w.okButton->text(), QStringLiteral("&OK"));
  EXPECT_EQ(w.cancelButton->text(), QStringLiteral("&Cancel"));
  EXPECT_TRUE(w.okButton->isDefault());
  w.setDate(QDate(2024, 1, 31));
  const testsupport::ModalRun run =
      runModal(w, [&](QDialog&) { QTest::mouseClick(w.cancelButton, Qt::LeftButton); });
  EXPECT_EQ(run.result, QDialog::Rejected);
}

}  // namespace
