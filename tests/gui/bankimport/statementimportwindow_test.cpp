// "Kontoauszug einlesen" reached through the main window's menu and worked with real keys: the
// cash account typed, account codes typed and chosen in the account choice window, a line
// dropped, and the confirmation that appends everything at once, or nothing when cancelled.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QSpinBox>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <filesystem>

#include "core/bankimport/importlog.h"
#include "gui/bankimport/csvcolumnsdialog.h"
#include "gui/bankimport/statementimportwindow.h"
#include "gui/main/accountchoicewindow.h"
#include "gui/main/mainwindow.h"
#include "support/control.h"
#include "support/bankfixture.h"
#include "support/guifixture.h"
#include "support/windowdriver.h"
#include "support/statementfixture.h"

namespace {

namespace fs = std::filesystem;
using testsupport::Gui;

using testsupport::typeHere;

// A button pressed by its Alt key clicks after a moment.
void altKey(QWidget* window, Qt::Key key) {
  QTest::keyClick(window, key, Qt::AltModifier);
  QTest::qWait(300);
  Gui::settle();
}

// The window manager hands the keys to a modal window as it comes up.
bankimport::StatementImportWindow& shownWindow(QDialog& dialog) {
  QApplication::setActiveWindow(&dialog);
  Gui::settle();
  return static_cast<bankimport::StatementImportWindow&>(dialog);
}

// At the end of a script (also one left by a failed assertion) the keys should have closed the
// window; one still open is closed here, so that a failing test does not wait.
struct ExpectClosed {
  QDialog& dialog;
  ~ExpectClosed() {
    if (!dialog.isVisible()) return;
    ADD_FAILURE() << "the window is still open";
    dialog.reject();
  }
};

QString cell(QTableWidget* table, int row, int column) {
  const QTableWidgetItem* item = table->item(row, column);
  return item ? item->text() : QString();
}

class StatementImportWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::createFirstYearThroughWindow(gui);
    ASSERT_TRUE(m().views().journalOpen());
    testsupport::writeEntries(m(), banktest::earlierEntries());
    statement = QString::fromStdString(statements.path().toStdString() + "/auszug.xml");
    banktest::writeFile(statement.toStdString(), banktest::camt(banktest::firstStatement()));
    Gui::settle();
  }
  app::MainWindow& m() { return gui.main(); }
  std::string journal() { return m().values().dataFolder + m().values().journalFile; }
  void openWindow() {
    QAction* item = m().findChild<QAction*>(QStringLiteral("importStatementAction"));
    ASSERT_TRUE(item);
    EXPECT_EQ(item->text(), QString::fromUtf8("Kontoauszug einlesen …"));
    Gui::clickMenu(m().menuBar(), item);
  }
  // The statement opened by its key, the bank account assigned to the cash account typed.
  static void openStatement(bankimport::StatementImportWindow& w) {
    altKey(&w, Qt::Key_D);
    ASSERT_EQ(w.proposalTable->rowCount(), 0) << "no cash account yet";
    EXPECT_TRUE(w.statusLabel->text().contains(QStringLiteral("DE02120300000000202051 ist noch keiner Kassa")))
        << w.statusLabel->text().toStdString();
    typeHere(QStringLiteral("C0201"), w.cashInput);
    ASSERT_EQ(w.proposalTable->rowCount(), 9) << w.statusLabel->text().toStdString();
  }

  Gui gui;
  QTemporaryDir statements;
  QString statement;
};

