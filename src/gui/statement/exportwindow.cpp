/*
 * Runs an export inside a dialog, on the same thread as the window. Showing the dialog queues
 * runExport(), which loads the year, builds the workbook while showProgress() repaints the bar,
 * and passes it to write(). The flag running_ and the hidden button keep the dialog open until the
 * export has ended, whether it succeeded or failed.
 */
#include "gui/statement/exportwindow.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "core/data/cp1252.h"
#include "core/data/yeardata.h"
#include "core/data/yearfiles.h"
#include "core/statement/error.h"
#include "core/statement/workbook.h"
#include "core/statement/xlsxfile.h"
#include "core/util/prompter.h"
#include "gui/utilities/accessible.h"
#include "gui/utilities/waitcursor.h"

namespace statement {

namespace {

// The folder as the message names it: "Dokumente" as the users know it, else its path.
QString shownFolder(const QString& folder) {
  const QString name = QFileInfo(folder).fileName();
  // Only the last part of the path is compared, so a folder of that name is shown without its path
  // wherever it lies.
  return name == QLatin1String("Dokumente") ? name : QDir::toNativeSeparators(folder);
}

}  // namespace

ExportWindow::ExportWindow(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("exportWindow"));
  setWindowTitle(QStringLiteral("Export nach Excel"));
  notice_ = util::named(new QPlainTextEdit(this), "notice", QStringLiteral("Zur Beachtung"));
  notice_->setReadOnly(true);
  notice_->setPlainText(
      QStringLiteral("                                        Zur Beachtung\n"
                     " Bitte haben Sie nun etwas Geduld bis der Transportvorgang abgeschlossen ist  ..."));
  notice_->setMinimumSize(520, 80);
  progressBar_ = util::named(new QProgressBar(this), "progressBar", QStringLiteral("Fortschritt"));
  backButton_ =
      util::named(new QPushButton(QStringLiteral("Zurück"), this), "backButton", QStringLiteral("Zurück"));
  backButton_->setAutoDefault(true);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(notice_);
  layout->addWidget(progressBar_);
  layout->addWidget(backButton_, 0, Qt::AlignRight);
  connect(backButton_, &QPushButton::clicked, this, &QDialog::accept);
  backButton_->hide();
}

void ExportWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The window paints first; the export starts from the event loop.
  exportPending_ = true;
  // The checks matter because the window may be hidden before the timer fires, or runExport() may
  // have been called directly and have cleared the flag.
  QTimer::singleShot(0, this, [this] {
    if (exportPending_ && isVisible()) runExport();
  });
}

void ExportWindow::reject() {
  // Half an export cannot be left; once it has ended Esc closes like "Zurück".
  if (running_ || !backButton_->isVisible()) return;
  QDialog::reject();
}

void ExportWindow::showProgress(int done, int total) {
  // A maximum of 0 would turn the bar into a busy indicator, hence at least 1.
  progressBar_->setMaximum(std::max(total, 1));
  // Painting every record would cost more than the export; a step per hundredth is smooth.
  const int step = std::max(total / 100, 1);
  // With 2500 records the step is 25: after 100 has been drawn, 101 to 124 return here and 125 is
  // drawn. The first call, with shownValue_ at -1, and the last, with done equal to total, are
  // drawn in any case.
  if (done != total && shownValue_ >= 0 && done - shownValue_ < step) return;
  shownValue_ = done;
  progressBar_->setValue(std::min(done, progressBar_->maximum()));
  // Lets the bar repaint although the export occupies the event loop; clicks and keys wait until
  // it is over.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// Repeats until the file is written or the user gives up, which returns an empty path. A newly
// chosen folder that fails as well leads to the same question again.
QString ExportWindow::write(const Workbook& book) {
  QString folder = targetFolder_;
  for (;;) {
    try {
      if (folder.isEmpty()) folder = documentsFolder();
      const QString path = QDir(folder).filePath(QString::fromLatin1(kWorkbookName));
      writeXlsx(book, path);
      return path;
    } catch (const Error& e) {
      // Other errors go on to runExport(), which shows them without offering another folder.
      if (e.code() != ErrorCode::ExportFailed) throw;
      const QString question =
          QString::fromUtf8(e.what()) +
          QStringLiteral("\n\nMöchten Sie die Exportdatei in einem anderen Ordner speichern?");
      if (!util::prompter().question(question, util::DialogType::Error)) return {};
      const std::optional<QString> chosen =
          util::prompter().directory(QStringLiteral("Ordner für die Exportdatei"), QDir::homePath());
      if (!chosen || chosen->isEmpty()) return {};
      folder = *chosen;
    }
  }
}

void ExportWindow::runExport() {
  // Events are processed during an export, so a second call could arrive before the first has
  // ended.
  if (running_) return;
  running_ = true;
  exportPending_ = false;
  writtenFile_.clear();
  shownValue_ = -1;
  backButton_->hide();
  progressBar_->setValue(0);
  try {
    // Leaving the try block destroys this object, so it is gone before the error box below opens.
    util::WaitCursor wait;
    data::YearData year(values_.dataFolder, values_.journalFile, values_.planFile);
    const QString yearText = data::fromCp1252(data::yearOf(values_.planFile)) + QStringLiteral("/") +
                             data::fromCp1252(data::sequenceOf(values_.planFile));
    const Workbook book = buildWorkbook(year.journal(), year.plan(), yearText,
                                        [this](int done, int total) { showProgress(done, total); });
    writtenFile_ = write(book);
  } catch (const std::exception& e) {
    util::prompter().showError(QString::fromUtf8(e.what()));
  }
  // Reached after a success and after a caught failure, so the dialog can be closed in both cases.
  running_ = false;
  backButton_->show();
  backButton_->setFocus();
  // The path is also empty when the user declined another folder; the window then stays without a
  // message.
  if (!writtenFile_.isEmpty())
    util::prompter().showMessage(
        QStringLiteral(
            "Die Excel-Exportdatei \"kolv.mappe.xlsx\" ist unter dem Verzeichnis: \"%1\" zu finden.")
            .arg(shownFolder(QFileInfo(writtenFile_).absolutePath())));
}

}  // namespace statement
