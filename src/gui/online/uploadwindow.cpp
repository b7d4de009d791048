/*
 * Takes an e-mail address and remarks, copies the open year's files, sends the copies off the
 * user-interface thread and opens the check page. startUpload() runs the whole sequence; running_
 * keeps the window from closing or starting again until finishRun() clears it. Status texts come
 * back from the transfer through postStatus(). showUploadWindow() keeps one window and uses it
 * again as long as the parent is the same.
 */
#include "gui/online/uploadwindow.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>
#include <memory>
#include <optional>

#include "core/online/background.h"
#include "core/online/error.h"
#include "core/online/serversettings.h"
#include "core/util/prompter.h"
#include "gui/utilities/accessible.h"
#include "gui/utilities/documentopener.h"
#include "gui/utilities/modal.h"
#include "gui/utilities/waitcursor.h"

namespace online {

UploadWindow::UploadWindow(util::ProgramValues& values, QWidget* parent)
    : QDialog(parent), values_(&values), codes_(&drawUploadCode) {
  setObjectName(QStringLiteral("UploadWindow"));
  setWindowTitle(QStringLiteral("Web Upload"));
  // No close box: the window ends through its two buttons.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

  auto* layout = new QVBoxLayout(this);
  instructionText = util::named(new QPlainTextEdit, "instructionText", QStringLiteral("Anleitung"));
  instructionText->setPlainText(
      QStringLiteral("Bitte geben Sie Ihre Emailadresse ein und drücken Sie dann \n'Start der Übertragung'"));
  instructionText->setReadOnly(true);
  instructionText->setFocusPolicy(Qt::NoFocus);
  // Room for three lines plus 12 pixels: a line spacing of 16 gives 60.
  instructionText->setFixedHeight(instructionText->fontMetrics().lineSpacing() * 3 + 12);
  layout->addWidget(instructionText);

  const QString emailCaption = QStringLiteral("Email-Adresse der Pfarrei");
  emailEdit = util::named(new QLineEdit, "emailEdit", emailCaption);
  auto* emailLabel = new QLabel(emailCaption);
  emailLabel->setBuddy(emailEdit);
  layout->addWidget(emailLabel);
  layout->addWidget(emailEdit);

  const QString remarksCaption = QStringLiteral("Bemerkungen");
  remarksEdit = util::named(new QPlainTextEdit, "remarksEdit", remarksCaption);
  // Tab moves on to the next field instead of typing a tab into the remarks.
  remarksEdit->setTabChangesFocus(true);
  auto* remarksLabel = new QLabel(remarksCaption);
  remarksLabel->setBuddy(remarksEdit);
  layout->addWidget(remarksLabel);
  layout->addWidget(remarksEdit, 1);

  auto* buttons = new QHBoxLayout;
  const QString startCaption = QStringLiteral("Start der Übertragung");
  startButton = util::named(new QPushButton(startCaption), "startButton", startCaption);
  cancelButton =
      util::named(new QPushButton(QStringLiteral("Abbruch")), "cancelButton", QStringLiteral("Abbruch"));
  // Otherwise Enter in the address field could click a button and start the transfer.
  startButton->setAutoDefault(false);
  cancelButton->setAutoDefault(false);
  buttons->addWidget(startButton);
  buttons->addStretch(1);
  buttons->addWidget(cancelButton);
  layout->addLayout(buttons);

  statusBar = util::named(new QStatusBar, "statusBar", QStringLiteral("Status"));
  statusBar->setSizeGripEnabled(false);
  layout->addWidget(statusBar);

  connect(startButton, &QPushButton::clicked, this, [this] { startUpload(); });
  connect(cancelButton, &QPushButton::clicked, this, [this] { cancel(); });
  resize(520, 360);
}

// Escape and a close request reach a QDialog through reject(), as cancel() does, so this one test
// covers them all.
void UploadWindow::reject() {
  if (!running_) QDialog::reject();  // not while the files are on their way
}

void UploadWindow::cancel() { reject(); }

// Called on the transfer's thread, where widgets must not be touched. The queued call carries a
// copy of the text to the status bar's own thread and checks there that the bar still exists.
void UploadWindow::postStatus(const QString& text) {
  QPointer<QStatusBar> bar = statusBar;
  QMetaObject::invokeMethod(
      statusBar,
      [bar, text] {
        if (bar) bar->showMessage(text);
      },
      Qt::QueuedConnection);
}

// Each way out after running_ was set must pass here, or the start button stays hidden and the
// window cannot be cancelled.
void UploadWindow::finishRun() {
  running_ = false;
  startButton->show();
  cancelButton->setEnabled(true);
}

void UploadWindow::startUpload() {
  if (running_) return;
  util::Prompter& prompter = util::prompter();
  // An empty refusal means the address is accepted.
  if (const QString refusal = emailRefusal(emailEdit->text()); !refusal.isEmpty()) {
    prompter.showMessage(refusal);
    return;
  }
  // Without the server's settings nothing is copied or sent.
  ServerSettings settings;
  try {
    settings = installationSettings(values_->programFolder, ServerUse::Upload);
  } catch (const Error& e) {
    prompter.showMessage(QString::fromUtf8(e.what()));
    return;
  }
  // Filled from the widgets before the transfer begins, so that its thread reads the request and
  // not the fields.
  UploadRequest request;
  request.dataFolder = values_->dataFolder;
  request.journalFile = values_->journalFile;
  request.planFile = values_->planFile;
  request.email = emailEdit->text();
  request.remarks = memoLines(remarksEdit->toPlainText());
  const std::string firstCode = codes_();

  running_ = true;
  startButton->hide();
  cancelButton->setEnabled(false);
  // Optional, so that the hourglass can end before a message box opens and not only when the
  // function returns.
  std::optional<util::WaitCursor> cursor(std::in_place);
  // Held by pointer for the same reason: the copies are released at a chosen point, before the
  // user is told the result.
  std::unique_ptr<UploadCopies> copies;
  try {
    copies = std::make_unique<UploadCopies>(request);
  } catch (const std::exception& e) {
    cursor.reset();
    // The address and remarks stay in their fields on this path, ready for another try.
    finishRun();
    prompter.showError(QString::fromUtf8(e.what()));
    return;
  }
  UploadOutcome outcome;
  try {
    // The work uses locals by reference and outcome is read right after, so this call must not
    // return before the work has ended.
    runOffUiThread([&] {
      outcome = sendUpload(settings, request, *copies, firstCode, codes_,
                           [this](const QString& text) { postStatus(text); });
    });
  } catch (const std::exception& e) {
    // Not a network failure (those end in outcome): reported like the copy's, and the window stays.
    copies.reset();
    cursor.reset();
    finishRun();
    prompter.showError(QString::fromUtf8(e.what()));
    return;
  }
  copies.reset();
  cursor.reset();
  if (!outcome.sent) prompter.showMessage(QString::fromUtf8(outcome.message.c_str()));
  // Also after a failure: the page tells which files did not arrive. Not when no code was free:
  // the page would show another parish's upload.
  if (outcome.codeFree) {
    // Built from outcome.code and not from firstCode, because sendUpload() also receives codes_
    // and can draw another.
    const QUrl page = checkPage(settings, outcome.code, request);
    if (!util::documentOpener().open(page))
      prompter.showMessage(
          QString::fromUtf8("Die Kontrollseite %1 kann nicht geöffnet werden.").arg(page.toString()));
  }

  // Reached after a failed transfer too, once its message is shown: the fields are emptied and the
  // window closes.
  emailEdit->clear();
  remarksEdit->clear();
  finishRun();
  // Comes after finishRun(), so the window that is shown next time has its buttons back.
  accept();
}

void showUploadWindow(util::ProgramValues& values, QWidget* parent) {
  // Becomes null by itself when the parent deletes the window, so a dead window is not used again.
  static QPointer<UploadWindow> window;
  if (!window || window->parentWidget() != parent) {
    // Deleting null does nothing, so the first call passes through here as well.
    delete window.data();
    window = new UploadWindow(values, parent);
  }
  // A window kept from an earlier call still points at the values of that call.
  window->setValues(values);
  window->statusBar->clearMessage();
  util::execModal(*window);
}

}  // namespace online