TEST_F(StatementImportWindowTest, AccountsChosenByKeysALineDroppedAndAllAppendedOnConfirmation) {
  gui.prompter.answer(statement);
  gui.onModal([&](QDialog& dialog) {
    auto& w = shownWindow(dialog);
    const ExpectClosed closed{w};
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Kontoauszug einlesen"));
    EXPECT_FALSE(m().views().journalOpen()) << "the main window lets go of the journal meanwhile";
    openStatement(w);
    QTableWidget* table = w.proposalTable;
    EXPECT_EQ(cell(table, 0, 1), QStringLiteral("A-07-01"));
    EXPECT_EQ(cell(table, 7, 6), QString::fromUtf8("außerhalb des Rechnungsjahres 2024"));
    EXPECT_TRUE(w.statusLabel->text().startsWith(QStringLiteral("8 neue Buchungen, davon 4 noch ohne Konto")))
        << w.statusLabel->text().toStdString();

    // Line 3 (Dvořák): down twice, Enter into the account field, the code typed.
    ASSERT_EQ(QApplication::focusWidget(), table);
    QTest::keyClick(table, Qt::Key_Down);
    QTest::keyClick(table, Qt::Key_Down);
    QTest::keyClick(table, Qt::Key_Return);
    Gui::settle();
    typeHere(QStringLiteral("E0103"), w.accountInput);
    EXPECT_EQ(cell(table, 2, 1), QStringLiteral("E-01-03"));
    EXPECT_EQ(table->currentRow(), 3) << "on to the next line";

    // Line 4: the account choice window by its key, worked by arrows and Enter.
    gui.onModal([](QDialog& choice) {
      auto& c = static_cast<app::AccountChoiceWindow&>(choice);
      c.kindList->setFocus();
      QTest::keyClick(c.kindList, Qt::Key_Up);  // from "Ausgaben" to "Einnahmen"
      Gui::settle();
      c.subGroupList->setFocus();
      for (int i = 0; i < 4; ++i) QTest::keyClick(c.subGroupList, Qt::Key_Down);
      Gui::settle();
      QTest::keyClick(c.subGroupList, Qt::Key_Return);
    });
    altKey(&w, Qt::Key_W);
    EXPECT_EQ(cell(table, 3, 1), QStringLiteral("E-01-05"));
    EXPECT_TRUE(w.accountTextLabel->text().endsWith(QStringLiteral("Zweckgebundene Spenden")))
        << w.accountTextLabel->text().toStdString();

    // Line 5: a code that is not in the plan opens the account choice window, as in the entry.
    table->setFocus();
    QTest::keyClick(table, Qt::Key_Down);
    QTest::keyClick(table, Qt::Key_Return);
    Gui::settle();
    gui.onModal([](QDialog& choice) {
      auto& c = static_cast<app::AccountChoiceWindow&>(choice);
      QTest::keyClick(c.subGroupList, Qt::Key_Return);
    });
    typeHere(QStringLiteral("E0199"), w.accountInput);
    EXPECT_EQ(cell(table, 4, 1), QStringLiteral("E-01-01"));

    // Confirming with a line still without account says so and goes there.
    altKey(&w, Qt::Key_N);
    EXPECT_TRUE(gui.prompter.texts().last().startsWith(QStringLiteral("Für 1 Buchung(en) ist noch kein Konto")))
        << gui.prompter.texts().join(u'|').toStdString();
    EXPECT_EQ(table->currentRow(), 8);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(data::readJournal(journal()).size(), 4u) << "nothing written before the confirmation";

    if (const QByteArray shots = qgetenv("KOLV_SHOTS_DIR"); !shots.isEmpty()) {
      QDir().mkpath(QString::fromLocal8Bit(shots));
      w.resize(1100, 650);
      Gui::settle();
      w.grab().save(QString::fromLocal8Bit(shots) + QStringLiteral("/statement_import.png"));
    }

    // Drop that line (Entf in the list), then confirm.
    table->setFocus();
    QTest::keyClick(table, Qt::Key_Delete);
    Gui::settle();
    EXPECT_EQ(table->rowCount(), 8);
    altKey(&w, Qt::Key_N);
  });
  openWindow();
  Gui::settle();
  EXPECT_EQ(gui.pendingScripts(), 0u);
  EXPECT_EQ(gui.prompter.texts().last().toStdString(), "7 Buchungen wurden übernommen (Nr. 6 bis 12).")
      << gui.prompter.texts().join(u'|').toStdString();

  const std::string dump = stmttest::dbfreadJournal(journal());
  EXPECT_EQ(dump.substr(dump.find("\n6|") + 1),
            "6|20240131| A0701| C0201|Stadtwerke Brixen, Strom Jänner 2024|0.00|98.40|1|0\n"
            "7|20240201| E0301| C0201|Huber Maria, Miete Februar|400.00|0.00|2|0\n"
            "8|20240203| E0103| C0201|Dvorák Lukasz, Spende Orgel|50.00|0.00|2|0\n"
            "9|20240203| E0105| C0201|???? ??????, Spende|60.00|0.00|2|0\n"
            "10|20240203| E0101| C0201|Müller & Söhne, Spende Kirche 40 €|40.00|0.00|2|0\n"
            "11|20240205| A0701| C0201|Storno Stadtwerke Brixen, Rücklastschrift Strom Jänner|98.40|0.00|2|0\n"
            "12|20240206| A0301| C0201|Mesner Gehalt Februar|0.00|500.00|1|0\n");
  // The main window shows the year again, on its last entry, with the new count.
  ASSERT_TRUE(m().views().journalOpen());
  EXPECT_EQ(testsupport::control<QLabel>(m(), "numberLabel")->text(), QStringLiteral("12"));
  EXPECT_EQ(testsupport::control<QLabel>(m(), "titleLabel")->text().toStdString(), "KOLVAN: St. Martin (Brixen) - 2024/01 - Einträge: 11");
  EXPECT_EQ(m().grid()->model()->rowCount(), 11);

  // Read again, the statement proposes nothing: all was taken over, the line dropped too is new.
  gui.prompter.answer(statement);
  gui.onModal([&](QDialog& dialog) {
    auto& w = shownWindow(dialog);
    const ExpectClosed closed{w};
    altKey(&w, Qt::Key_D);
    ASSERT_EQ(w.proposalTable->rowCount(), 9) << "the bank account is remembered";
    int imported = 0;
    for (int row = 0; row < 9; ++row) imported += cell(w.proposalTable, row, 6) == QStringLiteral("bereits eingelesen");
    EXPECT_EQ(imported, 7);
    EXPECT_EQ(cell(w.proposalTable, 8, 5), QString::fromUtf8("Kontoführung"));
    EXPECT_EQ(cell(w.proposalTable, 8, 6), QString());
    altKey(&w, Qt::Key_R);
  });
  openWindow();
  EXPECT_EQ(gui.pendingScripts(), 0u);
}

