// A value typed into the entry panel ends in the row it was typed on, whatever the user does
// next; no input ends the program. Driven by real presses and keys with the event loop running.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTableView>
#include <QTest>

#include "core/data/journaltable.h"
#include "dbase/paths.h"
#include "dbase/table.h"
#include "gui/main/mainwindow.h"
#include "gui/utilities/modal.h"
#include "gui/utilities/qtprompter.h"
#include "gui/years/yearfileswindow.h"
#include "support/control.h"
#include "support/guifixture.h"

namespace {

using testsupport::Gui;

// Four entries: 1 and 3 income on E0101, 2 and 4 expenses on A0201.
const std::vector<data::JournalEntry> kEntries = {
    {1, dbase::Date{2024, 1, 5}, " E0101", " C0201", "Kollekte", 10000, 0, 2, 0},
    {2, dbase::Date{2024, 1, 9}, " A0201", " C0201", "Kerzen", 0, 2000, 1, 0},
    {3, dbase::Date{2024, 2, 1}, " E0101", " C0201", "Spende", 5000, 0, 2, 0},
    {4, dbase::Date{2024, 2, 3}, " A0201", " C0201", "Blumen", 0, 3000, 1, 0},
};

bool same(const data::JournalEntry& a, const data::JournalEntry& b) {
  return a.nummer == b.nummer && a.datum == b.datum && a.cod == b.cod && a.codd == b.codd &&
         a.text == b.text && a.einnahme == b.einnahme && a.ausgabe == b.ausgabe && a.ea == b.ea &&
         a.eroeffnung == b.eroeffnung;
}

class EntryIntegrity : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::createFirstYearThroughWindow(gui);
    ASSERT_TRUE(m().views().journalOpen());
    testsupport::writeEntries(m(), kEntries);
    Gui::settle();
  }
  app::MainWindow& m() { return gui.main(); }

  // Every entry by number, read from the view's table.
  std::map<int64_t, data::JournalEntry> entries() {
    std::map<int64_t, data::JournalEntry> result;
    dbase::View view(m().views().journalTable());
    view.setOrder("NUMMER");
    for (bool more = view.first(); more; more = view.next()) {
      const data::JournalEntry entry = data::readJournalEntry(view.current());
      result[entry.nummer] = entry;
    }
    return result;
  }
  int64_t currentNumber() { return data::readJournalEntry(m().views().journal().current()).nummer; }

  // A press and release on the grid row of an entry number.
  void clickRow(int64_t number) {
    QTableView* grid = testsupport::control<QTableView>(m(), "journalGrid");
    for (int row = 0; row < grid->model()->rowCount(); ++row) {
      if (grid->model()->index(row, 0).data().toLongLong() == number) {
        const QPoint at = grid->visualRect(grid->model()->index(row, 1)).center();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
        Gui::settle();
        return;
      }
    }
    ADD_FAILURE() << "no row " << number;
  }
  // Opens a field's overlay with a click, as the user does.
  void clickField(QWidget* field) {
    QTest::mouseClick(field, Qt::LeftButton);
    Gui::settle();
  }
  // A menu item through the menu bar, by mouse.
  void clickMenu(QAction* item) { Gui::clickMenu(m().menuBar(), item); }
  int questionsAsked(const QString& text) {
    int count = 0;
    for (const auto& shown : gui.prompter.shown()) count += shown.text == text;
    return count;
  }

  Gui gui;
};

