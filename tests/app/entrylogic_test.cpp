/*
 * Checks the rules for journal entries without a window. Every test gets its own data folder with
 * the year 2024 opened, passes texts to the logic as the overlays would, and reads the current row
 * back. Amounts are compared in hundredths and account codes with the leading blank they are
 * stored with. Questions go to the scripted prompter, so their answers must be queued before the
 * call that asks.
 */
#include "app/entrylogic.h"

#include <gtest/gtest.h>

#include <QDate>

#include "../years/yearfixture.h"
#include "app/yearopening.h"
#include "data/datetext.h"
#include "data/error.h"
#include "data/journaltable.h"
#include "util/scriptedprompter.h"

namespace {

using data::JournalEntry;

class Entry : public ::testing::Test {
 protected:
  void SetUp() override {
    util::dialogsprache(1);
    folder.createYear("2024");
    // A failed assertion in SetUp keeps the test body from running on a year that is not open.
    ASSERT_EQ(app::openYear(folder.values, views).result, app::YearOpening::Result::Opened);
  }
  JournalEntry row() { return data::readJournalEntry(views.table1().current()); }
  void newEntry() {
    prompter.answer("&Ja");
    ASSERT_TRUE(logic.buttonHinClick(prompter));
  }
  // Sets the current row's account through the overlay.
  void account(const char* typed) { logic.editkontoExit(QString::fromLatin1(typed)); }

