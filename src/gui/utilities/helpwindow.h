#pragma once

#include <QTextBrowser>
#include <QWidget>
#include <memory>
#include <vector>

#include "core/util/chmfile.h"

class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class QTreeWidget;

namespace util {

// Shows the pages of a compiled help file: links between its topics and its pictures are read
// from the file itself.
class HelpBrowser : public QTextBrowser {
  Q_OBJECT

 public:
  explicit HelpBrowser(QWidget* parent = nullptr);
  void setFile(std::shared_ptr<const ChmFile> file) { file_ = std::move(file); }
  // The address of a topic of the file: "chm:/start.htm".
  static QUrl topicUrl(const QString& path);
  QVariant loadResource(int type, const QUrl& name) override;

 private:
  void follow(const QUrl& url);

  std::shared_ptr<const ChmFile> file_;
};

// "Hilfe": the help window with the contents and the index of the help file beside its topics.
class HelpWindow : public QWidget {
  Q_OBJECT

 public:
  explicit HelpWindow(QWidget* parent = nullptr);

  // Takes a (newly read) help file; lists its contents and index.
  void setFile(std::shared_ptr<const ChmFile> file);
  // Shows a topic given by its path in the file.
  void showTopic(const QString& path);
  // Shows the index with the keyword's entry chosen and opens its topic.
  void showIndexAt(const QString& keyword);
  void showContents();
  // Shows a topic asked for by its number or name: the contents tab with the topic marked, the
  // index's keyword cleared.
  void showRequestedTopic(const QString& path);
  // The path of the topic shown ("/start.htm"), empty for none.
  QString currentTopic() const;

  QTabWidget* navigationTabs = nullptr;
  QTreeWidget* contentsTree = nullptr;
  QLineEdit* keywordEdit = nullptr;
  QListWidget* keywordList = nullptr;
  QPushButton* showKeywordButton = nullptr;
  QPushButton* backButton = nullptr;
  QPushButton* forwardButton = nullptr;
  HelpBrowser* topicBrowser = nullptr;

 private:
  void keywordTyped(const QString& text);
  void openKeyword();

  std::shared_ptr<const ChmFile> file_;
  std::vector<SitemapEntry> index_;
};

}  // namespace util
