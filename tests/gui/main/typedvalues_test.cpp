// Typed dates and amounts that would mean something else than the treasurer meant: refused or
// asked about, in plain German, and never stored silently.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTest>

#include "core/data/journaltable.h"
#include "gui/main/mainwindow.h"
#include "support/control.h"
#include "support/guifixture.h"

namespace {

using testsupport::Gui;

class TypedValues : public ::testing::Test {
 protected:
  // The year 2024 with an expense of 12,50 dated 02.01.2024.
  void SetUp() override {
    testsupport::createFirstYearThroughWindow(gui);
    testsupport::writeEntries(m(), {{1, dbase::Date{2024, 1, 2}, " A0201", " C0101", "Kerzen", 0, 1250, 1, 0}});
  }
  app::MainWindow& m() { return gui.main(); }
  data::JournalEntry row() { return data::readJournalEntry(m().views().journal().current()); }
  // Types into the focused field and presses Enter there.
  void typeHere(const QString& text, QWidget* expected) {
    ASSERT_EQ(QApplication::focusWidget(), expected);
    QTest::keyClicks(expected, text);
    QTest::keyClick(expected, Qt::Key_Return);
    Gui::settle();
  }
  Gui gui;
};

// "12.50" would be 1.250,00: refused with a message that names 12,50; the field stays open.
TEST_F(TypedValues, PointBeforeTwoDigitsIsRefused) {
  m().focusControl(testsupport::control<QLineEdit>(m(), "amountField"));
  typeHere(QStringLiteral("12.50"), testsupport::control<QLineEdit>(m(), "amountInput"));
  EXPECT_EQ(row().ausgabe, 1250);
  ASSERT_EQ(gui.prompter.texts().size(), 1);
  EXPECT_TRUE(gui.prompter.texts()[0].contains(QStringLiteral("Meinen Sie 12,50?")))
      << gui.prompter.texts()[0].toStdString();
  EXPECT_EQ(testsupport::control<QStackedWidget>(m(), "amountStack")->currentWidget(), testsupport::control<QLineEdit>(m(), "amountInput"));
  EXPECT_EQ(testsupport::control<QLineEdit>(m(), "amountInput")->selectedText(), QStringLiteral("12.50"));
  typeHere(QStringLiteral("1.250,00"), testsupport::control<QLineEdit>(m(), "amountInput"));
  EXPECT_EQ(row().ausgabe, 125000);
}

TEST_F(TypedValues, TextThatIsNoAmountIsSaidInPlainGerman) {
  m().focusControl(testsupport::control<QLineEdit>(m(), "amountField"));
  typeHere(QStringLiteral("abc"), testsupport::control<QLineEdit>(m(), "amountInput"));
  ASSERT_EQ(gui.prompter.texts().size(), 1);
  const QString said = gui.prompter.texts()[0];
  EXPECT_TRUE(said.startsWith(QString::fromUtf8("„abc“ ist kein Betrag."))) << said.toStdString();
  EXPECT_FALSE(said.contains(QStringLiteral("Gleitkomma")));
  EXPECT_EQ(row().ausgabe, 1250);
}

// "05.01.24" is a date of the open year 2024.
TEST_F(TypedValues, TwoDigitYearIsTheOpenYears) {
  m().focusControl(testsupport::control<QLineEdit>(m(), "dateField"));
  typeHere(QStringLiteral("05.01.24"), testsupport::control<QLineEdit>(m(), "dateInput"));
  EXPECT_EQ(row().datum, (dbase::Date{2024, 1, 5}));
  EXPECT_TRUE(gui.prompter.shown().empty());
  EXPECT_EQ(QApplication::focusWidget(), testsupport::control<QLineEdit>(m(), "textEdit"));
}

// A date of another year is asked about; "&Nein" keeps the old date and the typed one open.
TEST_F(TypedValues, DateOutsideTheOpenYearIsAskedAbout) {
  gui.prompter.answer(QStringLiteral("&Nein"));
  m().focusControl(testsupport::control<QLineEdit>(m(), "dateField"));
  typeHere(QStringLiteral("05.01.2025"), testsupport::control<QLineEdit>(m(), "dateInput"));
  EXPECT_EQ(row().datum, (dbase::Date{2024, 1, 2}));
  ASSERT_EQ(gui.prompter.shown().size(), 1u);
  EXPECT_EQ(gui.prompter.shown()[0].caption, QStringLiteral("Warnung"));
  EXPECT_TRUE(gui.prompter.shown()[0].text.startsWith(
      QString::fromUtf8("Das Datum 05.01.2025 liegt nicht im Rechnungsjahr 2024.")));
  EXPECT_EQ(gui.prompter.shown()[0].buttons.value(0), QStringLiteral("&Nein"));
  EXPECT_EQ(QApplication::focusWidget(), testsupport::control<QLineEdit>(m(), "dateInput"));
  EXPECT_EQ(testsupport::control<QLineEdit>(m(), "dateInput")->selectedText(), QStringLiteral("05.01.2025"));
  gui.prompter.answer(QStringLiteral("&Ja"));
  QTest::keyClick(testsupport::control<QLineEdit>(m(), "dateInput"), Qt::Key_Return);
  Gui::settle();
  EXPECT_EQ(row().datum, (dbase::Date{2025, 1, 5}));
  EXPECT_EQ(QApplication::focusWidget(), testsupport::control<QLineEdit>(m(), "textEdit"));
}

// The refusal of a wrong date leaves the status line with the next good value.
TEST_F(TypedValues, GoodValueClearsAnOldRefusal) {
  m().focusControl(testsupport::control<QLineEdit>(m(), "dateField"));
  typeHere(QStringLiteral("99.99.2024"), testsupport::control<QLineEdit>(m(), "dateInput"));
  EXPECT_FALSE(m().statusBar()->currentMessage().isEmpty());
  typeHere(QStringLiteral("03.01.2024"), testsupport::control<QLineEdit>(m(), "dateInput"));
  EXPECT_EQ(row().datum, (dbase::Date{2024, 1, 3}));
  EXPECT_TRUE(m().statusBar()->currentMessage().isEmpty());
}

}  // namespace
