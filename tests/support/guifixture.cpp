/*
 * Runs the program's windows inside a test, with every modal dialog handled by a queued script.
 * The constructor installs the prompter and modal driver; start() then creates and shows the
 * windows, and the destructor takes both hooks away again. The static helpers send keys and mouse
 * clicks through QTest and mostly drain the event queue afterwards, so a test sees the result at
 * once. A dialog blocks its caller, so its script has to be queued before the action that opens
 * it.
 */
#include "support/control.h"
#include "support/guifixture.h"

#include <gtest/gtest.h>

#include <QTimer>

#include <QApplication>
#include <QFile>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "core/util/prompter.h"
#include "gui/main/mainwindow.h"
#include "gui/utilities/modal.h"
#include "gui/years/yearfileswindow.h"

namespace testsupport {

Gui::Gui() {
  util::setDialogLanguage(1);
  util::setPrompter(&prompter);
  // Scripts are used first in, first out, one per dialog. With the queue empty, the dialog is
  // counted and rejected, so a surprise window cannot hang the test.
  util::setModalDriver([this](QDialog& dialog) {
    if (scripts_.empty()) {
      ++unscripted_;
      dialog.reject();
      // A dialog may override reject() and stay open; done() then ends it regardless.
      if (dialog.isVisible()) dialog.done(QDialog::Rejected);
      return;
    }
    // The script leaves the queue before it runs, so a script that itself opens a modal window
    // hands that window the next script, not itself again.
    auto script = std::move(scripts_.front());
    scripts_.pop_front();
    // Forces the layout to be computed now, because the script clicks at positions taken from
    // widget geometry.
    if (dialog.layout()) dialog.layout()->activate();
    settle();
    script(dialog);
  });
}

Gui::~Gui() {
  // Views are closed and the windows destroyed while the driver and prompter are still installed,
  // so a question or dialog raised during closing still gets an answer.
  if (windows.main) windows.main->views().closeAll();
  windows.main.reset();
  // The driver captures this, so it must not outlive the object.
  util::setModalDriver({});
  util::setPrompter(nullptr);
  // A window that ended "the program" left the application quitting, which would end every
  // later modal loop at once; a short application loop clears that.
  QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
  QCoreApplication::exec();
}

void Gui::start() {
  windows = app::createWindows(folder.values.programFolder);
  windows.main->show();
  QApplication::setActiveWindow(windows.main.get());
  settle();
  QApplication::setActiveWindow(windows.main.get());
  settle();
}

void Gui::stop() {
  windows.main->close();
  settle();
}

void Gui::settle() {
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

void Gui::type(QWidget* widget, const QString& text, bool enter) {
  auto* edit = qobject_cast<QLineEdit*>(widget);
  if (edit) {
    edit->clear();
    edit->setCursorPosition(0);
  }
  // keyClick takes a plain char and is used for ASCII only. Other letters, such as the "ä" in
  // "Beiträge", are sent as a key event that carries the text without a key code.
  for (const QChar c : text) {
    if (c.unicode() < 128)
      QTest::keyClick(widget, c.toLatin1());
    else
      QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
  }
  if (enter) Gui::enter(widget);
}

void Gui::click(QWidget* button) {
  // A radio button or check box can be much wider than its caption, and a click at its centre
  // could then miss; 8 pixels from the left edge lands on the indicator.
  const bool indicator = qobject_cast<QRadioButton*>(button) || button->inherits("QCheckBox");
  const QPoint at = indicator ? QPoint(8, button->height() / 2) : button->rect().center();
  QTest::mouseClick(button, Qt::LeftButton, {}, at);
  settle();
}

void Gui::clickMenu(QMenuBar* bar, QAction* item) {
  for (QAction* top : bar->actions()) {
    QMenu* menu = top->menu();
    // Only items directly in a top-level menu are found; an action in a submenu ends in the
    // failure below.
    if (!menu || !menu->actions().contains(item)) continue;
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(top).center());
    settle();
    ASSERT_TRUE(menu->isVisible());
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    settle();
    return;
  }
  ADD_FAILURE() << "no menu item";
}

void Gui::enter(QWidget* widget) {
  QTest::keyClick(widget, Qt::Key_Return);
  settle();
}

void writeEntries(app::MainWindow& main, const std::vector<data::JournalEntry>& entries) {
  dbase::View& journal = main.views().journal();
  journal.first();
  // The first entry overwrites the row that first() went to, so the journal needs a row already.
  // An empty list changes nothing in the journal.
  for (size_t i = 0; i < entries.size(); ++i) {
    if (i == 0)
      journal.edit();
    else
      journal.append();
    data::writeJournalEntry(journal.record(), entries[i]);
    journal.post();
  }
  main.refresh();
}

QString builtHelpFile() { return QStringLiteral(KOLV_DATA_DIR "/../kolv2015.chm"); }

QString builtManual() { return QStringLiteral(KOLV_DATA_DIR "/../kolv-handbuch.pdf"); }

bool installBuiltHelp(const std::string& programFolder) {
  const QString target = QString::fromStdString(programFolder) + QStringLiteral("kolv2015.chm");
  QFile::remove(target);
  return QFile::copy(builtHelpFile(), target);
}

void createFirstYearThroughWindow(Gui& gui) {
  gui.onModal([](QDialog& dialog) {
    auto& w = static_cast<years::YearFilesWindow&>(dialog);
    Gui::click(testsupport::control<QPushButton>(w, "newYearButton"));
    Gui::click(testsupport::control<QRadioButton>(w, "firstOpeningRadio"));
    Gui::type(testsupport::control<QLineEdit>(w, "newYearInput"), QStringLiteral("2024"), false);
    QTest::mouseClick(testsupport::control<QPushButton>(w, "newYearOkButton"), Qt::LeftButton);
    Gui::type(testsupport::control<QLineEdit>(w, "parishEdit"), QStringLiteral("St. Martin"));
    Gui::type(testsupport::control<QLineEdit>(w, "placeEdit"), QStringLiteral("Brixen"));
    Gui::type(testsupport::control<QLineEdit>(w, "deaneryEdit"), QStringLiteral("Eisacktal"));  // Enter in "Dekanat" saves
    testsupport::control<QListWidget>(w, "yearList")->setCurrentRow(0);
    QTest::mouseClick(testsupport::control<QPushButton>(w, "openYearButton"), Qt::LeftButton);
  });
  // The dialog opens while start() is still running, and the script queued above plays there.
  gui.start();
}

}  // namespace testsupport
