/*
 * Drives the logic behind the journal's entry form against a real year folder, with the user's
 * answers scripted. A test commits typed text through the logic and then reads the current record
 * back, so it sees what was stored and not what the logic remembers. Answers are queued in the
 * prompter before the call that asks, and the questions shown can be checked afterwards. The year
 * data, the views and the logic share one state, so a row moved or changed directly through the
 * views has to be followed by afterMove() where the logic should take notice.
 */
#include "core/journal/entrylogic.h"

#include <gtest/gtest.h>

#include <QDate>

#include "core/data/datetext.h"
#include "core/data/error.h"
#include "core/data/journaltable.h"
#include "core/data/tablefields.h"
#include "core/journal/yearopening.h"
#include "core/util/scriptedprompter.h"
#include "support/yearfixture.h"

namespace {

using data::JournalEntry;

class Entry : public ::testing::Test {
 protected:
  // The year has to exist on disk before openYear() can fill the values and views that the tests
  // use. The opened journal already holds entry 1.
  void SetUp() override {
    util::setDialogLanguage(1);
    folder.createYear("2024");
    ASSERT_EQ(app::openYear(folder.values, views).result, app::YearOpening::Result::Opened);
  }
  // Reads the record anew at each call, so a result must not be kept across a commit that is to be
  // checked.
  JournalEntry row() { return data::readJournalEntry(views.journal().current()); }
  // The answer is queued first because newEntry() asks at once. A failed ASSERT here ends only
  // this helper, not the test that called it.
  void newEntry() {
    prompter.answer("&Ja");
    ASSERT_TRUE(logic.newEntry(prompter));
  }
  // Sets the current row's account through the overlay.
  void account(const char* typed) { logic.commitAccount(QString::fromLatin1(typed)); }

