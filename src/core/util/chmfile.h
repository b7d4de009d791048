#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/util/sitemap.h"

struct chmFile;

namespace util {

// A compiled HTML help file (.chm) read through chmlib. Paths inside the file start with "/"
// ("/start.htm") and are matched without regard to case.
class ChmFile {
 public:
  // None when the file is missing or is no compiled help file.
  static std::unique_ptr<ChmFile> open(const std::string& path);
  ~ChmFile();
  ChmFile(const ChmFile&) = delete;
  ChmFile& operator=(const ChmFile&) = delete;

  bool contains(const QString& path) const;
  std::optional<QByteArray> read(const QString& path) const;

  // The topic of a context number from the file's own context map, as a path of the file
  // (with its "#anchor" if the map gives one); none when the number is not mapped or its topic
  // is not in the file.
  std::optional<QString> contextTopic(uint32_t context) const;

  QString title() const { return title_; }
  QString defaultTopic() const { return defaultTopic_; }
  // The entries of the file's index and contents (empty when the file has none).
  std::vector<SitemapEntry> index() const;
  std::vector<SitemapEntry> contents() const;
  // A topic named in the file (index, contents, context map) as a path of the file: "/a.htm"
  // for "a.htm"; none when no such object is in the file.
  std::optional<QString> topicPath(const QString& name) const;

 private:
  explicit ChmFile(chmFile* handle);
  void readSystem();
  std::vector<SitemapEntry> sitemap(const QString& named, const char* suffix) const;

  chmFile* handle_;
  QString title_;
  QString defaultTopic_;
  QString indexFile_;
  QString contentsFile_;
};

// The help file the program asks for: a name without a folder lies in the program folder
// (matched without regard to case), whatever the current directory is. Empty when the name does
// not end in ".chm".
std::string helpFilePath(const std::string& programFolder, const std::string& name);

}  // namespace util
