// The main window's utilities: settings, calculator, date picker, info window, help and the two
// documents.
#include <QAction>
#include <QPushButton>

#include "core/data/amount.h"
#include "core/data/datetext.h"
#include "core/data/journaltable.h"
#include "core/util/helpcontext.h"
#include "core/util/programinfo.h"
#include "core/util/prompter.h"
#include "dbase/paths.h"
#include "gui/main/accountchoicewindow.h"
#include "gui/main/entrypanel.h"
#include "gui/main/mainwindow.h"
#include "gui/main/searchwindow.h"
#include "gui/utilities/calculatorwindow.h"
#include "gui/utilities/datepickerwindow.h"
#include "gui/utilities/documentopener.h"
#include "gui/utilities/helpviewer.h"
#include "gui/utilities/infowindow.h"
#include "gui/utilities/modal.h"
#include "gui/utilities/settingswindow.h"
#include "gui/years/planchoicewindow.h"
#include "gui/years/planeditorwindow.h"
#include "gui/years/yearfileswindow.h"

namespace app {

namespace h = util::help;

void MainWindow::buildUtilities() {
  help_ = std::make_unique<util::HelpViewer>(values_.programFolder, util::kHelpFile, this);
  helpKey_ = std::make_unique<util::HelpKey>(*help_);
  settingsWindow = new util::SettingsWindow(values_, this);
  datePickerWindow = new util::DatePickerWindow(this);
  infoWindow = new util::InfoWindow(values_.scale, this);
  calculatorWindow = new util::CalculatorWindow(this);

  util::setHelpContext(this, h::kMainWindow);
  if (planChoice_) util::setHelpContext(planChoice_, h::kPlanChoice);
  if (planEditor_) util::setHelpContext(planEditor_, h::kPlanEditor);
  util::setHelpContext(settingsWindow, h::kSettingsWindow);
  util::setHelpContext(calculatorWindow, h::kCalculator);
  util::setHelpContext(infoWindow, h::kInfo);
  util::setHelpContext(bodyPanel, h::kJournal);  // the entry panel names its own topics
  for (QWidget* w : {backupButton, guidelinesButton, manualButton})
    util::setHelpKeyword(w, QString::fromLatin1(h::kScreenKeyword));
  // Windows made elsewhere, some anew on each use.
  util::setNamedHelpContext(QStringLiteral("BalanceWindow"), h::kBalance);
  util::setNamedHelpContext(QStringLiteral("exportWindow"), h::kExport);
  util::setNamedHelpContext(QStringLiteral("UploadWindow"), h::kUpload);
  util::setNamedHelpContext(QStringLiteral("ProgressWindow"), h::kUpdate);
  util::setNamedHelpContext(QStringLiteral("journalRangeDialog"), h::kJournalRange);
  util::setNamedHelpContext(QStringLiteral("statementBox"), h::kStatement);

  const auto wire = [this](const char* name, auto handler) {
    auto* action = findChild<QAction*>(QString::fromLatin1(name));
    action->setEnabled(true);
    connect(action, &QAction::triggered, this, handler);
  };
  wire("settingsAction", [this] { showSettings(); });
  wire("calculatorAction", [this] { showCalculator(); });
  wire("helpContentsAction", [this] { help_->showContext(h::kHelpUse); });
  wire("guidelinesAction", [this] { help_->showContext(h::kAccounts); });
  wire("infoAction", [this] { util::execModal(*infoWindow); });
  wire("menuHelpAction", [this] { help_->showContext(h::kMenuBar); });
  wire("manualAction", [this] { openManual(); });
  connect(manualButton, &QPushButton::clicked, this, [this] { openManual(); });
  connect(guidelinesButton, &QPushButton::clicked, this,
          [this] { util::openProgramDocument(values_.programFolder, util::kGuidelinesDocument); });
}

void MainWindow::setWindowHelp() {
  if (accountChoice_) util::setHelpContext(accountChoice_, h::kAccounts);
  if (searchWindow_) util::setHelpContext(searchWindow_, h::kSearch);
  if (yearFiles_) {
    util::setHelpContext(yearFiles_, h::kYearFiles);
    // Closing a year and carrying it forward have their own topic, also behind the panel's "Hilfe".
    util::setHelpContext(yearFiles_->closingPanel(), h::kYearClosing);
    yearFiles_->wireHelp([this] { help_->showContext(h::kYearFiles); },
                         [this] { help_->showContext(h::kYearClosing); });
  }
}

void MainWindow::openManual() {
  // The manual fetched from the office; while there is none, the one made from the help pages.
  const std::string& folder = values_.programFolder;
  const bool downloaded = dbase::fileExists(dbase::resolveCaseInsensitive(folder, util::kManualDocument));
  const bool ownManual = dbase::fileExists(dbase::resolveCaseInsensitive(folder, util::kHelpManual));
  util::openProgramDocument(folder, !downloaded && ownManual ? util::kHelpManual : util::kManualDocument);
}

util::HelpViewer& MainWindow::help() { return *help_; }

void MainWindow::showSettings() {
  QWidget* focus = focusWidget();
  util::execModal(*settingsWindow);
  // The window may close from inside a focus change (the restart message after a new scale):
  // the keys come back here explicitly.
  activateWindow();
  if (focus && focus->isVisible() && focus->isEnabled())
    focus->setFocus(Qt::OtherFocusReason);
  else
    focusJournal();
}

void MainWindow::showCalculator() {
  calculatorWindow->setDisplay(data::formatAmount(0));
  const bool confirmed = util::execModal(*calculatorWindow) == QDialog::Accepted;
  if (!views_.journalOpen() || !logic_.hasRow()) return;
  // The amount field opens with the row's amount; the result replaces it there and reaches the
  // row when the field is left.
  entry_->focusField(EntryPanel::Field::Amount);
  if (!confirmed) return;
  const std::optional<int64_t> cents = calculatorWindow->calculator().cents();
  if (!cents) {
    showError(QString::fromUtf8("„%1“ ist kein gültiger Betrag; der Betrag bleibt.")
                  .arg(calculatorWindow->calculator().display()));
    return;
  }
  if (*cents != 0) entry_->putAmount(*cents);
}

void MainWindow::pickDate() {
  if (!views_.journalOpen() || !logic_.hasRow()) return;
  const std::optional<dbase::Date> current = views_.journal().current().date(data::journal::kDatum);
  datePickerWindow->setDate(current ? data::toQDate(*current) : QDate::currentDate());
  if (util::execModal(*datePickerWindow) != QDialog::Accepted || !logic_.hasRow()) return;
  entry_->takePickedDate(data::fromQDate(datePickerWindow->date()));
}

}  // namespace app
