// The main window's utilities: settings, calculator, date picker, info window, help and the two
// documents.
#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "core/data/amount.h"
#include "core/data/datetext.h"
#include "core/data/journaltable.h"
#include "core/util/helpcontext.h"
#include "core/util/programinfo.h"
#include "core/util/prompter.h"
#include "gui/main/accountchoicewindow.h"
#include "gui/main/mainwindow.h"
#include "gui/utilities/calculatorwindow.h"
#include "gui/utilities/datepickerwindow.h"
#include "gui/utilities/documentopener.h"
#include "gui/utilities/helpviewer.h"
#include "gui/utilities/infowindow.h"
#include "gui/utilities/modal.h"
#include "gui/utilities/settingswindow.h"
#include "gui/years/planchoicewindow.h"
#include "gui/years/yearfileswindow.h"

namespace app {

namespace {

// Topics of the help file the main window asks for.
constexpr int kMainHelp = 1001;
constexpr int kEntryHelp = 1004;
constexpr int kMenuBarHelp = 1005;
constexpr int kGuidelinesHelp = 1006;
constexpr int kAccountHelp = 1006;
constexpr int kYearFilesHelp = 1008;
constexpr int kPlanChoiceHelp = 1004;
constexpr int kHelpContentsHelp = 1009;
constexpr int kPanelHelp = 100;
const char* const kScreenKeyword = "Bildschirm";

}  // namespace

void MainWindow::buildUtilities() {
  help_ = std::make_unique<util::HelpViewer>(values_.programmordner, util::kHelpFile, this);
  helpKey_ = std::make_unique<util::HelpKey>(*help_);
  settingsWindow = new util::SettingsWindow(values_, this);
  datePickerWindow = new util::DatePickerWindow(this);
  infoWindow = new util::InfoWindow(values_.skala, this);
  calculatorWindow = new util::CalculatorWindow(this);

  util::setHelpContext(this, kMainHelp);
  if (planChoice_) util::setHelpContext(planChoice_, kPlanChoiceHelp);
  util::setHelpContext(bodyPanel, kPanelHelp);
  util::setHelpContext(dateField, kMainHelp);
  for (QWidget* w : {static_cast<QWidget*>(dateInput), static_cast<QWidget*>(textEdit),
                     static_cast<QWidget*>(amountField), static_cast<QWidget*>(amountInput)})
    util::setHelpContext(w, kEntryHelp);
  for (QWidget* w : {accountField, accountInput, cashInput}) util::setHelpContext(w, kAccountHelp);
  for (QWidget* w : {backupButton, guidelinesButton, manualButton})
    util::setHelpKeyword(w, QString::fromLatin1(kScreenKeyword));

  const auto wire = [this](const char* name, auto handler) {
    auto* action = findChild<QAction*>(QString::fromLatin1(name));
    action->setEnabled(true);
    connect(action, &QAction::triggered, this, handler);
  };
  wire("settingsAction", [this] { showSettings(); });
  wire("calculatorAction", [this] { showCalculator(); });
  wire("helpContentsAction", [this] { help_->showContext(kHelpContentsHelp); });
  wire("guidelinesAction", [this] { help_->showContext(kGuidelinesHelp); });
  wire("infoAction", [this] { util::execModal(*infoWindow); });
  wire("menuHelpAction", [this] { help_->showContext(kMenuBarHelp); });
  wire("manualAction", [this] { util::openProgramDocument(values_.programmordner, util::kManualDocument); });
  connect(manualButton, &QPushButton::clicked, this,
          [this] { util::openProgramDocument(values_.programmordner, util::kManualDocument); });
  connect(guidelinesButton, &QPushButton::clicked, this,
          [this] { util::openProgramDocument(values_.programmordner, util::kGuidelinesDocument); });
  connect(datePickerButton, &QToolButton::clicked, this, [this] { pickDate(); });
}

void MainWindow::setWindowHelp() {
  if (accountChoice_) util::setHelpContext(accountChoice_, kAccountHelp);
  if (yearFiles_) {
    util::setHelpContext(yearFiles_, kYearFilesHelp);
    yearFiles_->helpButton->setEnabled(true);
    connect(yearFiles_->helpButton, &QPushButton::clicked, this,
            [this] { help_->showContext(kYearFilesHelp); });
  }
}

util::HelpViewer& MainWindow::help() { return *help_; }

void MainWindow::showSettings() { util::execModal(*settingsWindow); }

void MainWindow::showCalculator() {
  calculatorWindow->setDisplay(data::formatAmount(0));
  const bool confirmed = util::execModal(*calculatorWindow) == QDialog::Accepted;
  if (!views_.journalOpen() || !logic_.hasRow()) return;
  // The amount field opens with the row's amount; the result replaces it there and reaches the
  // row when the field is left.
  focusControl(amountField);
  if (!confirmed) return;
  const std::optional<int64_t> cents = calculatorWindow->calculator().cents();
  if (!cents) {
    showError(QString::fromUtf8("„%1“ ist kein gültiger Betrag; der Betrag bleibt.")
                  .arg(calculatorWindow->calculator().display()));
    return;
  }
  if (*cents == 0 || !overlayOpen(amountInput)) return;
  amountInput->setText(data::formatAmount(*cents));
  amountInput->selectAll();
}

void MainWindow::pickDate() {
  if (!views_.journalOpen() || !logic_.hasRow()) return;
  const std::optional<dbase::Date> current = views_.journal().current().date(data::journal::kDatum);
  datePickerWindow->setDate(current ? data::toQDate(*current) : QDate::currentDate());
  if (util::execModal(*datePickerWindow) != QDialog::Accepted || !logic_.hasRow()) return;
  const dbase::Date picked = data::fromQDate(datePickerWindow->date());
  logic_.setPickedDate(picked);
  dateInput->setText(data::formatDate(picked));
  showOverlay(dateInput, false);
  refresh();
  focusControl(textEdit);
}

}  // namespace app
