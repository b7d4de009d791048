// The main window's years: switching, backing up, restoring and deleting them, the plan of the
// open year and the reorganisation of its journal.
#include <QTableView>

#include "core/data/indexrebuild.h"
#include "core/journal/yearopening.h"
#include "core/online/serversettings.h"
#include "core/util/prompter.h"
#include "dbase/paths.h"
#include "gui/main/mainwindow.h"
#include "gui/utilities/modal.h"
#include "gui/years/planchoicewindow.h"
#include "gui/years/planeditorwindow.h"
#include "gui/years/yearfileswindow.h"

namespace app {

void MainWindow::openYearFiles() {
  views_.closePlan();
  if (yearFiles_) util::execModal(*yearFiles_);
  if (!terminated_) activate();
  focusJournal();
}

void MainWindow::focusJournal() {
  // After a year was opened the keys rest on the journal, where typing changes nothing.
  if (terminated_ || !views_.journalOpen()) return;
  activateWindow();
  focusControl(journalGrid);
}

void MainWindow::backupOpenYear() {
  if (yearFiles_ && views_.journalOpen()) yearFiles_->backupOpenYear();
}

void MainWindow::restoreOrDeleteYears() {
  model_.setTable(nullptr, logic_.order());
  views_.closeAll();
  refresh();
  if (yearFiles_) util::execModal(*yearFiles_);
  // The year that was open may have been deleted: the activation opens what Hauptdatei names now
  // or offers the year files window again, so that no view is left on a missing file.
  if (!terminated_) activate();
  focusJournal();
}

void MainWindow::editPlan() {
  if (!views_.journalOpen()) return;
  views_.closePlan();
  util::execModal(*planEditor_);
  views_.openPlan(dbase::resolveCaseInsensitive(values_.dataFolder, values_.planFile));
  refresh();
}

void MainWindow::changePlan() {
  if (!views_.journalOpen()) return;
  views_.closePlan();
  util::execModal(*planChoice_);
  if (!terminated_) activate();
  focusJournal();
}

void MainWindow::reorganiseJournal() {
  journalGrid->setFocus();
  model_.setTable(nullptr, logic_.order());
  try {
    const YearOpening result = reorganise(values_, views_);
    if (result.result == YearOpening::Result::FileMissing) {
      util::prompter().showMessage(online::missingFileMessage(result.missingFile, values_.programFolder));
      terminate();
      return;
    }
    logic_.changeOrder(logic_.order());
    views_.journal().first();
  } catch (const std::exception& e) {
    showError(QString::fromUtf8(e.what()));
    return;
  }
  model_.setTable(views_.journalTable(), logic_.order());
  logic_.afterMove();
  refresh();
  journalGrid->setFocus();
  util::prompter().showMessage(QStringLiteral("Die Rechnungsdatei wurde reorganisiert!"));
}

}  // namespace years
