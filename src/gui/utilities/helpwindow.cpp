/*
 * Shows the pages of a help file beside its contents tree and keyword index. HelpWindow fills both
 * lists from the file and passes a chosen topic to showTopic(), which resolves the path and sets
 * it as the browser's source; HelpBrowser then reads the page, its style sheets and its pictures
 * from the same file in loadResource(). Window and browser each hold a shared pointer to the file,
 * and setFile() replaces both together. Until a file is set, topic requests do nothing.
 */
#include "gui/utilities/helpwindow.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTextDocument>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include "gui/utilities/accessible.h"
#include "gui/utilities/documentopener.h"

namespace util {

namespace {

// Tree and list items keep their topic path under this role. An empty path marks an entry that
// opens nothing, such as a plain heading.
constexpr int kTopicRole = Qt::UserRole;

// Decides whether a link is looked up in the help file or handed to the desktop: "b.htm" and
// "chm:/b.htm" belong to the file, an "https" address does not.
bool insideFile(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  return url.isRelative() || scheme == QLatin1String("chm") || scheme == QLatin1String("ms-its") ||
         scheme == QLatin1String("mk") || scheme == QLatin1String("its");
}

}  // namespace

HelpBrowser::HelpBrowser(QWidget* parent) : QTextBrowser(parent) {
  // Stops the browser from opening links on its own; anchorClicked still arrives, and follow()
  // decides where each link goes.
  setOpenLinks(false);
  connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) { follow(url); });
}

QUrl HelpBrowser::topicUrl(const QString& path) {
  QUrl url;
  url.setScheme(QStringLiteral("chm"));
  // The fragment is split off first, because setPath() would take "#" as part of the path.
  // "/a.htm#x" has its hash at 6, giving the path "/a.htm" and the fragment "x".
  const qsizetype hash = path.indexOf(QLatin1Char('#'));
  url.setPath(hash < 0 ? path : path.left(hash));
  if (hash >= 0) url.setFragment(path.mid(hash + 1));
  return url;
}

void HelpBrowser::follow(const QUrl& url) {
  if (insideFile(url)) {
    if (url.scheme() == QLatin1String("chm") || url.isRelative()) {
      // A relative link counts from the page now shown.
      setSource(url.isRelative() ? source().resolved(url) : url);
    } else if (file_) {
      // "ms-its:kolv2015.chm::/a.htm" and the like name a topic of this file.
      if (const std::optional<QString> path = file_->topicPath(url.toString())) setSource(topicUrl(*path));
    }
    return;
  }
  documentOpener().open(url);
}

// The text browser calls this for pages, style sheets and pictures alike. An empty result means
// the resource is not available.
QVariant HelpBrowser::loadResource(int type, const QUrl& name) {
  const QUrl url = name.isRelative() ? source().resolved(name) : name;
  if (!file_ || !insideFile(url)) return {};
  const QString wanted =
      url.scheme() == QLatin1String("chm") ? url.path() : url.toString(QUrl::RemoveFragment);
  const std::optional<QString> path = file_->topicPath(wanted);
  if (!path) return {};
  // The resolved path may carry a "#" part, which names a place in the page and not an entry of
  // the file, so it is cut off before reading.
  const std::optional<QByteArray> bytes = file_->read(path->section(QLatin1Char('#'), 0, 0));
  if (!bytes) return {};
  // Text resources are decoded to a string; pictures go out as raw bytes.
  if (type == QTextDocument::HtmlResource || type == QTextDocument::StyleSheetResource)
    return decodeHelpText(*bytes);
  return *bytes;
}

