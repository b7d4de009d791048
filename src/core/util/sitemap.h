#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

namespace util {

// One entry of a help file's contents (.hhc) or index (.hhk): its name, the topic it opens
// (empty for a heading) and its depth in the nested lists (0 at the top).
struct SitemapEntry {
  QString name;
  QString local;
  int depth = 0;
};

// The entries of a sitemap file in their order.
std::vector<SitemapEntry> parseSitemap(const QByteArray& html);

// The position of a keyword's entry in the index, compared without regard to case; entries
// without a topic do not count.
std::optional<size_t> findKeyword(const std::vector<SitemapEntry>& index, const QString& keyword);

// Text of a help page: its declared charset, else UTF-8 when it is valid UTF-8, else
// Windows-1252 (the usual encoding of help files written on Windows).
QString decodeHelpText(const QByteArray& bytes);

// HTML character references in an attribute value ("&amp;", "&auml;", "&#228;") as characters.
QString decodeEntities(const QString& text);

}  // namespace util
