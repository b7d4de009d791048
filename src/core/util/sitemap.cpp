/*
 * Reads HTML Help contents and index files into a flat list of entries and looks keywords up in
 * it. parseSitemap first has decodeHelpText turn the bytes into text, then walks the list, object
 * and param tags in file order, taking their attributes through a helper that also resolves
 * character references. Nesting survives only as each entry's depth. findKeyword searches the
 * finished list.
 */
#include "core/util/sitemap.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <map>

#include "core/data/cp1252.h"

namespace util {

namespace {

// Keys are lowercased so that callers can look them up in one spelling; a repeated attribute keeps
// its last value.
std::map<QString, QString> attributes(const QString& text) {
  static const QRegularExpression attribute(
      QStringLiteral(R"re(([\w-]+)\s*=\s*(?:"([^"]*)"|'([^']*)'|([^\s"'>]+)))re"));
  std::map<QString, QString> result;
  auto it = attribute.globalMatch(text);
  while (it.hasNext()) {
    const QRegularExpressionMatch m = it.next();
    // At most one of groups 2 to 4 takes part in a match, for double-quoted, single-quoted and
    // bare values; the other groups are null.
    QString value = m.captured(2);
    if (!m.capturedView(3).isNull()) value = m.captured(3);
    if (!m.capturedView(4).isNull()) value = m.captured(4);
    result[m.captured(1).toLower()] = decodeEntities(value);
  }
  return result;
}

}  // namespace

// Works in one pass over the original text, so decoded output is not decoded again: "&amp;lt;"
// becomes "&lt;", not "<". Names are case-sensitive, which keeps "&auml;" and "&Auml;" apart, and
// unknown names stay as written.
QString decodeEntities(const QString& text) {
  static const std::map<QString, char16_t> named = {
      {QStringLiteral("amp"), u'&'},    {QStringLiteral("lt"), u'<'},     {QStringLiteral("gt"), u'>'},
      {QStringLiteral("quot"), u'"'},   {QStringLiteral("apos"), u'\''},  {QStringLiteral("nbsp"), 0xA0},
      {QStringLiteral("auml"), u'ä'},   {QStringLiteral("ouml"), u'ö'},   {QStringLiteral("uuml"), u'ü'},
      {QStringLiteral("Auml"), u'Ä'},   {QStringLiteral("Ouml"), u'Ö'},   {QStringLiteral("Uuml"), u'Ü'},
      {QStringLiteral("szlig"), u'ß'},  {QStringLiteral("eacute"), u'é'}, {QStringLiteral("egrave"), u'è'},
      {QStringLiteral("agrave"), u'à'}, {QStringLiteral("ograve"), u'ò'}, {QStringLiteral("ugrave"), u'ù'},
      {QStringLiteral("igrave"), u'ì'}, {QStringLiteral("euro"), u'€'}};
  if (!text.contains(QLatin1Char('&'))) return text;
  static const QRegularExpression reference(QStringLiteral("&(#[0-9]+|#[xX][0-9a-fA-F]+|[A-Za-z]+);"));
  QString out;
  qsizetype from = 0;
  auto it = reference.globalMatch(text);
  while (it.hasNext()) {
    const QRegularExpressionMatch m = it.next();
    out += QStringView(text).mid(from, m.capturedStart() - from);
    const QString name = m.captured(1);
    std::optional<char32_t> code;
    // Hexadecimal must be tested before decimal, since both begin with "#". A number too large for
    // uint leaves code empty.
    if (name.startsWith(QLatin1String("#x")) || name.startsWith(QLatin1String("#X"))) {
      bool ok = false;
      const uint value = name.mid(2).toUInt(&ok, 16);
      if (ok) code = value;
    } else if (name.startsWith(QLatin1Char('#'))) {
      bool ok = false;
      const uint value = name.mid(1).toUInt(&ok, 10);
      if (ok) code = value;
    } else if (const auto found = named.find(name); found != named.end()) {
      code = found->second;
    }
    // Zero and values above the last Unicode code point are left in the text as written.
    if (code && *code > 0 && *code <= 0x10FFFF)
      out += QString::fromUcs4(&*code, 1);
    else
      out += m.captured(0);
    from = m.capturedEnd();
  }
  out += QStringView(text).mid(from);
  return out;
}

