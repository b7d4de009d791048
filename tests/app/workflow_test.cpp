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

#include "app/kwn.h"
#include "app/mainform.h"
#include "app/suchen.h"
#include "data/journaltable.h"
#include "dbase/paths.h"
#include "guifixture.h"
#include "years/oeffnen.h"

namespace {

using testsupport::Gui;

// Reads the stored record, not the window's fields, so the checks see what has reached the table.
data::JournalEntry row(Gui& gui) { return data::readJournalEntry(gui.main().views().table1().current()); }

class Workflow : public ::testing::Test {
 protected:
  // Creates the year through the file-operations window as a user would. The counts make sure that
  // the scripted dialogs really appeared and that no other dialog came up, since either would
  // leave the tests in an unknown state.
  void SetUp() override {
    testsupport::createFirstYearThroughWindow(gui);
    ASSERT_EQ(gui.pendingScripts(), 0u);
    ASSERT_EQ(gui.unscriptedModals(), 0);
    ASSERT_TRUE(gui.main().views().journalOpen());
  }
  app::TMainform& m() { return gui.main(); }
  // The keyboard path through one entry, starting in the date overlay.
  void typeEntry(const QString& date, const QString& text, const QString& account, const QString& cash,
                 const QString& amount) {
    // Focusing the display field brings up its overlay Editdatum, which takes the typing.
    m().focusControl(m().DBEditdatum);
    Gui::type(m().Editdatum, date);
    Gui::type(m().DBEdittext, text);
    Gui::type(m().Editkonto, account);
    Gui::type(m().Editkassa, cash);
    Gui::type(m().Editbetrag, amount);
  }
  void newEntry() {
    // The question comes up during the click, so its answer has to be queued first.
    gui.prompter.answer("&Ja");
    QTest::mouseClick(m().Button6, Qt::LeftButton);
    Gui::settle();
  }