// A value typed but not confirmed, then a click on another row: the value is in its own row,
// the clicked row is unchanged and becomes current.
TEST_F(EntryIntegrity, ClickOnAnotherRowCommitsToTheRowTypedOn) {
  struct Case {
    const char* name;
    int64_t typedOn;
    int64_t clicked;
    const char* field;  // object names of the main window's controls
    const char* input;
    const char* typed;
    std::function<void(data::JournalEntry&)> expect;
  };
  const std::vector<Case> cases = {
      {"amount", 2, 1, "amountField", "amountInput", "777",
       [](data::JournalEntry& e) { e.ausgabe = 77700; }},
      {"date", 3, 1, "dateField", "dateInput", "14.02.2024",
       [](data::JournalEntry& e) {
         e.datum = dbase::Date{2024, 2, 14};
       }},
      {"account", 4, 1, "accountField", "accountInput", "A0202",
       [](data::JournalEntry& e) { e.cod = " A0202"; }},
      {"cash", 1, 4, "cashField", "cashInput", "C0101",
       [](data::JournalEntry& e) { e.codd = " C0101"; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::map<int64_t, data::JournalEntry> expected = entries();
    clickRow(c.typedOn);
    ASSERT_EQ(currentNumber(), c.typedOn);
    clickField(testsupport::control<QLineEdit>(m(), c.field));
    QLineEdit* input = testsupport::control<QLineEdit>(m(), c.input);
    ASSERT_TRUE(input->isVisible());
    input->selectAll();
    for (const char ch : std::string(c.typed)) QTest::keyClick(input, ch);
    clickRow(c.clicked);
    c.expect(expected[c.typedOn]);
    const auto now = entries();
    EXPECT_TRUE(same(now.at(c.typedOn), expected[c.typedOn]));
    EXPECT_TRUE(same(now.at(c.clicked), expected[c.clicked]));
    EXPECT_EQ(currentNumber(), c.clicked);
    EXPECT_FALSE(input->isVisible());
  }
  // An independent reader sees the same rows in the file.
  m().views().closeAll();
  const std::string out = testsupport::runPython(
      "import dbfread\n"
      "for r in dbfread.DBF('" +
      gui.folder.file("kr202401.dbf") +
      "', load=True).records:\n"
      "  print(r['NUMMER'], r['DATUM'], r['COD'], r['CODD'], r['EINNAHME'], r['AUSGABE'], r['EA'])\n");
  EXPECT_EQ(out,
            "1 2024-01-05  E0101  C0101 100.0 0.0 2\n"
            "2 2024-01-09  A0201  C0201 0.0 777.0 1\n"
            "3 2024-02-14  E0101  C0201 50.0 0.0 2\n"
            "4 2024-02-03  A0202  C0201 0.0 30.0 1\n");
}

// "Neu" with a field open: the new entry takes the last entry's date, no typed amount, and
// the question is asked once.
TEST_F(EntryIntegrity, NewEntryWithAFieldOpen) {
  clickRow(1);
  clickField(testsupport::control<QLineEdit>(m(), "dateField"));
  ASSERT_TRUE(testsupport::control<QLineEdit>(m(), "dateInput")->isVisible());
  gui.prompter.answer("&Ja");
  QTest::mouseClick(testsupport::control<QPushButton>(m(), "newEntryButton"), Qt::LeftButton);
  Gui::settle();
  auto now = entries();
  ASSERT_EQ(now.size(), 5u);
  EXPECT_EQ(now[5].datum, kEntries[3].datum);
  EXPECT_TRUE(same(now[1], kEntries[0]));

  // The amount typed on entry 2 stays there; the new entry gets none.
  gui.prompter.answer("&Nein");  // the date overlay of entry 5 is open: leave it with no
  clickRow(2);
  clickField(testsupport::control<QLineEdit>(m(), "amountField"));
  testsupport::control<QLineEdit>(m(), "amountInput")->selectAll();
  QTest::keyClicks(testsupport::control<QLineEdit>(m(), "amountInput"), QStringLiteral("55"));
  gui.prompter.clear();
  gui.prompter.answer("&Ja");
  QTest::mouseClick(testsupport::control<QPushButton>(m(), "newEntryButton"), Qt::LeftButton);
  Gui::settle();
  now = entries();
  ASSERT_EQ(now.size(), 6u);
  EXPECT_EQ(now[2].ausgabe, 5500);
  EXPECT_EQ(now[6].einnahme + now[6].ausgabe, 0);
  EXPECT_EQ(questionsAsked(QStringLiteral("Wollen Sie eine Neueingabe?")), 1);
}

// The direction of a new entry: after an expense row, the expense button is already selected
// and writes nothing, so an income account and its amount make an income.
TEST_F(EntryIntegrity, NewEntryAfterAnExpenseRowTakesItsDirectionFromItsAccount) {
  clickRow(3);
  clickRow(4);
  ASSERT_TRUE(testsupport::control<QRadioButton>(m(), "expenseRadio")->isChecked());
  gui.prompter.answer("&Ja");
  QTest::mouseClick(testsupport::control<QPushButton>(m(), "newEntryButton"), Qt::LeftButton);
  Gui::settle();
  ASSERT_EQ(currentNumber(), 5);
  EXPECT_EQ(entries()[5].ea, 0);
  Gui::enter(testsupport::control<QLineEdit>(m(), "dateInput"));
  Gui::enter(testsupport::control<QLineEdit>(m(), "textEdit"));
  Gui::type(testsupport::control<QLineEdit>(m(), "accountInput"), QStringLiteral("E0101"));
  Gui::type(testsupport::control<QLineEdit>(m(), "cashInput"), QStringLiteral("C0201"));
  gui.prompter.answer("&Nein");
  Gui::type(testsupport::control<QLineEdit>(m(), "amountInput"), QStringLiteral("333,00"));
  const data::JournalEntry made = entries()[5];
  EXPECT_EQ(made.einnahme, 33300);
  EXPECT_EQ(made.ausgabe, 0);
  EXPECT_EQ(made.ea, 2);
  EXPECT_TRUE(testsupport::control<QRadioButton>(m(), "incomeRadio")->isChecked());
}

// A menu item with a field open: the reorganisation finds the value in its own row.
TEST_F(EntryIntegrity, MenuItemCommitsFirst) {
  clickRow(2);
  clickField(testsupport::control<QLineEdit>(m(), "amountField"));
  testsupport::control<QLineEdit>(m(), "amountInput")->selectAll();
  QTest::keyClicks(testsupport::control<QLineEdit>(m(), "amountInput"), QStringLiteral("555"));
  clickMenu(testsupport::control<QAction>(m(), "reorganiseAction"));
  EXPECT_TRUE(gui.prompter.texts().contains(QStringLiteral("Die Rechnungsdatei wurde reorganisiert!")));
  const auto now = entries();
  EXPECT_EQ(now.at(2).ausgabe, 55500);
  EXPECT_TRUE(same(now.at(1), kEntries[0]));
}

// A value typed in one year stays in that year; the other year shows its own entry.
TEST_F(EntryIntegrity, SwitchingTheYearCommitsToTheOldYear) {
  gui.folder.createYear("2023", "St. Martin", "Brixen", "Eisacktal");
  clickRow(1);
  QTest::mouseClick(testsupport::control<QLineEdit>(m(), "textEdit"), Qt::LeftButton);
  testsupport::control<QLineEdit>(m(), "textEdit")->selectAll();
  QTest::keyClicks(testsupport::control<QLineEdit>(m(), "textEdit"), QStringLiteral("Opferstock"));
  clickField(testsupport::control<QLineEdit>(m(), "amountField"));
  testsupport::control<QLineEdit>(m(), "amountInput")->selectAll();
  QTest::keyClicks(testsupport::control<QLineEdit>(m(), "amountInput"), QStringLiteral("321"));
  gui.onModal([](QDialog& dialog) {
    auto& w = static_cast<years::YearFilesWindow&>(dialog);
    ASSERT_EQ(testsupport::control<QListWidget>(w, "yearList")->count(), 2);
    testsupport::control<QListWidget>(w, "yearList")->setCurrentRow(1);  // 2023
    QTest::mouseClick(testsupport::control<QPushButton>(w, "openYearButton"), Qt::LeftButton);
  });
  QTest::mouseClick(testsupport::control<QPushButton>(m(), "switchYearButton"), Qt::LeftButton);
  Gui::settle();
  ASSERT_EQ(m().values().journalFile, "Kr202301.dbf");
  // 2023's only entry is untouched and shown in every field.
  const data::JournalEntry shown = data::readJournalEntry(m().views().journal().current());
  EXPECT_EQ(shown.einnahme + shown.ausgabe, 0);
  EXPECT_EQ(shown.text, "");
  EXPECT_EQ(testsupport::control<QLineEdit>(m(), "textEdit")->text(), QString());
  EXPECT_EQ(testsupport::control<QLineEdit>(m(), "amountField")->text(), QString());
  EXPECT_FALSE(testsupport::control<QLineEdit>(m(), "amountInput")->isVisible());
  // Tab through the text field writes nothing into 2023.
  QTest::mouseClick(testsupport::control<QLineEdit>(m(), "textEdit"), Qt::LeftButton);
  QTest::keyClick(testsupport::control<QLineEdit>(m(), "textEdit"), Qt::Key_Tab);
  Gui::settle();
  EXPECT_EQ(data::readJournalEntry(m().views().journal().current()).text, "");

  m().views().closeAll();
  const std::string out = testsupport::runPython(
      "import dbfread\n"
      "r = dbfread.DBF('" +
      gui.folder.file("kr202401.dbf") +
      "', load=True).records[0]\n"
      "print(r['TEXT'], r['EINNAHME'], r['AUSGABE'])\n");
  EXPECT_EQ(out, "Opferstock 321.0 0.0\n");
}

// Each question has one default answer, the same at every showing: Enter answers "&Ja", and
// "&Nein" where the answer deletes something.
TEST_F(EntryIntegrity, EnterAnswersYesAndNoBeforeALoss) {
  // The real message boxes, worked by a key press.
  util::QtPrompter real;
  util::setPrompter(&real);
  std::vector<QString> defaults;
  util::setModalDriver([&](QDialog& dialog) {
    auto* box = qobject_cast<QMessageBox*>(&dialog);
    ASSERT_TRUE(box);
    defaults.push_back(box->defaultButton() ? box->defaultButton()->text() : QString());
    QTest::keyClick(box, defaults.size() % 2 ? Qt::Key_Return : Qt::Key_Enter);
  });
  for (int i = 0; i < 6; ++i) EXPECT_TRUE(real.question(QStringLiteral("Wollen Sie eine Neueingabe?")));
  EXPECT_FALSE(real.confirmLoss(QString::fromUtf8("Wollen Sie den Eintrag Nr. 1 wirklich löschen? ")));
  EXPECT_FALSE(real.confirmLoss(QStringLiteral("Sind Sie sicher? ")));
  util::setPrompter(&gui.prompter);
  ASSERT_EQ(defaults.size(), 8u);
  for (size_t i = 0; i < defaults.size(); ++i)
    EXPECT_EQ(defaults[i], i < 6 ? QStringLiteral("&Ja") : QStringLiteral("&Nein")) << i;
}

// A wrong amount confirmed with Enter: one real message box, closed with the mouse, and the
// field stays open with what was typed, for the correction.
TEST_F(EntryIntegrity, MessageBoxAboutAWrongAmountIsNotALeave) {
  clickRow(2);
  clickField(testsupport::control<QLineEdit>(m(), "amountField"));
  testsupport::control<QLineEdit>(m(), "amountInput")->selectAll();
  QTest::keyClicks(testsupport::control<QLineEdit>(m(), "amountInput"), QStringLiteral("12x"));
  util::QtPrompter real;
  util::setPrompter(&real);
  int boxes = 0;
  util::setModalDriver([&](QDialog& dialog) {
    auto* box = qobject_cast<QMessageBox*>(&dialog);
    ASSERT_TRUE(box);
    ++boxes;
    QAbstractButton* ok = box->buttons().value(0);
    ASSERT_TRUE(ok);
    QTest::mouseClick(ok, Qt::LeftButton);
  });
  QTest::keyClick(testsupport::control<QLineEdit>(m(), "amountInput"), Qt::Key_Return);
  Gui::settle();
  util::setPrompter(&gui.prompter);
  EXPECT_EQ(boxes, 1);
  EXPECT_TRUE(testsupport::control<QLineEdit>(m(), "amountInput")->isVisible());
  EXPECT_EQ(testsupport::control<QLineEdit>(m(), "amountInput")->text(), QStringLiteral("12x"));
  EXPECT_TRUE(same(entries().at(2), kEntries[1]));
}

// A restart on a year that cannot be read: the message, then a window without a year in which
// nothing that needs a journal can be used or crash.
TEST(NoYear, TruncatedJournalLeavesAWindowWithoutAYear) {
  Gui first;
  testsupport::createFirstYearThroughWindow(first);
  first.stop();
  {
    QFile journal(QString::fromStdString(first.folder.file("kr202401.dbf")));
    ASSERT_TRUE(journal.open(QIODevice::ReadWrite));
    ASSERT_TRUE(journal.resize(journal.size() / 2));
  }
  Gui second;
  second.folder.values = first.folder.values;
  second.windows = app::createWindows(first.folder.values.programFolder);
  app::MainWindow& m = *second.windows.main;
  m.show();
  Gui::settle();
  ASSERT_FALSE(second.prompter.shown().empty());
  EXPECT_EQ(second.prompter.shown().front().kind, QStringLiteral("dialog"));
  EXPECT_FALSE(m.views().journalOpen());
  EXPECT_TRUE(m.isVisible());
  for (QWidget* control :
       {static_cast<QWidget*>(testsupport::control<QPushButton>(m, "newEntryButton")), static_cast<QWidget*>(testsupport::control<QPushButton>(m, "deleteEntryButton")),
        static_cast<QWidget*>(testsupport::control<QPushButton>(m, "printButton")), static_cast<QWidget*>(testsupport::control<QWidget>(m, "entryPanel"))})
    EXPECT_FALSE(control->isEnabled());
  EXPECT_TRUE(testsupport::control<QPushButton>(m, "switchYearButton")->isEnabled());
  second.prompter.answer("&Ja");
  QTest::mouseClick(testsupport::control<QPushButton>(m, "newEntryButton"), Qt::LeftButton);
  QTest::keyClick(&m, Qt::Key_N, Qt::AltModifier);
  Gui::settle();
  EXPECT_FALSE(m.views().journalOpen());
}

// A failure no handler expects (an index without the date tag) is shown in the error box; the
// window goes on with the order that is in force.
TEST(NoYear, FailingHandlerIsReportedAndTheWindowGoesOn) {
  Gui first;
  testsupport::createFirstYearThroughWindow(first);
  first.stop();
  const std::string journal = first.folder.file("kr202401.dbf");
  QFile::remove(QString::fromStdString(journal));
  QFile::remove(QString::fromStdString(first.folder.file("kr202401.mdx")));
  dbase::Table::create(journal, data::journal::fields());
  {
    auto table = dbase::Table::open(journal, dbase::OpenMode::Exclusive);
    table->addTags({{"nummer", "NUMMER"}, {"cod", "COD"}, {"codd", "CODD"}});
    dbase::Record record = table->blankRecord();
    data::writeJournalEntry(record, kEntries[0]);
    table->append(record);
  }
  Gui second;
  second.folder.values = first.folder.values;
  second.windows = app::createWindows(first.folder.values.programFolder);
  app::MainWindow& m = *second.windows.main;
  m.show();
  Gui::settle();
  ASSERT_TRUE(m.views().journalOpen());
  const size_t before = second.prompter.shown().size();
  testsupport::control<QComboBox>(m, "orderBox")->setFocus();
  QTest::keyClick(testsupport::control<QComboBox>(m, "orderBox"), Qt::Key_End);  // "Reihenfolge nach Datum"
  Gui::settle();
  ASSERT_GT(second.prompter.shown().size(), before);
  EXPECT_EQ(second.prompter.shown().back().kind, QStringLiteral("dialog"));
  EXPECT_EQ(testsupport::control<QComboBox>(m, "orderBox")->currentIndex(), 0);
  EXPECT_TRUE(m.views().journalOpen());
  EXPECT_EQ(testsupport::control<QTableView>(m, "journalGrid")->model()->rowCount(), 1);
}

// The year files window: a year of fewer than four digits is refused and creates nothing; a
// double click on a year while a new year is being named does nothing.
TEST(YearFiles, ShortYearAndDoubleClickWhileNaming) {
  Gui gui;
  testsupport::createFirstYearThroughWindow(gui);
  bool stillOpen = false;
  QStringList files;
  gui.onModal([&](QDialog& dialog) {
    auto& w = static_cast<years::YearFilesWindow&>(dialog);
    Gui::click(testsupport::control<QPushButton>(w, "newYearButton"));
    Gui::click(testsupport::control<QRadioButton>(w, "firstOpeningRadio"));
    Gui::type(testsupport::control<QLineEdit>(w, "newYearInput"), QStringLiteral("23"), false);
    QTest::mouseClick(testsupport::control<QPushButton>(w, "newYearOkButton"), Qt::LeftButton);
    Gui::settle();
    files = QDir(QString::fromStdString(gui.folder.values.dataFolder)).entryList({QStringLiteral("k*2301*")});
    EXPECT_TRUE(testsupport::control<QLineEdit>(w, "newYearInput")->isEnabled());
    ASSERT_FALSE(testsupport::control<QPushButton>(w, "openYearButton")->isEnabled());
    QListWidgetItem* line = testsupport::control<QListWidget>(w, "yearList")->item(0);
    QTest::mouseDClick(testsupport::control<QListWidget>(w, "yearList")->viewport(), Qt::LeftButton, {}, testsupport::control<QListWidget>(w, "yearList")->visualItemRect(line).center());
    Gui::settle();
    stillOpen = w.isVisible();
    QTest::mouseClick(testsupport::control<QPushButton>(w, "newYearCancelButton"), Qt::LeftButton);
    testsupport::control<QListWidget>(w, "yearList")->setCurrentRow(0);
    QTest::mouseClick(testsupport::control<QPushButton>(w, "openYearButton"), Qt::LeftButton);
  });
  QTest::mouseClick(testsupport::control<QPushButton>(gui.main(), "switchYearButton"), Qt::LeftButton);
  Gui::settle();
  EXPECT_TRUE(files.isEmpty());
  EXPECT_TRUE(stillOpen);
  EXPECT_TRUE(gui.prompter.texts().join(QLatin1Char('\n')).contains(QStringLiteral("vierstellig")));
  EXPECT_TRUE(gui.main().views().journalOpen());
}

}  // namespace