// Qt::Window keeps this a window of its own even when it has a parent.
HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("HelpWindow"));
  setWindowTitle(QStringLiteral("Hilfe"));
  auto* outer = new QVBoxLayout(this);
  auto* splitter = new QSplitter;
  splitter->setObjectName(QStringLiteral("helpSplitter"));

  navigationTabs = named(new QTabWidget, "navigationTabs", QStringLiteral("Navigation"));
  contentsTree = named(new QTreeWidget, "contentsTree", QStringLiteral("Inhalt"));
  contentsTree->setHeaderHidden(true);
  navigationTabs->addTab(contentsTree, QStringLiteral("&Inhalt"));

  auto* indexPage = new QWidget;
  indexPage->setObjectName(QStringLiteral("indexPage"));
  auto* indexLayout = new QVBoxLayout(indexPage);
  keywordEdit = named(new QLineEdit, "keywordEdit", QStringLiteral("Suchbegriff"));
  auto* keywordLabel = new QLabel(QStringLiteral("&Suchbegriff:"));
  keywordLabel->setBuddy(keywordEdit);
  keywordList = named(new QListWidget, "keywordList", QStringLiteral("Stichwörter"));
  showKeywordButton =
      named(new QPushButton(QStringLiteral("&Anzeigen")), "showKeywordButton", QStringLiteral("Anzeigen"));
  indexLayout->addWidget(keywordLabel);
  indexLayout->addWidget(keywordEdit);
  indexLayout->addWidget(keywordList, 1);
  indexLayout->addWidget(showKeywordButton);
  navigationTabs->addTab(indexPage, QStringLiteral("In&dex"));
  splitter->addWidget(navigationTabs);

  auto* topicPanel = new QWidget;
  topicPanel->setObjectName(QStringLiteral("topicPanel"));
  auto* topicLayout = new QVBoxLayout(topicPanel);
  topicLayout->setContentsMargins(0, 0, 0, 0);
  auto* buttons = new QHBoxLayout;
  backButton = named(new QPushButton(QStringLiteral("&Zurück")), "backButton", QStringLiteral("Zurück"));
  forwardButton =
      named(new QPushButton(QStringLiteral("&Vorwärts")), "forwardButton", QStringLiteral("Vorwärts"));
  // Both start disabled because the history is empty; from then on the browser's availability
  // signals switch them.
  backButton->setEnabled(false);
  forwardButton->setEnabled(false);
  buttons->addWidget(backButton);
  buttons->addWidget(forwardButton);
  buttons->addStretch(1);
  topicBrowser = named(new HelpBrowser, "topicBrowser", QStringLiteral("Hilfethema"));
  topicLayout->addLayout(buttons);
  topicLayout->addWidget(topicBrowser, 1);
  splitter->addWidget(topicPanel);
  splitter->setStretchFactor(1, 1);
  splitter->setSizes({260, 640});
  outer->addWidget(splitter);
  resize(900, 650);

  connect(backButton, &QPushButton::clicked, topicBrowser, &QTextBrowser::backward);
  connect(forwardButton, &QPushButton::clicked, topicBrowser, &QTextBrowser::forward);
  connect(topicBrowser, &QTextBrowser::backwardAvailable, backButton, &QWidget::setEnabled);
  connect(topicBrowser, &QTextBrowser::forwardAvailable, forwardButton, &QWidget::setEnabled);
  // textEdited reports only the user's typing, so setText() and clear() elsewhere in this class do
  // not move the list.
  connect(keywordEdit, &QLineEdit::textEdited, this, [this](const QString& text) { keywordTyped(text); });
  connect(keywordEdit, &QLineEdit::returnPressed, this, [this] { openKeyword(); });
  connect(showKeywordButton, &QPushButton::clicked, this, [this] { openKeyword(); });
  connect(keywordList, &QListWidget::itemActivated, this, [this] { openKeyword(); });
  connect(contentsTree, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) {
    const QString topic = item->data(0, kTopicRole).toString();
    if (!topic.isEmpty()) showTopic(topic);
  });
}