QString decodeHelpText(const QByteArray& bytes) {
  static const QRegularExpression charset(QStringLiteral(R"re(charset\s*=\s*["']?([\w.:-]+))re"),
                                          QRegularExpression::CaseInsensitiveOption);
  // Latin-1 maps every byte to one character, so the declaration can be searched for before the
  // real encoding is known. One that starts after the first 2048 bytes counts as absent.
  const QString head = QString::fromLatin1(bytes.left(2048));
  const QString declared = charset.match(head).captured(1).toLower();
  // A declared UTF-8 is taken at its word: invalid bytes become replacement characters and there
  // is no fallback to Windows-1252.
  if (declared == QLatin1String("utf-8") || declared == QLatin1String("utf8"))
    return QString::fromUtf8(bytes);
  if (!declared.isEmpty() && declared != QLatin1String("windows-1252") &&
      declared != QLatin1String("iso-8859-1") && declared != QLatin1String("latin1")) {
    // A charset that the decoder does not know, or whose decoding reports an error, falls through
    // to Windows-1252 at the end.
    QStringDecoder decoder(declared.toLatin1().constData());
    if (decoder.isValid()) {
      QString text = decoder(bytes);
      if (!decoder.hasError()) return text;
    }
  }
  if (declared.isEmpty()) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    if (!utf8.hasError()) return text;
  }
  return data::fromCp1252(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
}

std::vector<SitemapEntry> parseSitemap(const QByteArray& html) {
  static const QRegularExpression tag(QStringLiteral(R"re(<\s*(/?)\s*(ul|object|param)\b([^>]*)>)re"),
                                      QRegularExpression::CaseInsensitiveOption);
  const QString text = decodeHelpText(html);
  std::vector<SitemapEntry> entries;
  int depth = 0;
  std::optional<SitemapEntry> open;
  auto it = tag.globalMatch(text);
  while (it.hasNext()) {
    const QRegularExpressionMatch m = it.next();
    const bool closing = !m.capturedView(1).isEmpty();
    const QString name = m.captured(2).toLower();
    if (name == QLatin1String("ul")) {
      depth += closing ? -1 : 1;
      // Surplus closing tags must not push the depth below zero, or later lists would come out too
      // shallow.
      if (depth < 0) depth = 0;
    } else if (name == QLatin1String("object")) {
      if (closing) {
        // An entry is stored only at its closing tag, so one without a name, or never closed, is
        // dropped.
        if (open && !open->name.isEmpty()) entries.push_back(*open);
        open.reset();
      } else if (attributes(m.captured(3))[QStringLiteral("type")].compare(QLatin1String("text/sitemap"),
                                                                           Qt::CaseInsensitive) == 0) {
        // An object in the outermost list is read at depth 1 and stored as 0; one outside any list
        // is 0 as well.
        open = SitemapEntry{{}, {}, depth > 0 ? depth - 1 : 0};
      }
    } else if (open && !closing) {
      // Params of objects of another type do not get here, because open is then empty.
      const std::map<QString, QString> a = attributes(m.captured(3));
      const auto key = a.find(QStringLiteral("name"));
      const auto value = a.find(QStringLiteral("value"));
      if (key == a.end() || value == a.end()) continue;
      // The first non-empty Name and Local win; further pairs in the same object are ignored.
      if (key->second.compare(QLatin1String("Name"), Qt::CaseInsensitive) == 0 && open->name.isEmpty())
        open->name = value->second.trimmed();
      if (key->second.compare(QLatin1String("Local"), Qt::CaseInsensitive) == 0 && open->local.isEmpty())
        open->local = value->second.trimmed();
    }
  }
  return entries;
}

// The first match in file order wins. A heading of the same name is passed over, so a later entry
// with a topic can still be found.
std::optional<size_t> findKeyword(const std::vector<SitemapEntry>& index, const QString& keyword) {
  const QString wanted = keyword.trimmed();
  for (size_t i = 0; i < index.size(); ++i) {
    if (!index[i].local.isEmpty() && index[i].name.compare(wanted, Qt::CaseInsensitive) == 0) return i;
  }
  return std::nullopt;
}

}  // namespace util
