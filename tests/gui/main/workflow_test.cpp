// The main workflows end to end, in the program's windows on a temporary data folder.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>

#include "core/data/journaltable.h"
#include "core/statement/forms.h"
#include "core/util/folderlock.h"
#include "core/util/scriptedprompter.h"
#include "dbase/paths.h"
#include "gui/main/accountchoicewindow.h"
#include "gui/main/mainwindow.h"
#include "gui/main/searchwindow.h"
#include "gui/print/printwindow.h"
#include "gui/years/yearfileswindow.h"
#include "support/control.h"
#include "support/guifixture.h"

namespace {

using testsupport::Gui;

// Reads the record the journal view stands on at the moment of the call. The tests call it again
// after each step, since a result kept from earlier would still show the old values.
data::JournalEntry row(Gui& gui) { return data::readJournalEntry(gui.main().views().journal().current()); }

// GoogleTest builds a new fixture for each test, so every test starts with its own Gui and a year
// holding just entry 1.
class Workflow : public ::testing::Test {
 protected:
  // The year is made through the window itself. A failed ASSERT here keeps the test body from
  // running. No scripted answer may be left over and no unexpected window may have opened, because
  // later tests check these same two counters.
  void SetUp() override {
    testsupport::createFirstYearThroughWindow(gui);
    ASSERT_EQ(gui.pendingScripts(), 0u);
    ASSERT_EQ(gui.unscriptedModals(), 0);
    ASSERT_TRUE(gui.main().views().journalOpen());
  }
  app::MainWindow& m() { return gui.main(); }
  // The keyboard path through one entry, starting in the date overlay.
  void typeEntry(const QString& date, const QString& text, const QString& account, const QString& cash,
                 const QString& amount) {
    // The focus goes to the display field "dateField", while the text is typed into "dateInput",
    // the overlay lying in the same place. The inputs then follow in the order of the entry: date,
    // text, account, cash, amount.
    m().focusControl(testsupport::control<QLineEdit>(m(), "dateField"));
    Gui::type(testsupport::control<QLineEdit>(m(), "dateInput"), date);
    Gui::type(testsupport::control<QLineEdit>(m(), "textEdit"), text);
    Gui::type(testsupport::control<QLineEdit>(m(), "accountInput"), account);
    Gui::type(testsupport::control<QLineEdit>(m(), "cashInput"), cash);
    Gui::type(testsupport::control<QLineEdit>(m(), "amountInput"), amount);
  }
  // The answer has to be queued before the click, because the question comes up while the click is
  // still being handled. Each call uses up one "&Ja" and leaves the new entry as the current one.
  void newEntry() {
    gui.prompter.answer("&Ja");
    QTest::mouseClick(testsupport::control<QPushButton>(m(), "newEntryButton"), Qt::LeftButton);
    Gui::settle();
  }

