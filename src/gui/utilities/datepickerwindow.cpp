/*
 * Lets the user pick a day from a month grid and closes as accepted or rejected; the caller sets a
 * date first and reads date() back afterwards. The selected date lives only in the calendar
 * control: the arrow buttons, the page keys and setDate() all change that selection, and the title
 * above the grid is rebuilt from it. Month steps run through setDate(), so each one also refreshes
 * the title and puts the focus back on the calendar.
 */
#include "gui/utilities/datepickerwindow.h"

#include <QCalendarWidget>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "core/data/amount.h"
#include "core/util/calendarmonth.h"
#include "core/util/helpcontext.h"
#include "gui/utilities/accessible.h"

namespace util {

// The title label holds placeholder text until showTitle() runs for the first time, by setDate()
// or by a change of selection.
DatePickerWindow::DatePickerWindow(QWidget* parent)
    : QDialog(parent,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("DatePickerWindow"));
  setWindowTitle(QString::fromUtf8("Wählen Sie ein Datum aus"));
  setHelpContext(this, help::kDatePicker);

  previousMonthButton = named(new QToolButton, "previousMonthButton", QStringLiteral("Voriger Monat"));
  previousMonthButton->setArrowType(Qt::LeftArrow);
  nextMonthButton = named(new QToolButton, "nextMonthButton", QString::fromUtf8("Nächster Monat"));
  nextMonthButton->setArrowType(Qt::RightArrow);
  titleLabel = named(new QLabel(QString::fromUtf8("Jänner 2000")), "titleLabel", QStringLiteral("Monat"));
  titleLabel->setAlignment(Qt::AlignCenter);
  QFont bold = titleLabel->font();
  bold.setBold(true);
  titleLabel->setFont(bold);
  auto* head = new QHBoxLayout;
  head->addWidget(previousMonthButton);
  head->addWidget(titleLabel, 1);
  head->addWidget(nextMonthButton);

  calendar = named(new QCalendarWidget, "calendar", QStringLiteral("Kalender"));
  calendar->setLocale(data::numberLocale());
  // Must follow setLocale(): a change of locale resets the calendar's first weekday to that
  // locale's own, which would undo Sunday.
  calendar->setFirstDayOfWeek(Qt::Sunday);
  calendar->setNavigationBarVisible(false);
  calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
  calendar->setHorizontalHeaderFormat(QCalendarWidget::ShortDayNames);
  calendar->setGridVisible(true);
  // The table inside the calendar receives the key presses, so the filter sits there and not on
  // the calendar itself. Without it the page keys would keep the calendar's built-in handling.
  if (auto* view = calendar->findChild<QTableView*>()) view->installEventFilter(this);

  okButton = named(new QPushButton(QStringLiteral("&OK")), "okButton", QStringLiteral("OK"));
  cancelButton = named(new QPushButton(QStringLiteral("&Cancel")), "cancelButton", QStringLiteral("Cancel"));
  okButton->setDefault(true);
  // Keeps Cancel from taking over the default role from OK when it gets the focus.
  cancelButton->setAutoDefault(false);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(okButton);
  buttons->addWidget(cancelButton);

  auto* outer = new QVBoxLayout(this);
  outer->addLayout(head);
  outer->addWidget(calendar, 1);
  outer->addLayout(buttons);

  connect(previousMonthButton, &QToolButton::clicked, this, [this] { previousMonth(); });
  connect(nextMonthButton, &QToolButton::clicked, this, [this] { nextMonth(); });
  connect(calendar, &QCalendarWidget::selectionChanged, this, [this] { showTitle(); });
  // Enter or a double click on a day takes that day at once, without the OK button.
  connect(calendar, &QCalendarWidget::activated, this, [this] { accept(); });
  connect(okButton, &QPushButton::clicked, this, [this] { accept(); });
  connect(cancelButton, &QPushButton::clicked, this, [this] { reject(); });
  setTabOrder(calendar, okButton);
  setTabOrder(okButton, cancelButton);
  setTabOrder(cancelButton, previousMonthButton);
  setTabOrder(previousMonthButton, nextMonthButton);
  // The title bar shows the whole caption beside its icon and buttons.
  setMinimumWidth(std::max(minimumSizeHint().width(), captionWidth()));
}

int DatePickerWindow::captionWidth() const {
  QFont caption = font();
  // Measured in bold, with a fixed 160 pixels on top: a caption 200 pixels wide gives 360. The
  // window title must be set before this is called.
  caption.setBold(true);
  return QFontMetrics(caption).horizontalAdvance(windowTitle()) + 160;
}

void DatePickerWindow::setDate(const QDate& date) {
  calendar->setSelectedDate(date);
  // Needed even though selectionChanged is connected to showTitle(): choosing the date that is
  // already selected sends no signal.
  showTitle();
  calendar->setFocus();
}

QDate DatePickerWindow::date() const { return calendar->selectedDate(); }

// Steps from the selected date alone, so a day that had to be shortened for one month is not
// remembered for the next step.
void DatePickerWindow::previousMonth() { setDate(shiftMonth(date(), -1)); }

void DatePickerWindow::nextMonth() { setDate(shiftMonth(date(), 1)); }

void DatePickerWindow::showTitle() { titleLabel->setText(monthTitle(date(), data::numberLocale())); }

bool DatePickerWindow::eventFilter(QObject* watched, QEvent* event) {
  // Page keys move by a month as the two arrow buttons do.
  if (event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->modifiers() == Qt::NoModifier && key->key() == Qt::Key_PageUp) {
      previousMonth();
      // True ends the handling here; otherwise the calendar would act on the same press as well.
      return true;
    }
    if (key->modifiers() == Qt::NoModifier && key->key() == Qt::Key_PageDown) {
      nextMonth();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace util