  // Members are built in the order of declaration, and logic is built from folder.values and
  // views, so it has to stay below both.
  testsupport::DataFolder folder;
  app::JournalViews views;
  app::EntryLogic logic{folder.values, views};
  util::ScriptedPrompter prompter;
};

TEST_F(Entry, NewYearOpensWithOneEntryAndTitle) {
  EXPECT_EQ(folder.values.entryCountText, "1");
  EXPECT_EQ(folder.values.titleLine, "KOLVAN: St. Martin (Brixen) - 2024/01");
  EXPECT_EQ(row().nummer, 1);
  EXPECT_EQ(row().datum, data::fromQDate(QDate::currentDate()));
}

TEST_F(Entry, AmountWithThousandsOnAnExpense) {
  // The account comes first because it settles the side: with A0201 the amount goes to ausgabe and
  // ea becomes 1.
  account("A0201");
  logic.commitAmount(QStringLiteral("1.234,50"));
  EXPECT_EQ(row().ausgabe, 123450);
  EXPECT_EQ(row().einnahme, 0);
  EXPECT_EQ(row().ea, 1);
  EXPECT_EQ(logic.direction(), 1);
  logic.commitAmount(QStringLiteral("12.500"));
  EXPECT_EQ(row().ausgabe, 1250000);
  // A point before two final digits would mean thousands where cents were meant: refused.
  EXPECT_THROW(logic.commitAmount(QStringLiteral("12.50")), data::Error);
  // The refused text leaves the amount of the commit before it, 12.500,00, in place.
  EXPECT_EQ(row().ausgabe, 1250000);
}

TEST_F(Entry, UnreadableAmountKeepsTheRow) {
  account("A0201");
  logic.commitAmount(QStringLiteral("5"));
  EXPECT_THROW(logic.commitAmount(QStringLiteral("zwölf")), data::Error);
  EXPECT_EQ(row().ausgabe, 500);
}

TEST_F(Entry, KnownAccountOnRowWithoutCashGetsDefaultCash) {
  EXPECT_TRUE(logic.commitAccount(QStringLiteral("A0201")));
  // Codes are stored with a leading blank: "A0201" as typed becomes " A0201" in the record.
  EXPECT_EQ(row().cod, " A0201");
  EXPECT_EQ(row().codd, " C0101");
}

// A code the plan lacks never reaches the row: the caller opens the choice window.
TEST_F(Entry, UnknownCodesAreRefused) {
  account("A0201");
  logic.commitCash(QStringLiteral("C0101"));
  // Each text has to fail in both fields. Checking the row after every attempt shows that a
  // refusal neither empties nor half changes a code stored before.
  for (const char* typed : {"A0000", "A9999", "X9999", "a99", ""}) {
    EXPECT_FALSE(logic.commitAccount(QString::fromLatin1(typed))) << typed;
    EXPECT_EQ(row().cod, " A0201") << typed;
    EXPECT_FALSE(logic.commitCash(QString::fromLatin1(typed))) << typed;
    EXPECT_EQ(row().codd, " C0101") << typed;
  }
  EXPECT_FALSE(logic.commitCash(QStringLiteral("C9999")));
  EXPECT_TRUE(logic.commitCash(QStringLiteral("C0201")));
  EXPECT_EQ(row().codd, " C0201");
  EXPECT_TRUE(logic.accountInPlan());
  EXPECT_TRUE(logic.cashInPlan());
}

// Codes written by another program are kept, and shown as not in the plan.
TEST_F(Entry, CodesOfAnotherProgramAreReportedAsUnknown) {
  // Written straight into the record, since commitAccount() and commitCash() would refuse these
  // codes.
  views.journal().edit();
  data::writeText(views.journal().record(), "COD", " A9999");
  data::writeText(views.journal().record(), "CODD", " Q0101");
  views.journal().post();
  EXPECT_FALSE(logic.accountInPlan());
  EXPECT_FALSE(logic.cashInPlan());
  EXPECT_EQ(row().cod, " A9999");
}

// Without afterAccountChoice() an amount on P0101 lands in ausgabe with ea 1. The next test makes
// that call first, and the same 100 lands in einnahme with ea 2.
TEST_F(Entry, LiabilityByAmountIsAnExpense) {
  account("P0101");
  logic.commitAmount(QStringLiteral("100"));
  EXPECT_EQ(row().ea, 1);
  EXPECT_EQ(row().ausgabe, 10000);
}

TEST_F(Entry, LiabilityByAccountChoiceIsAnIncome) {
  // The first entry selected "Ein/Haben" already (inherited " C0201"); a fresh row without
  // a selection decides by the choice.
  account("P0101");
  logic.afterAccountChoice();
  EXPECT_EQ(row().ea, 2);
  logic.commitAmount(QStringLiteral("100"));
  EXPECT_EQ(row().einnahme, 10000);
  EXPECT_EQ(row().ausgabe, 0);
}

TEST_F(Entry, SwitchingDirectionMovesTheAmount) {
  account("A0201");
  logic.commitAmount(QStringLiteral("50"));
  // The 5000 cents move to the other field and the old one goes to 0. If it stayed, the row would
  // count as income and expense at once.
  logic.selectIncome();
  EXPECT_EQ(row().einnahme, 5000);
  EXPECT_EQ(row().ausgabe, 0);
  EXPECT_EQ(row().ea, 2);
  EXPECT_EQ(logic.direction(), 2);
  logic.selectExpense();
  EXPECT_EQ(row().ausgabe, 5000);
  EXPECT_EQ(row().einnahme, 0);
}

TEST_F(Entry, NewEntryInheritsNumberDateAccountAndCash) {
  account("A0201");
  logic.commitCash(QStringLiteral("C0202"));
  logic.commitDate(QStringLiteral("05.03.2024"), prompter);
  // Entry 1 exists already, so sixteen rounds bring the journal to number 17.
  for (int i = 2; i <= 17; ++i) newEntry();
  EXPECT_EQ(row().nummer, 17);
  // Only entry 17 gets this date. As entry 1 keeps 05.03., the 20.03. expected below shows that
  // the new row inherits from the last entry and not from the current one.
  logic.commitDate(QStringLiteral("20.03.2024"), prompter);
  views.journal().first();  // entry 1 is current when "&Neu" is pressed
  // The views were moved without the logic, which learns of the new current row through this call.
  logic.afterMove();
  newEntry();
  EXPECT_EQ(row().nummer, 18);
  EXPECT_EQ(row().datum, (dbase::Date{2024, 3, 20}));
  EXPECT_EQ(row().cod, " A0201");
  EXPECT_EQ(row().codd, " C0202");
  EXPECT_EQ(folder.values.entryCountText, "18");
  EXPECT_TRUE(folder.values.newEntryMode);
  EXPECT_EQ(logic.caption().toStdString(), "KOLVAN: St. Martin (Brixen) - 2024/01 - Einträge: 18");
  // An expense account selects "Aus/Soll" for the new row.
  EXPECT_EQ(logic.direction(), 1);
}

TEST_F(Entry, NoToNewEntryClearsTheFlag) {
  // Set beforehand, so that the false below can only come from the refusal.
  folder.values.newEntryMode = true;
  prompter.answer("&Nein");
  EXPECT_FALSE(logic.newEntry(prompter));
  EXPECT_FALSE(folder.values.newEntryMode);
  EXPECT_EQ(prompter.shown().at(0).text, QStringLiteral("Wollen Sie eine Neueingabe?"));
  EXPECT_EQ(prompter.shown().at(0).caption, QStringLiteral("Information"));
}

TEST_F(Entry, FirstEntryOfAnEmptyJournal) {
  // Deleting asks twice and needs a yes to both.
  prompter.answer("&Ja").answer("&Ja");
  ASSERT_TRUE(logic.deleteEntry(prompter));
  EXPECT_EQ(folder.values.entryCountText, "0");
  newEntry();
  // With no entry left to inherit from, the number starts at 1 again, the date is today's and the
  // cash code stays empty.
  EXPECT_EQ(row().nummer, 1);
  EXPECT_EQ(row().datum, data::fromQDate(QDate::currentDate()));
  EXPECT_EQ(row().cod, " C0201");
  EXPECT_EQ(row().codd, "");
}

TEST_F(Entry, DeletingEntryFiveOfTenKeepsNumbers) {
  for (int i = 2; i <= 10; ++i) newEntry();
  ASSERT_TRUE(views.journal().findKey(5.0));
  // Drops the nine questions of the new entries, so that index 0 below is the first delete
  // question.
  prompter.clear();
  views.journal().edit();
  // The ü goes into the table as one byte, while the question below has to show it as a proper
  // letter.
  data::writeText(views.journal().record(), "TEXT", "Kerzen f\xFCr die Messe");
  views.journal().record().setDate(views.journal().record().requireField("DATUM"), dbase::Date{2024, 3, 5});
  views.journal().post();
  prompter.answer("&Ja").answer("&Ja");
  EXPECT_TRUE(logic.deleteEntry(prompter));
  // Both questions name what goes and offer "&Nein" first, the button Enter presses.
  EXPECT_EQ(prompter.shown().at(0).text.toStdString(),
            "Wollen Sie den Eintrag Nr. 5 vom 05.03.2024 „Kerzen für die Messe“ wirklich löschen? ");
  EXPECT_EQ(prompter.shown().at(1).text, QStringLiteral("Sind Sie sicher? "));
  for (const auto& shown : prompter.shown())
    EXPECT_EQ(shown.buttons, (QStringList{QStringLiteral("&Nein"), QStringLiteral("&Ja")}));
  EXPECT_EQ(folder.values.entryCountText, "9");
  std::vector<int64_t> numbers;
  for (bool ok = views.journal().first(); ok; ok = views.journal().next()) numbers.push_back(row().nummer);
  EXPECT_EQ(numbers, (std::vector<int64_t>{1, 2, 3, 4, 6, 7, 8, 9, 10}));
  // Nine entries are left and the highest number is 10. The new one gets 11; counting rows would
  // give 10 a second time.
  newEntry();
  EXPECT_EQ(row().nummer, 11);
}

TEST_F(Entry, NoToTheSecondDeleteQuestionKeepsTheEntry) {
  prompter.answer("&Ja").answer("&Nein");
  EXPECT_FALSE(logic.deleteEntry(prompter));
  EXPECT_EQ(folder.values.entryCountText, "1");
  // Looks into the table itself, as the count text alone could be right while the record was gone.
  EXPECT_EQ(views.journal().table().liveCount(), 1u);
}

TEST_F(Entry, OpeningMarkWrittenAndRemovedByTheChoiceWindowsBox) {
  logic.setChoiceOpening(true);
  EXPECT_EQ(row().eroeffnung, 2);
  EXPECT_TRUE(logic.panelOpening());
  logic.setChoiceOpening(false);
  EXPECT_EQ(row().eroeffnung, 0);
  EXPECT_FALSE(logic.panelOpening());
}

TEST_F(Entry, ScrollingOntoAMarkOfOneTurnsItIntoTwo) {
  views.journal().edit();
  views.journal().record().setNumber("EROEFFNUNG", 1);
  views.journal().post();
  // The row is only visited, yet the mark is rewritten from 1 to 2, the value that the choice
  // window's box writes.
  logic.afterMove();
  EXPECT_EQ(row().eroeffnung, 2);
  EXPECT_TRUE(logic.choiceOpening());
}

TEST_F(Entry, BadDateKeepsTheRowAndSetsHeuteToToday) {
  using R = app::EntryLogic::DateResult;
  // A stale day, so that the check after the refused date proves it was set anew.
  folder.values.today = dbase::Date{2000, 1, 1};
  EXPECT_EQ(logic.commitDate(QStringLiteral("31.04.2024"), prompter), R::NotADate);
  EXPECT_EQ(folder.values.today, data::fromQDate(QDate::currentDate()));
  EXPECT_EQ(logic.commitDate(QStringLiteral("30.04.2024"), prompter), R::Stored);
  EXPECT_EQ(row().datum, (dbase::Date{2024, 4, 30}));
  EXPECT_TRUE(prompter.shown().empty());
}

// A date of another year is stored only after a yes; two digits of a year are the open year's.
TEST_F(Entry, DateOutsideTheOpenYearIsQuestioned) {
  using R = app::EntryLogic::DateResult;
  // A date inside the open year is stored without a question, which gives the declined date below
  // a known value to leave untouched.
  ASSERT_EQ(logic.commitDate(QStringLiteral("02.01.2024"), prompter), R::Stored);
  prompter.answer("&Nein");
  EXPECT_EQ(logic.commitDate(QStringLiteral("05.01.2025"), prompter), R::Declined);
  EXPECT_EQ(row().datum, (dbase::Date{2024, 1, 2}));
  ASSERT_EQ(prompter.shown().size(), 1u);
  EXPECT_EQ(prompter.shown()[0].text.toStdString(),
            "Das Datum 05.01.2025 liegt nicht im Rechnungsjahr 2024.\n\nWollen Sie es trotzdem übernehmen?");
  EXPECT_EQ(prompter.shown()[0].buttons.value(0), QStringLiteral("&Nein"));
  prompter.answer("&Ja");
  EXPECT_EQ(logic.commitDate(QStringLiteral("05.01.2025"), prompter), R::Stored);
  EXPECT_EQ(row().datum, (dbase::Date{2025, 1, 5}));
  // Leaving the date as it stands asks nothing again.
  EXPECT_EQ(logic.commitDate(QStringLiteral("05.01.2025"), prompter), R::Stored);
  // "24" is read as 2024, the open year, so no question comes and the count stays at the two asked
  // for 2025.
  EXPECT_EQ(logic.commitDate(QStringLiteral("05.01.24"), prompter), R::Stored);
  EXPECT_EQ(row().datum, (dbase::Date{2024, 1, 5}));
  EXPECT_EQ(prompter.shown().size(), 2u);
}

TEST_F(Entry, OrderingBoxAndNewEntryResetToNumbers) {
  logic.changeOrder(app::JournalOrder::ByDate);
  EXPECT_EQ(logic.order(), app::JournalOrder::ByDate);
  // The order was by date until here; the new entry alone brings it back to numbers.
  newEntry();
  EXPECT_EQ(logic.order(), app::JournalOrder::ByNumber);
}

}  // namespace