  Gui gui;
};

TEST_F(Workflow, FirstStartCreatesTheYearAndShowsItsFirstEntry) {
  EXPECT_EQ(m().values().hauptdatei, "Kr202401.dbf");
  EXPECT_EQ(m().values().kontodatei, "Kw202401.dbf");
  EXPECT_EQ(m().Panel3->text().toStdString(), "KOLVAN: St. Martin (Brixen) - 2024/01 - Einträge: 1");
  EXPECT_EQ(m().DBText1->text(), QStringLiteral("1"));
  EXPECT_EQ(m().DBGrid1->model()->rowCount(), 1);
  EXPECT_TRUE(dbase::fileExists(gui.folder.file("kr202401.dbf")));
  EXPECT_TRUE(dbase::fileExists(gui.folder.file("kw202401.mdx")));

  typeEntry(QStringLiteral("05.01.2024"), QString::fromUtf8("Kerzen für die Messe"), QStringLiteral("A0201"),
            QStringLiteral("C0201"), QStringLiteral("1.234,50"));
  const data::JournalEntry entry = row(gui);
  EXPECT_EQ(entry.datum, (dbase::Date{2024, 1, 5}));
  // The record holds Windows-1252 text, where ü is the single byte FC. The r after it is no
  // hexadecimal digit, so the escape ends in the right place.
  EXPECT_EQ(entry.text, "Kerzen f\xFCr die Messe");
  EXPECT_EQ(entry.cod, " A0201");
  EXPECT_EQ(entry.codd, " C0201");
  EXPECT_EQ(entry.ausgabe, 123450);
  EXPECT_EQ(entry.einnahme, 0);
  EXPECT_EQ(entry.ea, 1);
  EXPECT_TRUE(m().radioaus->isChecked());
  // The display adds the thousands point and three trailing blanks; the record just holds 123450.
  EXPECT_EQ(m().DBEditbetrag->text(), QStringLiteral("1.234,50   "));
  // The path ends back in the date overlay.
  EXPECT_EQ(m().datumStack->currentWidget(), m().Editdatum);
  EXPECT_EQ(gui.unscriptedModals(), 0);
}

TEST_F(Workflow, AmountWithPointsOnlyAsThousands) {
  typeEntry(QStringLiteral("05.01.2024"), QStringLiteral("Blumen"), QStringLiteral("A0202"),
            QStringLiteral("C0201"), QStringLiteral("12.50"));
  // The point does not mark decimals: 12.50 is read as 1250 whole units, which makes 125000
  // hundredths.
  EXPECT_EQ(row(gui).ausgabe, 125000);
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
  m().views().table1().edit();
  m().views().table1().record().setBlank("EA");
  m().views().table1().post();
  m().focusControl(m().DBEditbetrag);
  // The entry was made through the button for new entries, so leaving its amount asks for another
  // one. The no keeps entry 2 current for the checks below.
  gui.prompter.answer("&Nein");
  Gui::type(m().Editbetrag, QStringLiteral("100"));
  EXPECT_EQ(row(gui).ea, 1);
  EXPECT_EQ(row(gui).ausgabe, 10000);

  gui.prompter.answer("&Ja");
  QTest::mouseClick(m().Button6, Qt::LeftButton);
  Gui::settle();
  ASSERT_EQ(row(gui).nummer, 3);
  // The new row's direction is blanked once more, so that the choice of account has to decide it.
  m().views().table1().edit();
  m().views().table1().record().setBlank("EA");
  m().views().table1().post();
  // Choosing the liability account in the account choice window decides income.
  gui.onModal([](QDialog& dialog) {
    auto& kwn = static_cast<app::TKWN&>(dialog);
    kwn.choice().setCurrent(app::AccountChoice::Art, 0);
    // Finds the liability line by its prefix instead of a fixed position, so other lines may be
    // added before it.
    for (int i = 0; i < kwn.DBGride1->count(); ++i) {
      if (kwn.DBGride1->item(i)->text().startsWith(QStringLiteral("P-"))) {
        kwn.DBGride1->setCurrentRow(i);
        // An item view receives its mouse events in the viewport, and visualItemRect is given in
        // the viewport's coordinates, so the click goes there.
        QTest::mouseClick(kwn.DBGride1->viewport(), Qt::LeftButton, {},
                          kwn.DBGride1->visualItemRect(kwn.DBGride1->item(i)).center());
      }
    }
    QTest::mouseClick(kwn.Button1, Qt::LeftButton);
  });
  QTest::mouseClick(m().ButtonA, Qt::LeftButton);
  Gui::settle();
  EXPECT_EQ(row(gui).cod, " P0101");
  // The same account gave 1 when the amount decided; chosen in the window it gives 2.
  EXPECT_EQ(row(gui).ea, 2);
}

TEST_F(Workflow, A0000OpensTheChoiceWindowOnTheFirstExpenseAccount) {
  std::string seen;
  // The script is registered before the typing that opens the window, because a modal dialog holds
  // up that step until it is closed. The reference to seen stays valid, as the script runs within
  // this test.
  gui.onModal([&](QDialog& dialog) {
    auto& kwn = static_cast<app::TKWN&>(dialog);
    seen = kwn.choice().accountCode();
    QTest::mouseClick(kwn.Button1, Qt::LeftButton);
  });
  m().focusControl(m().DBEditkonto);
  Gui::type(m().Editkonto, QStringLiteral("A0000"));
  EXPECT_EQ(seen, " A0101");
  EXPECT_EQ(row(gui).cod, " A0101");
  // Closing the window moves on to the amount.
  EXPECT_EQ(m().betragStack->currentWidget(), m().Editbetrag);
}

TEST_F(Workflow, UnknownCodeOpensTheChoiceWindowAndCancelLeavesTheEntry) {
  gui.onModal([](QDialog& dialog) {
    auto& kwn = static_cast<app::TKWN&>(dialog);
    // Leaves the window through its cancel button.
    QTest::mouseClick(kwn.Button6, Qt::LeftButton);
  });
  m().focusControl(m().DBEditkonto);
  Gui::type(m().Editkonto, QStringLiteral("X9999"));
  // No script left over means that the unknown code really opened the window.
  EXPECT_EQ(gui.pendingScripts(), 0u);
  // Cancelling the choice does not take back the typed code, which was stored before the window
  // came up.
  EXPECT_EQ(row(gui).cod, " X9999");
}

TEST_F(Workflow, SwitchingDirectionMovesTheAmount) {
  typeEntry(QStringLiteral("05.01.2024"), QStringLiteral("Spende"), QStringLiteral("A0201"),
            QStringLiteral("C0201"), QStringLiteral("50"));
  ASSERT_EQ(row(gui).ausgabe, 5000);
  // The direction is switched in the window after the amount has been stored, so both amount
  // fields and the two radio buttons must change together.
  Gui::click(m().radioein);
  EXPECT_EQ(row(gui).einnahme, 5000);
  EXPECT_EQ(row(gui).ausgabe, 0);
  EXPECT_EQ(row(gui).ea, 2);
  EXPECT_TRUE(m().radioein->isChecked());
  EXPECT_FALSE(m().radioaus->isChecked());
}

TEST_F(Workflow, NewEntryInheritsNumberDateAccountAndCash) {
  typeEntry(QStringLiteral("07.02.2024"), QStringLiteral("Kerzen"), QStringLiteral("A0201"),
            QStringLiteral("C0202"), QStringLiteral("10"));
  newEntry();
  EXPECT_EQ(row(gui).nummer, 2);
  EXPECT_EQ(row(gui).datum, (dbase::Date{2024, 2, 7}));
  EXPECT_EQ(row(gui).cod, " A0201");
  EXPECT_EQ(row(gui).codd, " C0202");
  EXPECT_EQ(m().Panel3->text().toStdString(), "KOLVAN: St. Martin (Brixen) - 2024/01 - Einträge: 2");
  EXPECT_EQ(m().ComboBox1->currentText(), QStringLiteral("Reihenfolge nach Nummern"));
  // "&Neu" focuses the date of the new entry; with Neueingabe set, leaving the amount asks again.
  EXPECT_EQ(m().datumStack->currentWidget(), m().Editdatum);
  Gui::type(m().Editdatum, QStringLiteral("08.02.2024"));
  Gui::type(m().DBEdittext, QStringLiteral("Wein"));
  Gui::type(m().Editkonto, QStringLiteral("A0201"));
  Gui::type(m().Editkassa, QStringLiteral("C0202"));
  // Queued before the last field, since leaving the amount asks for another entry at once; the yes
  // makes entry 3 without a click on the button.
  gui.prompter.answer("&Ja");
  Gui::type(m().Editbetrag, QStringLiteral("20"));
  EXPECT_EQ(row(gui).nummer, 3);
  // Entry 3 takes 8 February from entry 2 and not 7 February from entry 1, so inheritance follows
  // the latest entry.
  EXPECT_EQ(row(gui).datum, (dbase::Date{2024, 2, 8}));
  EXPECT_EQ(m().views().table1().table().liveCount(), 3u);
}

TEST_F(Workflow, DeletingEntryFiveOfTenAndTheNextNumber) {
  for (int i = 2; i <= 10; ++i) newEntry();
  // Answer no to the next "Wollen Sie eine Neueingabe?" that leaving an amount would ask.
  m().DBGrid1->setFocus();
  // Looks up entry 5 through a view of its own in number order, so the main window's current row
  // does not move. The record number found there is then turned into a grid row.
  const int fifth = m().model().rowOf([&] {
    dbase::View probe(m().views().journalTable());
    probe.setOrder("NUMMER");
    probe.findKey(5.0);
    return probe.recno();
  }());
  // A negative row would leave the click below without a cell to hit.
  ASSERT_GE(fifth, 0);
  // The row is chosen by a click in the grid, so that the grid itself has to move the current
  // record to entry 5.
  QTest::mouseClick(m().DBGrid1->viewport(), Qt::LeftButton, {},
                    m().DBGrid1->visualRect(m().model().index(fifth, 0)).center());
  Gui::settle();
  ASSERT_EQ(row(gui).nummer, 5);
  // The questions of the nine new entries are dropped, so that the first one shown below belongs
  // to the deletion.
  gui.prompter.clear();
  gui.prompter.answer("&Ja").answer("&Ja");
  QTest::mouseClick(m().Button5, Qt::LeftButton);
  Gui::settle();
  // Must be fatal, because the next lines index into the list of shown questions.
  ASSERT_GE(gui.prompter.shown().size(), 2u);
  EXPECT_EQ(gui.prompter.shown()[0].caption, QStringLiteral("Information"));
  EXPECT_EQ(gui.prompter.shown()[0].buttons, (QStringList{"&Ja", "&Nein"}));
  EXPECT_EQ(m().Panel3->text().toStdString(), "KOLVAN: St. Martin (Brixen) - 2024/01 - Einträge: 9");
  EXPECT_EQ(m().DBGrid1->model()->rowCount(), 9);
  newEntry();
  // Entry 10 is the highest left, so 11 follows; the gap at 5 is not filled and the count of 9
  // plays no part.
  EXPECT_EQ(row(gui).nummer, 11);

  // Other dBASE readers see the same journal: dbfread skips the deleted row, Perl XBase walks
  // the tags (dBASE keeps the deleted row's keys until the table is packed).
  const std::string path = dbase::resolveCaseInsensitive(gui.folder.values.datenpfad, "kr202401.dbf");
  // The first line of output lists the numbers of the ten live entries, the second counts the one
  // deleted record.
  EXPECT_EQ(testsupport::runPython("import dbfread\n"
                                   "t = dbfread.DBF('" +
                                   path +
                                   "', load=True)\n"
                                   "print(sorted(int(r['NUMMER']) for r in t.records))\n"
                                   "print(len(t.deleted))\n"),
            "[1, 2, 3, 4, 6, 7, 8, 9, 10, 11]\n1\n");
  // Counts the keys of the NUMMER tag: ten live entries and the deleted one make 11. Perl's q{}
  // quoting takes the path literally, without replacing variables in it.
  EXPECT_EQ(testsupport::runPerl(
                "use XBase::Index; my $i = XBase::Index->new(q{" + gui.folder.file("kr202401.mdx") +
                "}, tag => q{NUMMER}) or die XBase::Index->errstr; $i->prepare_select; my $n = 0;"
                " while (my ($k, $r) = $i->fetch) { $n++ } print qq{$n\n};"),
            "11\n");
}

TEST_F(Workflow, SearchByNumberDateAndTextWithWeitersuchen) {
  // These become entries 2 to 5. The word searched for stands in 2 and 4 with different capitals,
  // and the dates deliberately do not rise with the numbers.
  const std::vector<std::pair<QString, QString>> entries = {{"10.03.2024", "Opfer Sonntag"},
                                                            {"20.03.2024", "Kerzen"},
                                                            {"12.03.2024", "opfer Ostern"},
                                                            {"16.03.2024", "Strom"}};
  typeEntry(QStringLiteral("01.03.2024"), QStringLiteral("Anfang"), QStringLiteral("E0201"),
            QStringLiteral("C0201"), QStringLiteral("1"));
  for (const auto& [date, text] : entries) {
    newEntry();
    Gui::type(m().Editdatum, date);
    Gui::type(m().DBEdittext, text);
    Gui::type(m().Editkonto, QStringLiteral("E0201"));
    Gui::type(m().Editkassa, QStringLiteral("C0201"));
    // The no keeps the amount from starting a further entry, which would break the count of five
    // below.
    gui.prompter.answer("&Nein");
    Gui::type(m().Editbetrag, QStringLiteral("5"));
  }
  ASSERT_EQ(m().views().table1().table().liveCount(), 5u);
  std::vector<int64_t> found;
  gui.onModal([&](QDialog& dialog) {
    auto& s = static_cast<app::TSuchen&>(dialog);
    EXPECT_EQ(s.weitersuchen->text(), QStringLiteral("Suchen"));
    // Choosing a kind of search restarts at the first row.
    Gui::click(s.nummer);
    Gui::click(s.text);
    EXPECT_EQ(row(gui).nummer, 1);
    // The search ignores case, as the lower-case word finds "Opfer Sonntag" in entry 2; going on
    // from there leads to entry 4.
    Gui::type(s.suchenedit, QStringLiteral("opfer"));
    found.push_back(row(gui).nummer);
    EXPECT_EQ(s.weitersuchen->text(), QStringLiteral("Weitersuchen"));
    QTest::mouseClick(s.weitersuchen, Qt::LeftButton);
    found.push_back(row(gui).nummer);
    QTest::mouseClick(s.weitersuchen, Qt::LeftButton);  // past the last: message, first row
    found.push_back(row(gui).nummer);

    Gui::click(s.datum);
    EXPECT_TRUE(s.datum->isChecked());
    // No entry has this date. Entries 1 and 2 are earlier, so the search stops at entry 3 with its
    // later date.
    Gui::type(s.suchenedit, QStringLiteral("15.03.2024"));
    found.push_back(row(gui).nummer);  // entry 3 (20.03.) comes before entry 5 (16.03.)

    Gui::click(s.nummer);
    Gui::type(s.suchenedit, QStringLiteral("4"));
    found.push_back(row(gui).nummer);

    Gui::type(s.suchenedit, QStringLiteral("vier"));  // not a whole number
    // A search that ends with an error must not leave the grid frozen or a busy cursor behind.
    EXPECT_TRUE(m().DBGrid1->updatesEnabled());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    found.push_back(row(gui).nummer);
    QTest::mouseClick(s.suchenabbruch, Qt::LeftButton);
  });
  // Cleared before the window opens, so that the messages checked at the end come from the search.
  gui.prompter.clear();
  QTest::mouseClick(m().suchentext, Qt::LeftButton);
  Gui::settle();
  // In order: the first text hit, the next hit, the first row after the last hit, the date, the
  // number 4, and again 4 because the unreadable number does not move the row.
  EXPECT_EQ(found, (std::vector<int64_t>{2, 4, 1, 3, 4, 4}));
  EXPECT_TRUE(gui.prompter.texts().contains(QStringLiteral("Suchbegriff nicht gefunden")));
  EXPECT_TRUE(
      gui.prompter.texts().contains(QStringLiteral("Bitte geben Sie als Nummer eine ganze Zahl ein.")));
  EXPECT_EQ(row(gui).nummer, 4);  // the view stays on the row found last
}

TEST_F(Workflow, ReorganisationKeepsEntriesAndCount) {
  // Makes entries 2 to 4; grid and caption must both still count four after the reorganisation.
  for (int i = 2; i <= 4; ++i) newEntry();
  gui.prompter.clear();
  m().REORGANISATION1->trigger();
  Gui::settle();
  EXPECT_TRUE(gui.prompter.texts().contains(QStringLiteral("Die Rechnungsdatei wurde reorganisiert!")));
  EXPECT_EQ(m().DBGrid1->model()->rowCount(), 4);
  EXPECT_EQ(m().Panel3->text().toStdString(), "KOLVAN: St. Martin (Brixen) - 2024/01 - Einträge: 4");
}

TEST_F(Workflow, OrderingByDateAndBackToNumbersByANewEntry) {
  typeEntry(QStringLiteral("20.03.2024"), QStringLiteral("A"), QStringLiteral("A0201"),
            QStringLiteral("C0201"), QStringLiteral("1"));
  newEntry();
  // Entry 2 inherited 20 March from entry 1. Moved to 1 March it sorts first by date but second by
  // number, so the top grid row tells the two orders apart.
  Gui::type(m().Editdatum, QStringLiteral("01.03.2024"));
  m().ComboBox1->setCurrentIndex(2);
  // Called directly, so the test does not depend on whether setting the index in code triggers the
  // handler.
  m().ComboBox1Change();
  EXPECT_EQ(m().DBGrid1->model()->index(0, 0).data().toString(), QStringLiteral("2"));
  newEntry();
  EXPECT_EQ(m().ComboBox1->currentText(), QStringLiteral("Reihenfolge nach Nummern"));
  EXPECT_EQ(m().DBGrid1->model()->index(0, 0).data().toString(), QStringLiteral("1"));
}

TEST_F(Workflow, PrintMenuAndButtonOpenThePrintWindow) {
  EXPECT_TRUE(m().Drucken1->isEnabled());
  EXPECT_TRUE(m().Button1->isEnabled());
  QString shown;
  gui.onModal([&](QDialog& dialog) {
    // The class name from the meta-object includes the namespace and identifies the dialog without
    // a cast to its type.
    shown = QString::fromLatin1(dialog.metaObject()->className());
    dialog.reject();
  });
  QTest::mouseClick(m().Button1, Qt::LeftButton);
  Gui::settle();
  EXPECT_EQ(shown, QStringLiteral("print::TFDrucken"));
  EXPECT_EQ(gui.pendingScripts(), 0u);
}

TEST_F(Workflow, LaterWindowsArePresentAndDisabled) {
  // The actions are found by object name, spelled exactly as here, so renaming one in the main
  // window makes this test fail.
  for (const char* name :
       {"Speichern1", "ZurckholeneinesgesichertenJahres1", "LscheneinesRechnungsjahres1",
        "nderndesKontenpla1", "WechselndesKontenplanes1", "Einstellungen1", "Rechner1", "Hilfeanweisungen1",
        "RichtliniendesTovrines1", "d1", "HilfezurMenleiste1", "Handbuch1", "UPDATE2"}) {
    auto* action = m().findChild<QAction*>(QString::fromLatin1(name));
    // Must be fatal, since the next line uses the pointer; the name in the message tells which
    // turn of the loop failed.
    ASSERT_NE(action, nullptr) << name;
    EXPECT_FALSE(action->isEnabled()) << name;
  }
  for (QPushButton* b : {m().Button8, m().Button7, m().Hilfe, m().vermoegen}) EXPECT_FALSE(b->isEnabled());
  // The accessible names are plain words, without the ampersand that marks a shortcut in a
  // caption.
  EXPECT_EQ(m().Button6->accessibleName(), QStringLiteral("Neu"));
  EXPECT_EQ(m().Button2->accessibleName(), QStringLiteral("Beenden"));
  EXPECT_EQ(m().Editkonto->accessibleName(), QStringLiteral("Konto"));
}

// Two program runs on one program folder: what the first leaves behind has to be enough for the
// second to open the same year with the same settings.
TEST(Restart, RestoresYearMarginsFontsAndScale) {
  Gui first;
  testsupport::createFirstYearThroughWindow(first);
  first.main().values().seiteOben = -200;
  first.main().values().druckfont = "12";
  first.main().values().skala = 90;
  // Ends the first run before the second one starts, so its journal is closed and the second run
  // can open the same files.
  first.stop();
  EXPECT_FALSE(first.main().views().journalOpen());

  Gui second;
  // The second run works on the folder that belongs to first, which therefore has to stay alive
  // until the end of the test.
  second.folder.values = first.folder.values;  // same program folder
  second.windows = app::createWindows(first.folder.values.programmordner);
  app::TMainform& m = *second.windows.main;
  EXPECT_EQ(m.values().hauptdatei, "Kr202401.dbf");
  EXPECT_EQ(m.values().seiteOben, -200);
  EXPECT_EQ(m.values().druckfont, "12");
  EXPECT_EQ(m.values().skala, 90);
  m.show();
  Gui::settle();
  EXPECT_EQ(second.unscriptedModals(), 0);  // no file-operations window: the year opens
  EXPECT_EQ(m.Panel3->text().toStdString(), "KOLVAN: St. Martin (Brixen) - 2024/01 - Einträge: 1");
}

TEST(FirstStart, CancellingTheFileOperationsWindowEndsTheProgram) {
  Gui gui;
  // Registered before start(), because on an empty folder the file-operations window opens during
  // the start.
  gui.onModal([](QDialog& dialog) {
    auto& w = static_cast<years::TOeffnen&>(dialog);
    QTest::mouseClick(w.exitprogram, Qt::LeftButton);
  });
  gui.start();
  EXPECT_TRUE(gui.main().terminated());
  EXPECT_TRUE(gui.prompter.texts().contains(
      QString::fromUtf8("Keine Rechnung vorhanden! Eröffnen Sie (jetzt oder später) ein neues Jahr!")));
  // Ending the program without a year must not leave a settings file.
  EXPECT_FALSE(dbase::fileExists(gui.folder.file("kolv.INI")));
}

}  // namespace

namespace {

TEST(DataFolderLock, ASecondProgramFindsTheFolderLocked) {
  testsupport::DataFolder folder;
  // Both lock objects are built from the same path, which is what sets them against each other.
  QLockFile first(QString::fromStdString(app::lockPath(folder.values.datenpfad)));
  ASSERT_TRUE(app::lockDataFolder(first));
  QLockFile second(QString::fromStdString(app::lockPath(folder.values.datenpfad)));
  // QLockFile refuses a second object even within one process, so the test can stand in for two
  // programs.
  EXPECT_FALSE(app::lockDataFolder(second));
  first.unlock();
  // The second object can be tried again after its refusal and succeeds as soon as the first has
  // let go.
  EXPECT_TRUE(app::lockDataFolder(second));
}

}  // namespace