void HelpWindow::setFile(std::shared_ptr<const ChmFile> file) {
  // The viewer passes its file with every request; for the same file the history, the lists and
  // the selection stay untouched.
  if (file == file_) return;
  file_ = std::move(file);
  topicBrowser->setFile(file_);
  // Otherwise "Zurück" could lead to pages of the file shown before.
  topicBrowser->clearHistory();
  setWindowTitle(file_ && !file_->title().isEmpty() ? file_->title() : QStringLiteral("Hilfe"));

  contentsTree->clear();
  keywordList->clear();
  index_.clear();
  if (!file_) return;
  std::vector<QTreeWidgetItem*> parents;
  for (const SitemapEntry& entry : file_->contents()) {
    // parents holds the chain of items from the top level down to the last one added. Entries with
    // depths 0, 1, 1, 3 become a top item, two children of it, and a child of the second: the 3 is
    // cut to 2, the length of the chain, so a skipped level cannot reach past its end.
    const size_t depth = std::min(static_cast<size_t>(entry.depth), parents.size());
    parents.resize(depth);
    auto* item = parents.empty() ? new QTreeWidgetItem(contentsTree) : new QTreeWidgetItem(parents.back());
    item->setText(0, entry.name);
    item->setData(0, kTopicRole, entry.local);
    parents.push_back(item);
  }
  contentsTree->expandToDepth(0);
  index_ = file_->index();
  for (const SitemapEntry& entry : index_) {
    // Row n of the list belongs to index_[n], which the keyword search relies on. Names are
    // compared through index_ because the list text is indented by four spaces a level.
    auto* item = new QListWidgetItem(QString(entry.depth * 4, QLatin1Char(' ')) + entry.name, keywordList);
    item->setData(kTopicRole, entry.local);
  }
}

void HelpWindow::showTopic(const QString& path) {
  if (!file_) return;
  const std::optional<QString> found = file_->topicPath(path);
  // An unknown path leaves the current page in place.
  if (!found) return;
  topicBrowser->setSource(HelpBrowser::topicUrl(*found));
}

// Moves to the first entry that begins with the typed text, without opening it. Empty text matches
// the first row; without a match the selection stays.
void HelpWindow::keywordTyped(const QString& text) {
  const QString wanted = text.trimmed();
  for (int row = 0; row < keywordList->count(); ++row) {
    if (static_cast<size_t>(row) < index_.size() &&
        index_[static_cast<size_t>(row)].name.startsWith(wanted, Qt::CaseInsensitive)) {
      keywordList->setCurrentRow(row);
      keywordList->scrollToItem(keywordList->item(row), QAbstractItemView::PositionAtTop);
      return;
    }
  }
}

void HelpWindow::openKeyword() {
  const QListWidgetItem* item = keywordList->currentItem();
  if (!item) return;
  const QString topic = item->data(kTopicRole).toString();
  if (!topic.isEmpty()) showTopic(topic);
}

void HelpWindow::showIndexAt(const QString& keyword) {
  navigationTabs->setCurrentIndex(1);
  keywordEdit->setText(keyword);
  // Without a match the tab and the keyword still change, but the page and the list selection
  // stay.
  if (const std::optional<size_t> row = findKeyword(index_, keyword)) {
    keywordList->setCurrentRow(static_cast<int>(*row));
    openKeyword();
  }
  keywordEdit->setFocus();
}

void HelpWindow::showContents() { navigationTabs->setCurrentIndex(0); }

void HelpWindow::showRequestedTopic(const QString& path) {
  // A topic asked for by number starts afresh: the contents with the topic marked, no keyword left
  // from an earlier look in the index.
  navigationTabs->setCurrentIndex(0);
  keywordEdit->clear();
  keywordList->setCurrentRow(-1);
  keywordList->clearSelection();
  contentsTree->setCurrentItem(nullptr);
  // The tree is searched for the page without its fragment, and both sides pass through
  // topicPath() so that different spellings of one path compare equal.
  const std::optional<QString> wanted = file_ ? file_->topicPath(path.section(QLatin1Char('#'), 0, 0))
                                              : std::nullopt;
  for (QTreeWidgetItemIterator it(contentsTree); *it && wanted; ++it) {
    const QString topic = (*it)->data(0, kTopicRole).toString();
    if (!topic.isEmpty() && file_->topicPath(topic) == wanted) {
      // Only marks the entry: setCurrentItem() does not send itemActivated, so the page is opened
      // once, by the showTopic() call at the end.
      contentsTree->setCurrentItem(*it);
      break;
    }
  }
  showTopic(path);
}

QString HelpWindow::currentTopic() const {
  const QUrl source = topicBrowser->source();
  if (source.isEmpty()) return {};
  // Reverses topicUrl(): path "/a.htm" with fragment "x" becomes "/a.htm#x" again.
  return source.path() + (source.hasFragment() ? QLatin1Char('#') + source.fragment() : QString());
}

}  // namespace util
