/*
 * Answers help requests by context number, keyword or topic name with a single reusable help
 * window. A request first gets the help file, then looks up its target, and only after a hit does
 * present() create or adopt the window and reveal() bring it to the front, so a failed request
 * leaves the screen as it was. HelpKey turns F1 into such requests and registers its viewer as the
 * one showProgramHelp() asks.
 */
#include "gui/utilities/helpviewer.h"

#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>

#include "core/util/chmfile.h"
#include "gui/utilities/helpwindow.h"

namespace util {

namespace {

void reveal(HelpWindow& window) {
  window.show();
  window.raise();
  window.activateWindow();
}

}  // namespace

HelpViewer::HelpViewer(std::string programFolder, std::string fileName, QWidget* owner)
    : programFolder_(std::move(programFolder)), fileName_(std::move(fileName)), owner_(owner) {}

// The window may already be gone with its parent; the QPointer is then null and the delete does
// nothing.
HelpViewer::~HelpViewer() { delete window_.data(); }

HelpWindow* HelpViewer::window() const { return window_.data(); }

std::string HelpViewer::filePath() const { return helpFilePath(programFolder_, fileName_); }

// Read again when the file changed since the last request (the program fetches missing files
// while it runs).
std::shared_ptr<ChmFile> HelpViewer::file() {
  const std::string path = filePath();
  const QFileInfo info(QString::fromStdString(path));
  if (path.empty() || !info.isFile()) return nullptr;
  // The open file is reused while path, time and size stay the same. While file_ is null, each
  // request tries to open it again.
  if (!file_ || path != filePath_ || info.lastModified() != fileTime_ || info.size() != fileSize_) {
    file_ = ChmFile::open(path);
    filePath_ = path;
    fileTime_ = info.lastModified();
    fileSize_ = info.size();
  }
  return file_;
}

HelpWindow& HelpViewer::present(const std::shared_ptr<ChmFile>& file) {
  // A window opened from a modal dialog belongs to it, so that the dialog does not block it.
  QWidget* owner = QApplication::activeModalWidget();
  if (!owner) owner = owner_;
  // The window dies with the dialog or window that owns it. The QPointer then reads null and the
  // next request builds a new one.
  if (!window_) window_ = new HelpWindow(owner);
  // setParent() hides the window, so callers must finish with reveal().
  if (owner && window_->parentWidget() != owner) window_->setParent(owner, Qt::Window);
  window_->setFile(file);
  return *window_;
}

bool HelpViewer::showContext(int context) {
  const std::shared_ptr<ChmFile> help = file();
  // Zero and negative numbers are turned away before the cast, which would make large unsigned
  // numbers of the negative ones.
  if (!help || context <= 0) return false;
  const std::optional<QString> topic = help->contextTopic(static_cast<uint32_t>(context));
  if (!topic) return false;
  HelpWindow& window = present(help);
  window.showRequestedTopic(*topic);
  reveal(window);
  return true;
}

bool HelpViewer::showKeyword(const QString& keyword) {
  const std::shared_ptr<ChmFile> help = file();
  if (!help || !findKeyword(help->index(), keyword)) return false;
  HelpWindow& window = present(help);
  window.showIndexAt(keyword.trimmed());
  reveal(window);
  return true;
}

bool HelpViewer::showTopic(const QString& topic) {
  const std::shared_ptr<ChmFile> help = file();
  if (!help) return false;
  QString name = topic.trimmed();
  // "start" is looked up as "start.htm", while "Start.HTML" stays as it is.
  if (!name.endsWith(QLatin1String(".htm"), Qt::CaseInsensitive) &&
      !name.endsWith(QLatin1String(".html"), Qt::CaseInsensitive))
    name += QLatin1String(".htm");
  const std::optional<QString> path = help->topicPath(name);
  if (!path) return false;
  HelpWindow& window = present(help);
  window.showRequestedTopic(*path);
  reveal(window);
  return true;
}

bool HelpViewer::showContents() {
  const std::shared_ptr<ChmFile> help = file();
  if (!help) return false;
  HelpWindow& window = present(help);
  window.showContents();
  // Without a default topic the page shown before stays beside the contents.
  if (!help->defaultTopic().isEmpty()) window.showTopic(help->defaultTopic());
  reveal(window);
  return true;
}

bool HelpViewer::show(const HelpRequest& request) {
  // A keyword wins over the context number when a request carries both.
  return request.keyword.isEmpty() ? showContext(request.context) : showKeyword(request.keyword);
}

void HelpViewer::closeAll() {
  if (window_) window_->close();
}

namespace {

HelpViewer*& programHelp() {
  static HelpViewer* viewer = nullptr;
  return viewer;
}

}  // namespace

bool showProgramHelp(const HelpRequest& request) { return programHelp() && programHelp()->show(request); }

HelpKey::HelpKey(HelpViewer& viewer) : viewer_(viewer) {
  if (qApp) qApp->installEventFilter(this);
  programHelp() = &viewer_;
}

HelpKey::~HelpKey() {
  if (qApp) qApp->removeEventFilter(this);
  // Clears only its own registration; a HelpKey created later keeps the one it made.
  if (programHelp() == &viewer_) programHelp() = nullptr;
}

bool HelpKey::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  const auto* key = static_cast<QKeyEvent*>(event);
  if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier) return false;
  // The press travels from the focused control to its parents: act once, where it starts.
  QWidget* target = QApplication::focusWidget();
  if (!target) target = qobject_cast<QWidget*>(watched);
  if (!target || watched != target) return false;
  if (const std::optional<HelpRequest> request = helpRequestFor(target)) viewer_.show(*request);
  // F1 is used up here even when no request was found or nothing could be shown.
  return true;
}

}  // namespace util