  Gui gui;
};

TEST_F(Workflow, FirstStartCreatesTheYearAndShowsItsFirstEntry) {
  // Year and running number show up in the file name as 202401 and in the title below as 2024/01.
  EXPECT_EQ(m().values().journalFile, "Kr202401.dbf");
  EXPECT_EQ(m().values().planFile, "Kw202401.dbf");
  EXPECT_EQ(testsupport::control<QLabel>(m(), "titleLabel")->text().toStdString(), "KOLVAN: St. Martin (Brixen) - 2024/01 - Einträge: 1");
  EXPECT_EQ(testsupport::control<QLabel>(m(), "numberLabel")->text(), QStringLiteral("1"));
  EXPECT_EQ(testsupport::control<QTableView>(m(), "journalGrid")->model()->rowCount(), 1);
  EXPECT_TRUE(dbase::fileExists(gui.folder.file("kr202401.dbf")));
  EXPECT_TRUE(dbase::fileExists(gui.folder.file("kw202401.mdx")));

  typeEntry(QStringLiteral("05.01.2024"), QString::fromUtf8("Kerzen für die Messe"), QStringLiteral("A0201"),
            QStringLiteral("C0201"), QStringLiteral("1.234,50"));
  const data::JournalEntry entry = row(gui);
  EXPECT_EQ(entry.datum, (dbase::Date{2024, 1, 5}));
  // The table holds one byte per character: the UTF-8 "ü" typed above is stored as 0xFC. The hex
  // escape ends by itself before "r", which is not a hex digit.
  EXPECT_EQ(entry.text, "Kerzen f\xFCr die Messe");
  // Codes are stored with a blank in front: "A0201" is typed, " A0201" is read back. Comparisons
  // with the stored field must include that blank.
  EXPECT_EQ(entry.cod, " A0201");
  EXPECT_EQ(entry.codd, " C0201");
  // Amounts are whole hundredths. In "1.234,50" the point groups thousands and the comma starts
  // the decimals, so 1234.50 becomes 123450.
  EXPECT_EQ(entry.ausgabe, 123450);
  EXPECT_EQ(entry.einnahme, 0);
  // The direction is 1 for an expense and 2 for income. The amount sits in the field that matches
  // it, and the other one stays 0.
  EXPECT_EQ(entry.ea, 1);
  EXPECT_TRUE(testsupport::control<QRadioButton>(m(), "expenseRadio")->isChecked());
  // The display field pads the amount with three blanks on the right, so the comparison must
  // contain them.
  EXPECT_EQ(testsupport::control<QLineEdit>(m(), "amountField")->text(), QStringLiteral("1.234,50   "));
  // The path ends back in the date overlay.
  EXPECT_EQ(testsupport::control<QStackedWidget>(m(), "dateStack")->currentWidget(), testsupport::control<QLineEdit>(m(), "dateInput"));
  EXPECT_EQ(gui.unscriptedModals(), 0);
}

TEST_F(Workflow, AmountWithPointsOnlyAsThousands) {
  typeEntry(QStringLiteral("05.01.2024"), QStringLiteral("Blumen"), QStringLiteral("A0202"),
            QStringLiteral("C0201"), QStringLiteral("12.500"));
  // Without a comma the point still separates thousands: "12.500" is 12500 and is stored as
  // 1250000 hundredths. Read as a decimal point it would have given 1250.
  EXPECT_EQ(row(gui).ausgabe, 1250000);
}

TEST_F(Workflow, LiabilityDecidedByAmountOrByAccountChoice) {
  // Entry 1 of a new year has no direction yet: the amount decides, a liability is an expense.
  typeEntry(QStringLiteral("05.01.2024"), QStringLiteral("Darlehen"), QStringLiteral("P0101"),
            QStringLiteral("C0201"), QStringLiteral("100"));
  EXPECT_EQ(row(gui).ea, 1);
  EXPECT_EQ(row(gui).ausgabe, 10000);

  newEntry();
  ASSERT_EQ(row(gui).nummer, 2);
  // Clear the direction to see the amount decide.
  m().views().journal().edit();
  m().views().journal().record().setBlank("EA");
  m().views().journal().post();
  m().focusControl(testsupport::control<QLineEdit>(m(), "amountField"));
  // After "&Neu", leaving the amount asks for another new entry. Answering no keeps entry 2
  // current, so the checks below read the entry just typed and not a fresh one.
  gui.prompter.answer("&Nein");
  Gui::type(testsupport::control<QLineEdit>(m(), "amountInput"), QStringLiteral("100"));
  EXPECT_EQ(row(gui).ea, 1);
  EXPECT_EQ(row(gui).ausgabe, 10000);

  gui.prompter.answer("&Ja");
  QTest::mouseClick(testsupport::control<QPushButton>(m(), "newEntryButton"), Qt::LeftButton);
  Gui::settle();
  ASSERT_EQ(row(gui).nummer, 3);
  // The direction is blanked again for entry 3, so the value checked at the end must come from the
  // account choice and not from the copied or earlier entry.
  m().views().journal().edit();
  m().views().journal().record().setBlank("EA");
  m().views().journal().post();
  // Choosing the liability account in the account choice window decides income.
  gui.onModal([](QDialog& dialog) {
    auto& accountChoice = static_cast<app::AccountChoiceWindow&>(dialog);
    accountChoice.choice().setCurrent(app::AccountChoice::KindList, 0);
    // The row is found by its prefix "P-" and not by a fixed position, so the test does not depend
    // on the order of the kinds.
    for (int i = 0; i < accountChoice.kindList->count(); ++i) {
      if (accountChoice.kindList->item(i)->text().startsWith(QStringLiteral("P-"))) {
        accountChoice.kindList->setCurrentRow(i);
        // visualItemRect gives viewport coordinates, so the click must go to the viewport and not
        // to the list widget around it.
        QTest::mouseClick(accountChoice.kindList->viewport(), Qt::LeftButton, {},
                          accountChoice.kindList->visualItemRect(accountChoice.kindList->item(i)).center());
      }
    }
    QTest::mouseClick(accountChoice.okButton, Qt::LeftButton);
  });
  QTest::mouseClick(testsupport::control<QPushButton>(m(), "chooseKindButton"), Qt::LeftButton);
  Gui::settle();
  EXPECT_EQ(row(gui).cod, " P0101");
  // The same account P0101 gave direction 1 when typed with an amount in entry 1. Chosen in the
  // window it gives 2.
  EXPECT_EQ(row(gui).ea, 2);
}

TEST_F(Workflow, A0000OpensTheChoiceWindowOnTheFirstExpenseAccount) {
  std::string seen;
  // The handler runs while the code is being typed below, before Gui::type returns, so "seen" is
  // filled by the time it is compared. It records the account the window offers before anything is
  // chosen.
  gui.onModal([&](QDialog& dialog) {
    auto& accountChoice = static_cast<app::AccountChoiceWindow&>(dialog);
    seen = accountChoice.choice().accountCode();
    QTest::mouseClick(accountChoice.okButton, Qt::LeftButton);
  });
  m().focusControl(testsupport::control<QLineEdit>(m(), "accountField"));
  Gui::type(testsupport::control<QLineEdit>(m(), "accountInput"), QStringLiteral("A0000"));
  // A0000 is not stored itself. The window opens on A0101, and confirming it unchanged writes that
  // code into the entry.
  EXPECT_EQ(seen, " A0101");
  EXPECT_EQ(row(gui).cod, " A0101");
  // Closing the window moves on to the amount.
  EXPECT_EQ(testsupport::control<QStackedWidget>(m(), "amountStack")->currentWidget(), testsupport::control<QLineEdit>(m(), "amountInput"));
}

TEST_F(Workflow, UnknownCodeOpensTheChoiceWindowAndCancelLeavesTheEntry) {
  const std::string before = row(gui).cod;
  gui.onModal([](QDialog& dialog) {
    auto& accountChoice = static_cast<app::AccountChoiceWindow&>(dialog);
    QTest::mouseClick(accountChoice.cancelButton, Qt::LeftButton);
  });
  m().focusControl(testsupport::control<QLineEdit>(m(), "accountField"));
  Gui::type(testsupport::control<QLineEdit>(m(), "accountInput"), QStringLiteral("X9999"));
  // This shows that the window really opened. If it had not, the handler would still be waiting,
  // and the unchanged code below would pass without having tested the cancel button.
  EXPECT_EQ(gui.pendingScripts(), 0u);
  EXPECT_EQ(row(gui).cod, before);
}

TEST_F(Workflow, SwitchingDirectionMovesTheAmount) {
  typeEntry(QStringLiteral("05.01.2024"), QStringLiteral("Spende"), QStringLiteral("A0201"),
            QStringLiteral("C0201"), QStringLiteral("50"));
  ASSERT_EQ(row(gui).ausgabe, 5000);
  // The click on the radio button must move the amount as well as the direction: 5000 leaves
  // "ausgabe" and appears in "einnahme", and "ea" goes from 1 to 2. Were it copied instead, the
  // entry would count on both sides.
  Gui::click(testsupport::control<QRadioButton>(m(), "incomeRadio"));
  EXPECT_EQ(row(gui).einnahme, 5000);
  EXPECT_EQ(row(gui).ausgabe, 0);
  EXPECT_EQ(row(gui).ea, 2);
  EXPECT_TRUE(testsupport::control<QRadioButton>(m(), "incomeRadio")->isChecked());
  EXPECT_FALSE(testsupport::control<QRadioButton>(m(), "expenseRadio")->isChecked());
}

TEST_F(Workflow, NewEntryInheritsNumberDateAccountAndCash) {
  typeEntry(QStringLiteral("07.02.2024"), QStringLiteral("Kerzen"), QStringLiteral("A0201"),
            QStringLiteral("C0202"), QStringLiteral("10"));
  newEntry();
  EXPECT_EQ(row(gui).nummer, 2);
  EXPECT_EQ(row(gui).datum, (dbase::Date{2024, 2, 7}));
  EXPECT_EQ(row(gui).cod, " A0201");
  EXPECT_EQ(row(gui).codd, " C0202");
  EXPECT_EQ(testsupport::control<QLabel>(m(), "titleLabel")->text().toStdString(), "KOLVAN: St. Martin (Brixen) - 2024/01 - Einträge: 2");
  EXPECT_EQ(testsupport::control<QComboBox>(m(), "orderBox")->currentText(), QStringLiteral("Reihenfolge nach Nummern"));
  // "&Neu" focuses the date of the new entry; with Neueingabe set, leaving the amount asks again.
  EXPECT_EQ(testsupport::control<QStackedWidget>(m(), "dateStack")->currentWidget(), testsupport::control<QLineEdit>(m(), "dateInput"));
  Gui::type(testsupport::control<QLineEdit>(m(), "dateInput"), QStringLiteral("08.02.2024"));
  Gui::type(testsupport::control<QLineEdit>(m(), "textEdit"), QStringLiteral("Wein"));
  Gui::type(testsupport::control<QLineEdit>(m(), "accountInput"), QStringLiteral("A0201"));
  Gui::type(testsupport::control<QLineEdit>(m(), "cashInput"), QStringLiteral("C0202"));
  // This "&Ja" answers the question asked on leaving the amount, so entry 3 comes into being
  // without a click on "&Neu".
  gui.prompter.answer("&Ja");
  Gui::type(testsupport::control<QLineEdit>(m(), "amountInput"), QStringLiteral("20"));
  EXPECT_EQ(row(gui).nummer, 3);
  // Entry 3 takes its date from entry 2, which was changed to 8 February, and not from entry 1
  // with 7 February. The entry just left is the model for the next.
  EXPECT_EQ(row(gui).datum, (dbase::Date{2024, 2, 8}));
  EXPECT_EQ(m().views().journal().table().liveCount(), 3u);
}

TEST_F(Workflow, DeletingEntryFiveOfTenAndTheNextNumber) {
  // Entry 1 exists already, so nine rounds bring the journal to ten; "i" is the number the new
  // entry gets.
  for (int i = 2; i <= 10; ++i) newEntry();
  // Answer no to the next "Wollen Sie eine Neueingabe?" that leaving an amount would ask.
  testsupport::control<QTableView>(m(), "journalGrid")->setFocus();
  // Entry 5 is looked up by its number through a separate view, and rowOf turns the record number
  // into a grid row. The key is a double because NUMMER is a numeric field.
  const int fifth = m().model().rowOf([&] {
    dbase::View probe(m().views().journalTable());
    probe.setOrder("NUMMER");
    probe.findKey(5.0);
    return probe.recno();
  }());
  ASSERT_GE(fifth, 0);
  // The entry is selected the way a user does it, by a click on its cell. visualRect is in
  // viewport coordinates, so the viewport receives the click.
  QTest::mouseClick(testsupport::control<QTableView>(m(), "journalGrid")->viewport(), Qt::LeftButton, {},
                    testsupport::control<QTableView>(m(), "journalGrid")->visualRect(m().model().index(fifth, 0)).center());
  Gui::settle();
  ASSERT_EQ(row(gui).nummer, 5);
  // The nine new entries have left questions in the record. After clearing it, shown()[0] is the
  // first question of the deletion.
  gui.prompter.clear();
  gui.prompter.answer("&Ja").answer("&Ja");
  QTest::mouseClick(testsupport::control<QPushButton>(m(), "deleteEntryButton"), Qt::LeftButton);
  Gui::settle();
  // An ASSERT and not an EXPECT, because the next lines index into the list and must not run when
  // it is too short.
  ASSERT_GE(gui.prompter.shown().size(), 2u);
  EXPECT_EQ(gui.prompter.shown()[0].caption, QStringLiteral("Information"));
  EXPECT_EQ(gui.prompter.shown()[0].buttons, (QStringList{"&Nein", "&Ja"}));  // Enter answers "&Nein"
  EXPECT_EQ(testsupport::control<QLabel>(m(), "titleLabel")->text().toStdString(), "KOLVAN: St. Martin (Brixen) - 2024/01 - Einträge: 9");
  EXPECT_EQ(testsupport::control<QTableView>(m(), "journalGrid")->model()->rowCount(), 9);
  newEntry();
  // The next number follows the highest one, not the count: nine entries are left, but the new one
  // gets 11. The gap at 5 is not filled.
  EXPECT_EQ(row(gui).nummer, 11);

  // Other dBASE readers see the same journal: dbfread skips the deleted row, Perl XBase walks
  // the tags (dBASE keeps the deleted row's keys until the table is packed).
  const std::string path = dbase::resolveCaseInsensitive(gui.folder.values.dataFolder, "kr202401.dbf");
  // Ten numbers without 5 are live, and one row is marked as deleted but still in the file.
  EXPECT_EQ(testsupport::runPython("import dbfread\n"
                                   "t = dbfread.DBF('" +
                                   path +
                                   "', load=True)\n"
                                   "print(sorted(int(r['NUMMER']) for r in t.records))\n"
                                   "print(len(t.deleted))\n"),
            "[1, 2, 3, 4, 6, 7, 8, 9, 10, 11]\n1\n");
  // The walk counts keys and not live rows: ten live entries and the deleted entry 5 make 11.
  EXPECT_EQ(testsupport::runPerl(
                "use XBase::Index; my $i = XBase::Index->new(q{" + gui.folder.file("kr202401.mdx") +
                "}, tag => q{NUMMER}) or die XBase::Index->errstr; $i->prepare_select; my $n = 0;"
                " while (my ($k, $r) = $i->fetch) { $n++ } print qq{$n\n};"),
            "11\n");
}

TEST_F(Workflow, SearchByNumberDateAndTextWithWeitersuchen) {
  // These become entries 2 to 5. Their dates are not in the order of their numbers, so the date
  // search below can tell the first fitting row from the nearest date.
  const std::vector<std::pair<QString, QString>> entries = {{"10.03.2024", "Opfer Sonntag"},
                                                            {"20.03.2024", "Kerzen"},
                                                            {"12.03.2024", "opfer Ostern"},
                                                            {"16.03.2024", "Strom"}};
  typeEntry(QStringLiteral("01.03.2024"), QStringLiteral("Anfang"), QStringLiteral("E0201"),
            QStringLiteral("C0201"), QStringLiteral("1"));
  for (const auto& [date, text] : entries) {
    newEntry();
    Gui::type(testsupport::control<QLineEdit>(m(), "dateInput"), date);
    Gui::type(testsupport::control<QLineEdit>(m(), "textEdit"), text);
    Gui::type(testsupport::control<QLineEdit>(m(), "accountInput"), QStringLiteral("E0201"));
    Gui::type(testsupport::control<QLineEdit>(m(), "cashInput"), QStringLiteral("C0201"));
    // Queued for the question on leaving the amount. A yes would add an entry of its own in each
    // round, and the count of five below would fail.
    gui.prompter.answer("&Nein");
    Gui::type(testsupport::control<QLineEdit>(m(), "amountInput"), QStringLiteral("5"));
  }
  ASSERT_EQ(m().views().journal().table().liveCount(), 5u);
  // Collects the number of the current entry after each search step; the whole sequence is
  // compared once the window is closed.
  std::vector<int64_t> found;
  gui.onModal([&](QDialog& dialog) {
    auto& s = static_cast<app::SearchWindow&>(dialog);
    EXPECT_EQ(s.findNextButton->accessibleName(), QStringLiteral("Suchen"));
    // Choosing a kind of search restarts at the first row.
    Gui::click(s.numberRadio);
    Gui::click(s.textRadio);
    EXPECT_EQ(row(gui).nummer, 1);
    // Case does not matter: "opfer" finds "Opfer Sonntag" in entry 2, and the next search finds
    // "opfer Ostern" in entry 4.
    Gui::type(s.searchTermEdit, QStringLiteral("opfer"));
    found.push_back(row(gui).nummer);
    EXPECT_EQ(s.findNextButton->accessibleName(), QStringLiteral("Weitersuchen"));
    QTest::mouseClick(s.findNextButton, Qt::LeftButton);
    found.push_back(row(gui).nummer);
    EXPECT_TRUE(s.wrapLabel->text().isEmpty());
    QTest::mouseClick(s.findNextButton, Qt::LeftButton);  // past the last: on from the first row
    found.push_back(row(gui).nummer);
    EXPECT_EQ(s.wrapLabel->text(), app::JournalSearch::wrappedMessage());
    Gui::type(s.searchTermEdit, QStringLiteral("Zucker"));  // nowhere: message, the row stays
    found.push_back(row(gui).nummer);

    Gui::click(s.dateRadio);
    EXPECT_TRUE(s.dateRadio->isChecked());
    // No entry has this date. Going by number, 01.03. and 10.03. are too early, and 20.03. is the
    // first row not before the 15th.
    Gui::type(s.searchTermEdit, QStringLiteral("15.03.2024"));
    found.push_back(row(gui).nummer);  // entry 3 (20.03.) comes before entry 5 (16.03.)

    Gui::click(s.numberRadio);
    Gui::type(s.searchTermEdit, QStringLiteral("4"));
    found.push_back(row(gui).nummer);

    Gui::type(s.searchTermEdit, QStringLiteral("vier"));  // not a whole number
    // A search that ends early on bad input must still leave the grid repainting and no override
    // cursor behind, or the program would look frozen.
    EXPECT_TRUE(testsupport::control<QTableView>(m(), "journalGrid")->updatesEnabled());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    found.push_back(row(gui).nummer);
    QTest::mouseClick(s.closeButton, Qt::LeftButton);
  });
  // Drops the questions from making the entries, so the texts checked after the search come from
  // the search alone.
  gui.prompter.clear();
  QTest::mouseClick(testsupport::control<QPushButton>(m(), "searchButton"), Qt::LeftButton);
  Gui::settle();
  // In order: "opfer" 2, next 4, wrapped round to 2, "Zucker" not found and still 2, date 3,
  // number 4, "vier" refused and still 4.
  EXPECT_EQ(found, (std::vector<int64_t>{2, 4, 2, 2, 3, 4, 4}));
  EXPECT_TRUE(gui.prompter.texts().contains(QStringLiteral("Suchbegriff nicht gefunden")));
  EXPECT_TRUE(
      gui.prompter.texts().contains(QStringLiteral("Bitte geben Sie als Nummer eine ganze Zahl ein.")));
  EXPECT_EQ(row(gui).nummer, 4);  // the view stays on the row found last
}

TEST_F(Workflow, ReorganisationKeepsEntriesAndCount) {
  // Three new entries and entry 1 make the four that must survive.
  for (int i = 2; i <= 4; ++i) newEntry();
  gui.prompter.clear();
  testsupport::control<QAction>(m(), "reorganiseAction")->trigger();
  Gui::settle();
  EXPECT_TRUE(gui.prompter.texts().contains(QStringLiteral("Die Rechnungsdatei wurde reorganisiert!")));
  EXPECT_EQ(testsupport::control<QTableView>(m(), "journalGrid")->model()->rowCount(), 4);
  EXPECT_EQ(testsupport::control<QLabel>(m(), "titleLabel")->text().toStdString(), "KOLVAN: St. Martin (Brixen) - 2024/01 - Einträge: 4");
}

TEST_F(Workflow, OrderingByDateAndBackToNumbersByANewEntry) {
  typeEntry(QStringLiteral("20.03.2024"), QStringLiteral("A"), QStringLiteral("A0201"),
            QStringLiteral("C0201"), QStringLiteral("1"));
  newEntry();
  Gui::type(testsupport::control<QLineEdit>(m(), "dateInput"), QStringLiteral("01.03.2024"));
  testsupport::control<QComboBox>(m(), "orderBox")->setCurrentIndex(2);
  // In Qt, setCurrentIndex called from code does not send "activated", which is kept for choices
  // by the user. The new order is therefore applied by a direct call.
  m().changeOrder();
  // Entry 2 has the earlier date, 1 March against 20 March, so it stands first in date order. Once
  // the order is back to numbers, entry 1 does.
  EXPECT_EQ(testsupport::control<QTableView>(m(), "journalGrid")->model()->index(0, 0).data().toString(), QStringLiteral("2"));
  newEntry();
  EXPECT_EQ(testsupport::control<QComboBox>(m(), "orderBox")->currentText(), QStringLiteral("Reihenfolge nach Nummern"));
  EXPECT_EQ(testsupport::control<QTableView>(m(), "journalGrid")->model()->index(0, 0).data().toString(), QStringLiteral("1"));
}

TEST_F(Workflow, PrintMenuAndButtonOpenThePrintWindow) {
  EXPECT_TRUE(testsupport::control<QAction>(m(), "printAction")->isEnabled());
  EXPECT_TRUE(testsupport::control<QPushButton>(m(), "printButton")->isEnabled());
  QString shown;
  // Two windows are opened below, and the handlers are used up in the order they were registered.
  // This one reads the class name, which the cast in the second handler takes for granted.
  gui.onModal([&](QDialog& dialog) {
    shown = QString::fromLatin1(dialog.metaObject()->className());
    dialog.reject();
  });
  // Starts as false, so the test also fails if the second window never opens.
  bool uploadOffered = false;
  gui.onModal([&](QDialog& dialog) {
    // Set usable by the main window; the box itself opens with "Abrechnung - Sorvat".
    uploadOffered = !static_cast<print::PrintWindow&>(dialog)
                         .formRadio(statement::FormChoice::Upload)
                         ->testAttribute(Qt::WA_Disabled);
    dialog.reject();
  });
  QTest::mouseClick(testsupport::control<QPushButton>(m(), "printButton"), Qt::LeftButton);
  Gui::settle();
  EXPECT_EQ(shown, QStringLiteral("print::PrintWindow"));
  // From the main window the statement box offers the upload.
  QTest::mouseClick(testsupport::control<QPushButton>(m(), "printButton"), Qt::LeftButton);
  Gui::settle();
  EXPECT_TRUE(uploadOffered);
  EXPECT_EQ(gui.pendingScripts(), 0u);
}

TEST_F(Workflow, BalanceButtonOpensTheBalanceWindow) {
  ASSERT_TRUE(testsupport::control<QPushButton>(m(), "balanceButton")->isEnabled());
  QString shown;
  gui.onModal([&](QDialog& dialog) {
    shown = dialog.windowTitle();
    // The window must be closed here, or the click that opened it would not return.
    dialog.reject();
  });
  QTest::mouseClick(testsupport::control<QPushButton>(m(), "balanceButton"), Qt::LeftButton);
  Gui::settle();
  EXPECT_EQ(shown, QStringLiteral("Zusammenfassung"));
  EXPECT_EQ(gui.pendingScripts(), 0u);
}

// Every window of the menu is usable now (the update menu is tested with the online services).
TEST_F(Workflow, ControlsCarryTheirGermanNames) {
  EXPECT_EQ(testsupport::control<QPushButton>(m(), "newEntryButton")->accessibleName(), QStringLiteral("Neu"));
  EXPECT_EQ(testsupport::control<QPushButton>(m(), "quitButton")->accessibleName(), QStringLiteral("Beenden"));
  EXPECT_EQ(testsupport::control<QLineEdit>(m(), "accountInput")->accessibleName(), QStringLiteral("Konto"));
}

TEST(Restart, RestoresYearMarginsFontsAndScale) {
  Gui first;
  testsupport::createFirstYearThroughWindow(first);
  // The three values are changed in memory only. The second program can know them only if they
  // were saved in the folder by the time the first has stopped.
  first.main().values().pageTop = -200;
  first.main().values().printerFont = "12";
  first.main().values().scale = 90;
  first.stop();
  EXPECT_FALSE(first.main().views().journalOpen());

  Gui second;
  second.folder.values = first.folder.values;  // same program folder
  // The windows are built anew from the path of the program folder alone, so all the values
  // compared below must have been read from its files.
  second.windows = app::createWindows(first.folder.values.programFolder);
  app::MainWindow& m = *second.windows.main;
  EXPECT_EQ(m.values().journalFile, "Kr202401.dbf");
  EXPECT_EQ(m.values().pageTop, -200);
  EXPECT_EQ(m.values().printerFont, "12");
  EXPECT_EQ(m.values().scale, 90);
  m.show();
  Gui::settle();
  EXPECT_EQ(second.unscriptedModals(), 0);  // no file-operations window: the year opens
  EXPECT_EQ(testsupport::control<QLabel>(m, "titleLabel")->text().toStdString(), "KOLVAN: St. Martin (Brixen) - 2024/01 - Einträge: 1");
}

TEST(FirstStart, CancellingTheFileOperationsWindowEndsTheProgram) {
  Gui gui;
  // No year is created in this test, so start() itself opens the file-operations window, and the
  // handler must be in place before it.
  gui.onModal([](QDialog& dialog) {
    auto& w = static_cast<years::YearFilesWindow&>(dialog);
    QTest::mouseClick(testsupport::control<QPushButton>(w, "quitProgramButton"), Qt::LeftButton);
  });
  gui.start();
  EXPECT_TRUE(gui.main().terminated());
  EXPECT_TRUE(gui.prompter.texts().contains(
      QString::fromUtf8("Keine Rechnung vorhanden! Eröffnen Sie (jetzt oder später) ein neues Jahr!")));
  // Quitting at this point must not leave a settings file behind, so the next start is a first
  // start again.
  EXPECT_FALSE(dbase::fileExists(gui.folder.file("kolv.INI")));
}

}  // namespace

namespace {

TEST(DataFolderLock, ASecondProgramFindsTheFolderLocked) {
  testsupport::DataFolder folder;
  util::ScriptedPrompter prompter;
  // The returned pointer owns the lock, so it is kept in a variable: as a mere temporary it would
  // let go of the folder at once.
  auto first = app::holdDataFolder(folder.values.dataFolder, prompter);
  ASSERT_TRUE(first && first->held());
  EXPECT_TRUE(prompter.texts().isEmpty());
  // A refused lock comes back as a null pointer along with one message; a successful one says
  // nothing. The lock also holds against a second try within the same process.
  EXPECT_FALSE(app::holdDataFolder(folder.values.dataFolder, prompter));
  EXPECT_EQ(prompter.texts(),
            QStringList{QString::fromUtf8(
                "Das Programm läuft bereits mit diesem Datenordner. Beenden Sie zuerst das andere Programm.")});
  // Letting go of the first lock frees the folder, so the same call succeeds again.
  first.reset();
  EXPECT_TRUE(app::holdDataFolder(folder.values.dataFolder, prompter));
}

}  // namespace