TEST_F(StatementImportWindowTest, CancellingWritesNothing) {
  const auto before = testsupport::folderBytes(gui.folder.values.dataFolder);
  gui.prompter.answer(statement);
  gui.onModal([&](QDialog& dialog) {
    auto& w = shownWindow(dialog);
    const ExpectClosed closed{w};
    openStatement(w);
    QTest::keyClick(w.proposalTable, Qt::Key_Down);
    QTest::keyClick(w.proposalTable, Qt::Key_Down);
    QTest::keyClick(w.proposalTable, Qt::Key_Return);
    Gui::settle();
    typeHere(QStringLiteral("E0103"), w.accountInput);
    QTest::keyClick(w.proposalTable, Qt::Key_Delete);
    QTest::keyClick(&w, Qt::Key_Escape);
    Gui::settle();
  });
  openWindow();
  Gui::settle();
  EXPECT_EQ(gui.pendingScripts(), 0u);
  EXPECT_TRUE(m().views().journalOpen());
  EXPECT_EQ(testsupport::folderBytes(gui.folder.values.dataFolder), before);
  EXPECT_FALSE(fs::exists(gui.folder.values.dataFolder + "kontoauszug.ini"));
  EXPECT_FALSE(fs::exists(gui.folder.values.dataFolder + "sicherung"));
}

}  // namespace

