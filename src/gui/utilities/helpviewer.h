#pragma once

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>
#include <string>

#include "core/util/helpcontext.h"

namespace util {

class ChmFile;
class HelpWindow;

// The program's help: topics of the compiled help file in the program folder, by context number
// from the file's context map, by keyword from its index, by topic name. Without the file, or
// when the file has no such topic, a request shows nothing and is no error.
class HelpViewer {
 public:
  // owner: the window the help window stays above (it shuts with it).
  HelpViewer(std::string programFolder, std::string fileName, QWidget* owner = nullptr);
  ~HelpViewer();
  HelpViewer(const HelpViewer&) = delete;
  HelpViewer& operator=(const HelpViewer&) = delete;

  // Each returns whether a topic is shown.
  bool showContext(int context);
  bool showKeyword(const QString& keyword);
  // ".htm" is added unless the name ends in ".htm" or ".html".
  bool showTopic(const QString& topic);
  bool showContents();
  bool show(const HelpRequest& request);
  // Closes every help window the program opened.
  void closeAll();

  // The help window, once a request has shown it.
  HelpWindow* window() const;
  // Where the help file is looked for.
  std::string filePath() const;

 private:
  std::shared_ptr<ChmFile> file();
  HelpWindow& present(const std::shared_ptr<ChmFile>& file);

  std::string programFolder_;
  std::string fileName_;
  std::shared_ptr<ChmFile> file_;
  std::string filePath_;
  QDateTime fileTime_;
  qint64 fileSize_ = -1;
  QPointer<QWidget> owner_;
  QPointer<HelpWindow> window_;
};

// The help of the running program, for the help buttons of windows that do not know the main
// window: false when there is none or it shows nothing.
bool showProgramHelp(const HelpRequest& request);

// F1 in any window of the program: the help request of the focused control (or of its nearest
// parent that names one). Lives as long as the viewer it asks, which is the program's help while
// it lives.
class HelpKey : public QObject {
 public:
  explicit HelpKey(HelpViewer& viewer);
  ~HelpKey() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  HelpViewer& viewer_;
};

}  // namespace util
