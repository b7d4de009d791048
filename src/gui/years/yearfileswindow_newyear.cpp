// The year files window's new year and parish header: the ways of opening a year, the year
// typed, the header of a new or listed year, and leaving the program from here.
#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include "core/data/cp1252.h"
#include "core/data/indexrebuild.h"
#include "core/online/serversettings.h"
#include "core/util/prompter.h"
#include "dbase/paths.h"
#include "gui/online/updatecheck.h"
#include "gui/years/carryforwardpanel.h"
#include "gui/years/yearfileswindow.h"

namespace years {

// Opens the panel with the two ways of getting a new year and neither of them chosen. The field
// for the year stays hidden until chooseNewYearMode() shows it, so no year can be typed before a
// way is picked.
void YearFilesWindow::startNewYear() {
  online::checkForUpdate(values_, online::CheckMode::Quiet);
  {
    // A checked button of an exclusive group ignores setChecked(false), so exclusivity is lifted
    // while both are cleared. The blocker keeps the group from reporting this as a choice by the
    // user.
    const QSignalBlocker blocker(newYearMode_);
    newYearMode_->setExclusive(false);
    firstOpeningRadio->setChecked(false);
    closeYearRadio->setChecked(false);
    newYearMode_->setExclusive(true);
  }
  editPanel->show();
  carry_->hide();
  showModeChoice(true);
  carry_->hideSourceChoice();
  newYearModePanel->show();
  newYearLabel->hide();
  newYearInput->hide();
  newYearOkButton->hide();
  newYearCancelButton->hide();
  showCover(true);
  newYearModeCancelButton->show();
  // The keys go to the choice the button asked for.
  firstOpeningRadio->setFocus(Qt::OtherFocusReason);
}

// The titles and radio buttons are made visible again because the source choice after a
// carry-forward hides them; the next use of the panel would otherwise show it without them.
void YearFilesWindow::cancelNewYearMode() {
  newYearModePanel->hide();
  carry_->hideTargetChoice();
  showModeChoice(true);
  editPanel->hide();
}

// Item 1 with years in the list leads to the source choice and ends there. Any other case falls
// through to typing a year, and so does item 1 on an empty list.
void YearFilesWindow::chooseNewYearMode(int item) {
  if (item == 1 && !lines_.empty()) {
    // Closing a year: the user picks the year whose balances go into the following year.
    listPosition_ = std::max(0, yearList->currentRow());
    // Without a target, only the year to close is asked for. The clamp above turns currentRow() of
    // -1, no row selected, into row 0.
    showSourceChoice(listPosition_, std::nullopt);
    return;
  }
  if (item == 1) {
    // No year to close: a new year from the templates instead.
    const QSignalBlocker blocker(firstOpeningRadio);
    firstOpeningRadio->setChecked(true);
  }
  newYearModePanel->hide();
  editPanel->show();
  newYearLabel->show();
  newYearInput->show();
  newYearOkButton->show();
  newYearCancelButton->show();
  newYearInput->clear();
  newYearInput->setEnabled(true);
  newYearOkButton->setEnabled(true);
  newYearCancelButton->setEnabled(true);
  // There is no header to store yet; confirmNewYear() enables saving once the year exists.
  saveHeaderButton->setEnabled(false);
  setBrowsing(false);
  newYearInput->setFocus();
}

// Has three ends: an exception leaves the input open with the text selected, an empty result names
// the missing file and ends the program, and a created year opens its parish header for editing.
void YearFilesWindow::confirmNewYear() {
  const QString year = newYearInput->text().trimmed();
  if (year.isEmpty()) {
    util::prompter().showMessage(QStringLiteral("Sie müssen ein Jahr eingeben!"));
    newYearInput->setFocus();
    return;
  }
  std::string missing;
  try {
    // Nothing is created for a refused year: the input stays open for another try.
    newYear_ = createYear(values_, year.toStdString(), &missing);
    if (newYear_)
      header_ = std::make_unique<HeaderEditor>(data::inFolder(values_.dataFolder, newYear_->planName()));
  } catch (const std::exception& e) {
    showFailure(e);
    newYearInput->setFocus();
    newYearInput->selectAll();
    return;
  }
  // No exception and still no year: createYear() has put the file it lacks into missing, which the
  // message names.
  if (!newYear_) {
    hideEditPanel();
    util::prompter().showMessage(online::missingFileMessage(missing, values_.programFolder));
    if (terminate_) terminate_();
    return;
  }
  showCover(false);
  newYearOkButton->setEnabled(false);
  newYearCancelButton->setEnabled(false);
  saveHeaderButton->setEnabled(true);
  // Row 0 is remembered for the list rebuild that follows in saveHeader().
  listPosition_ = 0;
  parishEdit->setText(data::fromCp1252(header_->text()));
  placeEdit->setText(data::fromCp1252(header_->texth()));
  deaneryEdit->setText(data::fromCp1252(header_->texta()));
  for (QLineEdit* edit : {parishEdit, placeEdit, deaneryEdit}) edit->setEnabled(true);
  parishEdit->setFocus();
  parishEdit->selectAll();
}

// Also serves editHeader() as the way back when the header could not be opened: with header_ empty
// nothing is written and the window just returns to browsing. A failed save is reported, and the
// panel closes all the same.
void YearFilesWindow::saveHeader() {
  setBrowsing(true);
  newYearLabel->show();
  editPanel->hide();
  if (header_) {
    try {
      header_->save(data::toCp1252(parishEdit->text()), data::toCp1252(placeEdit->text()),
                    data::toCp1252(deaneryEdit->text()));
    } catch (const std::exception& e) {
      showFailure(e);
    }
  }
  // An existing header_ means that a header is being edited, which quitProgram() relies on, so it
  // must not outlive the panel.
  header_.reset();
  showCover(true);
  rebuildAndSelect();
}

void YearFilesWindow::cancelNewYear() {
  setBrowsing(true);
  newYearLabel->show();
  editPanel->hide();
  header_.reset();
  showCover(true);
  rebuildAndSelect();
}

// Uses the same fields as a new year, with the year input hidden and the list and its buttons
// locked, so the selection cannot move away from the header being edited.
void YearFilesWindow::editHeader() {
  const std::optional<YearLine> line = selectedLine();
  if (!line) return;
  showCover(false);
  newYearOkButton->hide();
  newYearLabel->hide();
  newYearInput->hide();
  newYearCancelButton->hide();
  newYearModePanel->hide();
  for (QPushButton* b : {openYearButton, editHeaderButton, deleteYearButton, newYearButton})
    b->setEnabled(false);
  yearList->setEnabled(false);
  listPosition_ = yearList->currentRow();
  editPanel->show();
  try {
    // The file name is put together from the line: year "24" and sequence "1" give kw241.dbf,
    // looked up without regard to case.
    header_ = std::make_unique<HeaderEditor>(
        dbase::resolveCaseInsensitive(values_.dataFolder, "kw" + line->year() + line->sequence() + ".dbf"));
  } catch (const std::exception& e) {
    showFailure(e);
    saveHeader();
    return;
  }
  parishEdit->setText(data::fromCp1252(header_->text()));
  placeEdit->setText(data::fromCp1252(header_->texth()));
  deaneryEdit->setText(data::fromCp1252(header_->texta()));
  saveHeaderButton->setEnabled(true);
  for (QLineEdit* edit : {parishEdit, placeEdit, deaneryEdit}) edit->setEnabled(true);
  parishEdit->setFocus();
  parishEdit->selectAll();
}

// setText() clears a field's modified flag, so texts merely loaded from the header raise no
// question; typing in one field is enough to raise it.
void YearFilesWindow::quitProgram() {
  // Parish texts typed but not stored would be lost: asked first ("&Nein" stays).
  if (header_ && headerFields->isVisible() && saveHeaderButton->isEnabled() &&
      (parishEdit->isModified() || placeEdit->isModified() || deaneryEdit->isModified()) &&
      !util::prompter().confirmLoss(
          QString::fromUtf8("Die Angaben zur Pfarrei sind noch nicht gespeichert. Wollen Sie das Programm "
                            "trotzdem beenden?")))
    return;
  if (lines_.empty())
    util::prompter().showMessage(
        QString::fromUtf8("Keine Rechnung vorhanden! Eröffnen Sie (jetzt oder später) ein neues Jahr!"));
  if (terminate_) terminate_();
  // done() closes the window directly and so does not pass through this class's own reject().
  done(QDialog::Rejected);
}

}  // namespace years
