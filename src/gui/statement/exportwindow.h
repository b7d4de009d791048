#pragma once

#include <QDialog>
#include <QString>

#include "core/util/programvalues.h"

class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace statement {

struct Workbook;

// "Export nach Excel": writes the open year's workbook "kolv.mappe.xlsx" into the documents
// folder as soon as it is shown, with its progress; "Zurück" closes it once the export has
// ended, also after a failure.
class ExportWindow : public QDialog {
  Q_OBJECT

 public:
  explicit ExportWindow(QWidget* parent = nullptr);

  // The open year (Datenpfad, Hauptdatei, Kontodatei); read again at every export.
  void setProgramValues(const util::ProgramValues& values) { values_ = values; }
  // Where the workbook goes instead of the documents folder (tests).
  void setTargetFolder(const QString& folder) { targetFolder_ = folder; }

  // Builds and writes the workbook; runs when the window is shown.
  void runExport();
  bool running() const { return running_; }
  // The file written by the last export; empty when it failed.
  const QString& writtenFile() const { return writtenFile_; }

  QPlainTextEdit* notice() const { return notice_; }
  QProgressBar* progressBar() const { return progressBar_; }
  QPushButton* backButton() const { return backButton_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void reject() override;

 private:
  void showProgress(int done, int total);
  // Writes into the documents folder or, after a failure there, into a folder the user chooses.
  QString write(const Workbook& book);

  util::ProgramValues values_;
  QString targetFolder_;
  QString writtenFile_;
  bool running_ = false;
  bool exportPending_ = false;  // shown, the export not yet begun
  int shownValue_ = -1;
  QPlainTextEdit* notice_;
  QProgressBar* progressBar_;
  QPushButton* backButton_;
};

}  // namespace statement
