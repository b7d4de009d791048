#pragma once

#include <QDialog>

#include "core/online/uploadjob.h"
#include "core/util/programvalues.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;

namespace online {

// "Web Upload": the parish's e-mail address and remarks, then the open year goes to the
// diocesan office by FTP and the office's check page opens in the browser.
class UploadWindow : public QDialog {
  Q_OBJECT

 public:
  explicit UploadWindow(util::ProgramValues& values, QWidget* parent = nullptr);
  void setValues(util::ProgramValues& values) { values_ = &values; }
  // Where upload codes come from (the random draw unless a test scripts them).
  void setCodeSource(CodeSource codes) { codes_ = std::move(codes); }

  // "Start der Übertragung".
  void startUpload();
  // "Abbruch".
  void cancel();

  QPlainTextEdit* instructionText = nullptr;
  QLineEdit* emailEdit = nullptr;
  QPlainTextEdit* remarksEdit = nullptr;
  QPushButton* startButton = nullptr;
  QPushButton* cancelButton = nullptr;
  QStatusBar* statusBar = nullptr;

 public slots:
  void reject() override;

 private:
  // Status texts from the transfer's thread, shown as they arrive.
  void postStatus(const QString& text);
  void finishRun();

  util::ProgramValues* values_;
  CodeSource codes_;
  bool running_ = false;
};

// Shows the upload window modally for the open year (Hauptdatei and Kontodatei of values). The
// caller closes its views of the year's tables before and opens them again afterwards.
void showUploadWindow(util::ProgramValues& values, QWidget* parent);

}  // namespace online