namespace {

TEST_F(StatementImportWindowTest, CsvColumnsSetOnceInTheDialogAreRememberedForTheAccount) {
  const QString csv = statements.path() + QStringLiteral("/export.txt");
  banktest::writeFile(csv.toStdString(), "2024-02-12\t-25.00\tPfarrblatt Druck\tDruckerei Weger\n"
                                         "2024-02-13\t10.5\tSpende\tAnna Gruber\n");
  gui.prompter.answer(csv);
  gui.onModal([&](QDialog& dialog) {
    auto& w = shownWindow(dialog);
    const ExpectClosed closed{w};
    // No column names to recognise: the column dialog comes up, worked by keys.
    gui.onModal([](QDialog& columns) {
      QApplication::setActiveWindow(&columns);
      auto& c = static_cast<bankimport::CsvColumnsDialog&>(columns);
      const auto down = [](QWidget* box, int times) {
        box->setFocus();
        for (int i = 0; i < times; ++i) QTest::keyClick(box, Qt::Key_Down);
        Gui::settle();
      };
      down(c.delimiterBox, 2);  // Tabulator
      EXPECT_EQ(c.previewTable->columnCount(), 4);
      down(c.headerLineBox, 1);  // no line of names
      down(c.dateBox, 1);
      down(c.dateFormatBox, 2);  // JJJJ-MM-TT
      down(c.amountBox, 2);
      down(c.textBox, 3);
      down(c.counterpartyBox, 4);
      c.decimalCommaBox->setFocus();
      QTest::keyClick(c.decimalCommaBox, Qt::Key_Space);
      QTest::keyClick(c.decimalCommaBox, Qt::Key_Return);
      Gui::settle();
      EXPECT_FALSE(c.isVisible());
    });
    altKey(&w, Qt::Key_D);
    EXPECT_TRUE(w.statusLabel->text().startsWith(QString::fromUtf8("Die Datei nennt kein Bankkonto")))
        << w.statusLabel->text().toStdString();
    typeHere(QStringLiteral("C0202"), w.cashInput);
    ASSERT_EQ(w.proposalTable->rowCount(), 2);
    EXPECT_EQ(cell(w.proposalTable, 0, 3), QStringLiteral("25,00"));
    EXPECT_EQ(cell(w.proposalTable, 1, 5), QStringLiteral("Anna Gruber, Spende"));
    QTest::keyClick(w.proposalTable, Qt::Key_Return);
    Gui::settle();
    typeHere(QStringLiteral("A0601"), w.accountInput);
    typeHere(QStringLiteral("E0103"), w.accountInput);
    altKey(&w, Qt::Key_N);
  });
  openWindow();
  Gui::settle();
  EXPECT_EQ(gui.pendingScripts(), 0u);
  EXPECT_EQ(data::readJournal(journal()).size(), 6u);
  const std::string settings = testsupport::fileBytes(m().values().dataFolder + "kontoauszug.ini");
  EXPECT_NE(settings.find("[CSV C0202]"), std::string::npos) << settings;
  EXPECT_NE(settings.find("Trennzeichen=Tabulator"), std::string::npos) << settings;

  // With the cash account typed first, the remembered columns read the file at once.
  gui.prompter.answer(csv);
  gui.onModal([&](QDialog& dialog) {
    auto& w = shownWindow(dialog);
    const ExpectClosed closed{w};
    w.cashInput->setFocus();
    typeHere(QStringLiteral("C0202"), w.cashInput);
    altKey(&w, Qt::Key_D);
    ASSERT_EQ(w.proposalTable->rowCount(), 2);
    EXPECT_EQ(cell(w.proposalTable, 0, 6), QStringLiteral("bereits eingelesen"));
    QTest::keyClick(&w, Qt::Key_Escape);
    Gui::settle();
  });
  openWindow();
  EXPECT_EQ(gui.pendingScripts(), 0u);
  EXPECT_EQ(gui.unscriptedModals(), 0);
}

}  // namespace
