/*
 * Builds a small compiled help file for tests from a fixed table of topics. compileHelpFile writes
 * the pages, an index, a contents list and the project file into a temporary folder, runs the
 * external compiler there and copies the result out. The same table answers helpTopicTitle, so
 * expected titles cannot drift from the pages written. The temporary folder goes away when the
 * function returns, so only the copy survives.
 */
#include "support/helpfixture.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <map>

#include "core/data/cp1252.h"

namespace testsupport {

namespace {

// One help page. The title serves both as the HTML title and as the heading, and the body is an
// HTML fragment in UTF-8.
struct Topic {
  const char* file;
  const char* title;
  const char* body;
  int context;  // 0: none
};

// Other pages, the index, the contents list and the default topic refer to these file names, so
// renaming one means changing those places too.
const Topic kTopics[] = {
    {"hauptfenster.htm", "Das Hauptfenster",
     "<p>Siehe <a href=\"eingabe.htm\">Eingabe</a>.</p><p><img src=\"bilder/logo.png\"></p>", 1001},
    {"eingabe.htm", "Die Eingabe", "<p>Beträge für Einträge</p>", 1004},
    {"menue.htm", "Die Menüleiste", "<p>Menü</p>", 1005},
    {"konto.htm", "Die Konten", "<p>Richtlinien zu den Konten</p>", 1006},
    {"anweisungen.htm", "Hilfeanweisungen", "<p>So benützen Sie die Hilfe</p>", 1009},
    {"bildschirm.htm", "Der Bildschirm", "<p>Der Eingabebildschirm</p>", 0},
    {"arbeitsbereich.htm", "Der Arbeitsbereich", "<p>Journal und Eingabe</p>", 100},
    {"einstellungen.htm", "Die Einstellungen", "<p>Ränder und Schriften</p>", 1003},
    {"jahre.htm", "Die Rechnungsjahre", "<p>Öffnen, anlegen, sichern</p>", 1008},
    {"kontenplanwahl.htm", "Kontenplan wechseln", "<p>Ein anderer Kontenplan</p>", 1020},
};

bool writeBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  // A short write counts as failure, just like a file that cannot be opened.
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray cp1252(const QString& text) { return QByteArray::fromStdString(data::toCp1252(text)); }

// Builds the list format shared by the index and contents files. The map sorts entries by name and
// holds each name once, so the order given by the caller is lost.
QByteArray sitemap(const std::map<QString, QString>& entries) {
  QString html = QStringLiteral("<html><body><ul>\n");
  for (const auto& [name, local] : entries)
    html += QStringLiteral(
                "<li><object type=\"text/sitemap\"><param name=\"Name\" value=\"%1\">"
                "<param name=\"Local\" value=\"%2\"></object>\n")
                .arg(name, local);
  html += QStringLiteral("</ul></body></html>\n");
  return cp1252(html);
}

}  // namespace

QString helpTopicTitle(const QString& path) {
  for (const Topic& t : kTopics) {
    // Paths carry a leading slash, the table does not: "/eingabe.htm" matches "eingabe.htm". An
    // unknown path gives an empty string.
    if (path == QLatin1Char('/') + QLatin1String(t.file)) return QString::fromUtf8(t.title);
  }
  return {};
}

QString compileHelpFile(const QString& folder, QString* error) {
  QTemporaryDir project;
  const QString dir = project.path();
  QDir().mkpath(dir + QStringLiteral("/bilder"));
  QString files;
  QString aliases;
  QString map;
  for (const Topic& t : kTopics) {
    // Title and text go in through a single arg call, so a percent sequence inside the text would
    // not be taken for another placeholder.
    const QString page =
        QStringLiteral("<html><head><title>%1</title></head><body><h1>%1</h1>%2</body></html>\n")
            .arg(QString::fromUtf8(t.title), QString::fromUtf8(t.body));
    writeBytes(dir + QLatin1Char('/') + QLatin1String(t.file), cp1252(page));
    files += QLatin1String(t.file) + QLatin1Char('\n');
    // A topic without a context number is still compiled as a page, but gets neither an alias nor
    // a map line.
    if (t.context == 0) continue;
    // The alias ties an identifier to a page and the map ties it to its number. For 1004 this
    // gives "IDH_1004=eingabe.htm" and "#define IDH_1004 1004"; both must use the same identifier.
    const QString id = QStringLiteral("IDH_%1").arg(t.context);
    aliases += id + QLatin1Char('=') + QLatin1String(t.file) + QLatin1Char('\n');
    map += QStringLiteral("#define %1 %2\n").arg(id).arg(t.context);
  }
  // The picture is generated here, since the first page shows it and the project lists it as a
  // file.
  QImage picture(4, 3, QImage::Format_RGB32);
  picture.fill(Qt::red);
  picture.save(dir + QStringLiteral("/bilder/logo.png"), "PNG");
  writeBytes(dir + QStringLiteral("/index.hhk"),
             sitemap({{QStringLiteral("Betrag"), QStringLiteral("eingabe.htm")},
                      {QStringLiteral("Bildschirm"), QStringLiteral("bildschirm.htm")}}));
  writeBytes(dir + QStringLiteral("/inhalt.hhc"),
             sitemap({{QStringLiteral("Das Hauptfenster"), QStringLiteral("hauptfenster.htm")},
                      {QStringLiteral("Die Eingabe"), QStringLiteral("eingabe.htm")}}));
  const QString hhp = QStringLiteral(
                          "[OPTIONS]\nCompatibility=1.1 or later\nCompiled file=kolv2015.chm\n"
                          "Contents file=inhalt.hhc\nIndex file=index.hhk\nDefault topic=hauptfenster.htm\n"
                          "Language=0x407 German (Germany)\nTitle=Kolvan-Hilfe\n\n[FILES]\n") +
                      files + QStringLiteral("bilder/logo.png\n\n[ALIAS]\n") + aliases +
                      QStringLiteral("\n[MAP]\n") + map;
  writeBytes(dir + QStringLiteral("/hilfe.hhp"), hhp.toLatin1());

  QProcess compiler;
  compiler.setWorkingDirectory(dir);
  compiler.setProcessChannelMode(QProcess::MergedChannels);
  compiler.start(QStringLiteral("chmcmd-3.2.2"), {QStringLiteral("hilfe.hhp")});
  // Waits up to two minutes. This is also false when the compiler could not be started, and the
  // error text then says why.
  const bool ran = compiler.waitForFinished(120000);
  const QString output = QString::fromLocal8Bit(compiler.readAll());
  const QString built = dir + QStringLiteral("/kolv2015.chm");
  const QString target = folder + QStringLiteral("/kolv2015.chm");
  // QFile::copy does not overwrite, so a file from an earlier run has to go first; otherwise the
  // copy would fail.
  QFile::remove(target);
  if (!ran || compiler.exitCode() != 0 || !QFile::copy(built, target)) {
    if (error) *error = compiler.errorString() + QLatin1Char('\n') + output;
    return {};
  }
  return target;
}

}  // namespace testsupport