  // The order of these members matters: logic is built from folder.values and views, so both must
  // exist before it and outlive it.
  testsupport::DataFolder folder;
  app::JournalViews views;
  app::EntryLogic logic{folder.values, views};
  util::ScriptedPrompter prompter;
};

TEST_F(Entry, NewYearOpensWithOneEntryAndTitle) {
  EXPECT_EQ(folder.values.eintraege, "1");
  EXPECT_EQ(folder.values.titelzeile, "KOLVAN: St. Martin (Brixen) - 2024/01");
  EXPECT_EQ(row().nummer, 1);
  EXPECT_EQ(row().datum, data::fromQDate(QDate::currentDate()));
}

TEST_F(Entry, AmountWithThousandsOnAnExpense) {
  account("A0201");
  logic.editbetragExit(QStringLiteral("1.234,50"));
  EXPECT_EQ(row().ausgabe, 123450);
  EXPECT_EQ(row().einnahme, 0);
  EXPECT_EQ(row().ea, 1);
  EXPECT_EQ(logic.direction(), 1);
  // Points are thousands separators wherever they stand, so 12.50 is read as 1250 whole units,
  // stored as 125000.
  logic.editbetragExit(QStringLiteral("12.50"));
  EXPECT_EQ(row().ausgabe, 125000);
}

TEST_F(Entry, UnreadableAmountKeepsTheRow) {
  account("A0201");
  logic.editbetragExit(QStringLiteral("5"));
  // The earlier 5, stored as 500, must survive the exception.
  EXPECT_THROW(logic.editbetragExit(QStringLiteral("zwölf")), data::Error);
  EXPECT_EQ(row().ausgabe, 500);
}

TEST_F(Entry, KnownAccountOnRowWithoutCashGetsDefaultCash) {
  EXPECT_TRUE(logic.editkontoExit(QStringLiteral("A0201")));
  EXPECT_EQ(row().cod, " A0201");
  EXPECT_EQ(row().codd, " C0101");
}

// A0000 is replaced by the first expense account. The result is false, and the cash field stays
// empty, unlike after a known account.
TEST_F(Entry, A0000StoresFirstExpenseAccountAndAsksForChoice) {
  EXPECT_FALSE(logic.editkontoExit(QStringLiteral("A0000")));
  EXPECT_EQ(row().cod, " A0101");
  EXPECT_EQ(row().codd, "");
}

// The result tells whether the code is known, not whether the row changed: unknown codes are
// stored too.
TEST_F(Entry, UnknownCodeIsStoredAsTyped) {
  EXPECT_FALSE(logic.editkontoExit(QStringLiteral("X9999")));
  EXPECT_EQ(row().cod, " X9999");
  EXPECT_FALSE(logic.editkassaExit(QStringLiteral("C9999")));
  EXPECT_EQ(row().codd, " C9999");
  EXPECT_TRUE(logic.editkassaExit(QStringLiteral("C0201")));
  EXPECT_EQ(row().codd, " C0201");
}

TEST_F(Entry, LiabilityByAmountIsAnExpense) {
  account("P0101");
  logic.editbetragExit(QStringLiteral("100"));
  EXPECT_EQ(row().ea, 1);
  EXPECT_EQ(row().ausgabe, 10000);
}

TEST_F(Entry, LiabilityByAccountChoiceIsAnIncome) {
  // The first entry selected "Ein/Haben" already (inherited " C0201"); a fresh row without
  // a selection decides by the choice.
  account("P0101");
  logic.afterAccountChoice();
  EXPECT_EQ(row().ea, 2);
  // The amount follows the direction already set, so it lands in einnahme, although the same
  // account decided by the amount alone is an expense.
  logic.editbetragExit(QStringLiteral("100"));
  EXPECT_EQ(row().einnahme, 10000);
  EXPECT_EQ(row().ausgabe, 0);
}

// The amount is moved, not copied: the field it leaves becomes 0, and ea changes along with it.
TEST_F(Entry, SwitchingDirectionMovesTheAmount) {
  account("A0201");
  logic.editbetragExit(QStringLiteral("50"));
  logic.radioeinClick();
  EXPECT_EQ(row().einnahme, 5000);
  EXPECT_EQ(row().ausgabe, 0);
  EXPECT_EQ(row().ea, 2);
  EXPECT_EQ(logic.direction(), 2);
  logic.radioausClick();
  EXPECT_EQ(row().ausgabe, 5000);
  EXPECT_EQ(row().einnahme, 0);
}

TEST_F(Entry, NewEntryInheritsNumberDateAccountAndCash) {
  account("A0201");
  logic.editkassaExit(QStringLiteral("C0202"));
  logic.editdatumExit(QStringLiteral("05.03.2024"));
  for (int i = 2; i <= 17; ++i) newEntry();
  EXPECT_EQ(row().nummer, 17);
  logic.editdatumExit(QStringLiteral("20.03.2024"));
  views.table1().first();  // entry 1 is current when "&Neu" is pressed
  logic.table1AfterScroll();
  newEntry();
  EXPECT_EQ(row().nummer, 18);
  // Entries 2 to 17 inherited 5 March and only entry 17 was changed to 20 March. The date
  // therefore shows that the new row copies the last entry and not the current one.
  EXPECT_EQ(row().datum, (dbase::Date{2024, 3, 20}));
  EXPECT_EQ(row().cod, " A0201");
  EXPECT_EQ(row().codd, " C0202");
  EXPECT_EQ(folder.values.eintraege, "18");
  EXPECT_TRUE(folder.values.neueingabe);
  EXPECT_EQ(logic.caption().toStdString(), "KOLVAN: St. Martin (Brixen) - 2024/01 - Einträge: 18");
  // An expense account selects "Aus/Soll" for the new row.
  EXPECT_EQ(logic.direction(), 1);
}

TEST_F(Entry, NoToNewEntryClearsTheFlag) {
  folder.values.neueingabe = true;
  prompter.answer("&Nein");
  EXPECT_FALSE(logic.buttonHinClick(prompter));
  EXPECT_FALSE(folder.values.neueingabe);
  EXPECT_EQ(prompter.shown().at(0).text, QStringLiteral("Wollen Sie eine Neueingabe?"));
  EXPECT_EQ(prompter.shown().at(0).caption, QStringLiteral("Information"));
}

TEST_F(Entry, FirstEntryOfAnEmptyJournal) {
  // Deleting asks twice, so two answers are needed.
  prompter.answer("&Ja").answer("&Ja");
  ASSERT_TRUE(logic.buttonEntClick(prompter));
  EXPECT_EQ(folder.values.eintraege, "0");
  newEntry();
  EXPECT_EQ(row().nummer, 1);
  EXPECT_EQ(row().datum, data::fromQDate(QDate::currentDate()));
  // With no entry to inherit from, the row starts with this code as its account and an empty cash
  // field.
  EXPECT_EQ(row().cod, " C0201");
  EXPECT_EQ(row().codd, "");
}

TEST_F(Entry, DeletingEntryFiveOfTenKeepsNumbers) {
  for (int i = 2; i <= 10; ++i) newEntry();
  ASSERT_TRUE(views.table1().findKey(5.0));
  // Drops the questions of the nine new entries, so that shown() begins with the first delete
  // question.
  prompter.clear();
  prompter.answer("&Ja").answer("&Ja");
  EXPECT_TRUE(logic.buttonEntClick(prompter));
  EXPECT_EQ(prompter.shown().at(0).text.toStdString(), "Wollen Sie den Eintrag wirklich löschen? ");
  EXPECT_EQ(prompter.shown().at(1).text, QStringLiteral("Sind Sie sicher? "));
  EXPECT_EQ(folder.values.eintraege, "9");
  std::vector<int64_t> numbers;
  for (bool ok = views.table1().first(); ok; ok = views.table1().next()) numbers.push_back(row().nummer);
  EXPECT_EQ(numbers, (std::vector<int64_t>{1, 2, 3, 4, 6, 7, 8, 9, 10}));
  newEntry();
  // The next number is the highest plus one. Counting the nine remaining entries would give 10,
  // which is already taken.
  EXPECT_EQ(row().nummer, 11);
}

TEST_F(Entry, NoToTheSecondDeleteQuestionKeepsTheEntry) {
  prompter.answer("&Ja").answer("&Nein");
  EXPECT_FALSE(logic.buttonEntClick(prompter));
  EXPECT_EQ(folder.values.eintraege, "1");
  EXPECT_EQ(views.table1().table().liveCount(), 1u);
}

TEST_F(Entry, OpeningMarkWrittenAndRemovedByTheChoiceWindowsBox) {
  logic.setKwnOpening(true);
  EXPECT_EQ(row().eroeffnung, 2);
  EXPECT_TRUE(logic.panelOpening());
  logic.setKwnOpening(false);
  EXPECT_EQ(row().eroeffnung, 0);
  EXPECT_FALSE(logic.panelOpening());
}

TEST_F(Entry, ScrollingOntoAMarkOfOneTurnsItIntoTwo) {
  // Writes the mark straight into the table, past the logic, so that only the scroll handler can
  // turn it into 2.
  views.table1().edit();
  views.table1().record().setNumber("EROEFFNUNG", 1);
  views.table1().post();
  logic.table1AfterScroll();
  EXPECT_EQ(row().eroeffnung, 2);
  EXPECT_TRUE(logic.kwnOpening());
}

TEST_F(Entry, BadDateKeepsTheRowAndSetsHeuteToToday) {
  // An old date is set first to make the change to today visible; 31 April does not exist and is
  // refused.
  folder.values.heute = dbase::Date{2000, 1, 1};
  EXPECT_FALSE(logic.editdatumExit(QStringLiteral("31.04.2024")));
  EXPECT_EQ(folder.values.heute, data::fromQDate(QDate::currentDate()));
  EXPECT_TRUE(logic.editdatumExit(QStringLiteral("30.04.2024")));
  EXPECT_EQ(row().datum, (dbase::Date{2024, 4, 30}));
}

TEST_F(Entry, OrderingBoxAndNewEntryResetToNumbers) {
  logic.comboBox1Change(app::JournalOrder::Datum);
  EXPECT_EQ(logic.order(), app::JournalOrder::Datum);
  newEntry();
  EXPECT_EQ(logic.order(), app::JournalOrder::Nummern);
}

}  // namespace
