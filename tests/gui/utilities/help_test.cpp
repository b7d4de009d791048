// Help requests resolved on a real compiled help file built by the test.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/util/chmfile.h"
#include "core/util/helpcontext.h"
#include "gui/utilities/documentopener.h"
#include "gui/utilities/helpviewer.h"
#include "gui/utilities/helpwindow.h"
#include "support/helpfixture.h"
#include "support/windowdriver.h"

namespace {

using testsupport::settle;

// A program folder with the help file beside the program.
class Help : public ::testing::Test {
 protected:
  // Compiles the help file into the temporary folder before each test of the fixture. An empty
  // result means failure, and the fatal assertion then keeps the test body from running without a
  // file.
  void SetUp() override {
    QString error;
    ASSERT_FALSE(testsupport::compileHelpFile(programFolder.path(), &error).isEmpty()) << error.toStdString();
  }
  // Ends with a slash because file names are appended to it directly.
  std::string folder() const { return programFolder.path().toStdString() + "/"; }
  // Gives an empty text while the viewer has no window, so a request that opened nothing fails the
  // text check instead of dereferencing null.
  static QString pageText(const util::HelpViewer& viewer) {
    return viewer.window() ? viewer.window()->topicBrowser->toPlainText() : QString();
  }
  // A viewer without a window and one whose window is hidden both count as not shown.
  static bool shown(const util::HelpViewer& viewer) {
    return viewer.window() && viewer.window()->isVisible();
  }

  // Googletest makes a new fixture object for each test, so no test sees another's folder; the
  // folder is removed with the object.
  QTemporaryDir programFolder;
};

TEST_F(Help, ContextMapOfTheFileNamesTheTopics) {
  const auto file = util::ChmFile::open(folder() + "kolv2015.chm");
  ASSERT_TRUE(file);
  const std::pair<uint32_t, const char*> mapped[] = {
      {1001, "/hauptfenster.htm"},  {1004, "/eingabe.htm"},     {1005, "/menue.htm"},
      {1006, "/konto.htm"},         {1009, "/anweisungen.htm"}, {100, "/arbeitsbereich.htm"},
      {1003, "/einstellungen.htm"}, {1008, "/jahre.htm"}};
  for (const auto& [context, topic] : mapped)
    EXPECT_EQ(file->contextTopic(context), QString::fromLatin1(topic));
  // A number outside the map yields nullopt and not an empty topic, so callers can tell "no topic"
  // apart.
  for (uint32_t missing : {0u, 1u, 3u, 4u, 1002u, 4711u})
    EXPECT_EQ(file->contextTopic(missing), std::nullopt);
  EXPECT_EQ(file->title(), QStringLiteral("Kolvan-Hilfe"));
  ASSERT_EQ(file->index().size(), 2u);
  EXPECT_EQ(file->index()[1].name, QStringLiteral("Bildschirm"));
  // The index entry's target has to pass through topicPath to get the rooted form that
  // contextTopic returns.
  EXPECT_EQ(file->topicPath(file->index()[1].local), QStringLiteral("/bildschirm.htm"));
  EXPECT_EQ(file->contents().size(), 2u);
}

TEST_F(Help, ContextNumberOpensItsTopic) {
  util::HelpViewer viewer(folder(), "kolv2015.chm");
  ASSERT_TRUE(viewer.showContext(1004));
  ASSERT_TRUE(shown(viewer));
  EXPECT_EQ(viewer.window()->currentTopic(), QStringLiteral("/eingabe.htm"));
  // The page is Windows-1252 without a declared charset.
  EXPECT_TRUE(pageText(viewer).contains(QString::fromUtf8("Beträge für Einträge")));
  EXPECT_EQ(viewer.window()->windowTitle(), QStringLiteral("Kolvan-Hilfe"));
}

TEST_F(Help, KeywordOpensTheIndexAtIt) {
  util::HelpViewer viewer(folder(), "kolv2015.chm");
  ASSERT_TRUE(viewer.showKeyword(QStringLiteral("Bildschirm")));
  util::HelpWindow& w = *viewer.window();
  EXPECT_TRUE(w.isVisible());
  // A keyword request also brings the second tab forward, the index, and fills its edit and list
  // as if the user had looked the word up.
  EXPECT_EQ(w.navigationTabs->currentIndex(), 1);
  EXPECT_EQ(w.keywordEdit->text(), QStringLiteral("Bildschirm"));
  ASSERT_TRUE(w.keywordList->currentItem());
  EXPECT_EQ(w.keywordList->currentItem()->text(), QStringLiteral("Bildschirm"));
  EXPECT_EQ(w.currentTopic(), QStringLiteral("/bildschirm.htm"));
  EXPECT_TRUE(pageText(viewer).contains(QStringLiteral("Der Eingabebildschirm")));
}

TEST_F(Help, MissingTopicShowsNothing) {
  util::HelpViewer viewer(folder(), "kolv2015.chm");
  // Number, keyword and name fail alike: they return false and leave no visible window, so the
  // caller can decide what to do next.
  EXPECT_FALSE(viewer.showContext(4711));
  EXPECT_FALSE(viewer.showKeyword(QStringLiteral("Gibt es nicht")));
  EXPECT_FALSE(viewer.showTopic(QStringLiteral("nirgends")));
  EXPECT_FALSE(shown(viewer));
}

TEST_F(Help, TopicByNameGetsItsSuffix) {
  util::HelpViewer viewer(folder(), "kolv2015.chm");
  // A bare name gets ".htm", a name that has the suffix keeps it as it is, and both end up with a
  // leading slash.
  ASSERT_TRUE(viewer.showTopic(QStringLiteral("menue")));
  EXPECT_EQ(viewer.window()->currentTopic(), QStringLiteral("/menue.htm"));
  ASSERT_TRUE(viewer.showTopic(QStringLiteral("konto.htm")));
  EXPECT_EQ(viewer.window()->currentTopic(), QStringLiteral("/konto.htm"));
}

TEST(HelpWithoutFile, ShowsNothingAndRaisesNoError) {
  QTemporaryDir empty;
  util::HelpViewer viewer(empty.path().toStdString() + "/", "kolv2015.chm");
  EXPECT_FALSE(viewer.showContext(1004));
  EXPECT_FALSE(viewer.showKeyword(QStringLiteral("Bildschirm")));
  EXPECT_FALSE(viewer.showContents());
  // Without a file to read no window is created at all, so users of window() must be ready for
  // null.
  EXPECT_EQ(viewer.window(), nullptr);
  // A file that is no compiled help file counts as none.
  QFile junk(empty.path() + QStringLiteral("/kolv2015.chm"));
  ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
  junk.write("no help file at all");
  // Closing writes the buffered bytes out, so the next request meets the junk content on disk.
  junk.close();
  EXPECT_FALSE(viewer.showContext(1004));
  EXPECT_EQ(viewer.window(), nullptr);
}

TEST_F(Help, FileIsTakenFromTheProgramFolderWhateverTheCurrentDirectory) {
  QTemporaryDir elsewhere;
  const QString before = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(elsewhere.path()));
  // The name is in capitals while the file on disk is in small letters, so the lookup must ignore
  // case even where the file system does not.
  util::HelpViewer viewer(folder(), "KOLV2015.CHM");
  const bool opened = viewer.showContext(1001);
  // The current directory belongs to the whole process. It is put back before any check and before
  // the temporary folder is removed, so later tests are not affected.
  QDir::setCurrent(before);
  EXPECT_TRUE(opened);
  EXPECT_EQ(util::helpFilePath(folder(), "kolv2015.chm"), folder() + "kolv2015.chm");
  // A file that is not there gives an empty path.
  EXPECT_EQ(util::helpFilePath(folder(), "kolv2015.hlp"), "");
}

TEST_F(Help, LinksAndPicturesComeFromTheFile) {
  util::HelpViewer viewer(folder(), "kolv2015.chm");
  ASSERT_TRUE(viewer.showContext(1001));
  util::HelpWindow& w = *viewer.window();
  // The relative address is resolved against the topic being shown, and the browser gets the raw
  // bytes from the help file, which are decoded here to check size and colour.
  const QVariant picture =
      w.topicBrowser->loadResource(QTextDocument::ImageResource, QUrl(QStringLiteral("bilder/logo.png")));
  const QImage image = QImage::fromData(picture.toByteArray());
  EXPECT_EQ(image.size(), QSize(4, 3));
  EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::red));
  // Tab reaches the link, Enter follows it.
  w.topicBrowser->setFocus();
  QTest::keyClick(w.topicBrowser, Qt::Key_Tab);
  QTest::keyClick(w.topicBrowser, Qt::Key_Return);
  settle();
  EXPECT_EQ(w.currentTopic(), QStringLiteral("/eingabe.htm"));
  EXPECT_TRUE(w.backButton->isEnabled());
  QTest::mouseClick(w.backButton, Qt::LeftButton);
  EXPECT_EQ(w.currentTopic(), QStringLiteral("/hauptfenster.htm"));
}

TEST_F(Help, IndexAndContentsOpenTopicsByKeyboard) {
  util::HelpViewer viewer(folder(), "kolv2015.chm");
  ASSERT_TRUE(viewer.showContents());
  util::HelpWindow& w = *viewer.window();
  EXPECT_EQ(w.currentTopic(), QStringLiteral("/hauptfenster.htm"));
  ASSERT_EQ(w.contentsTree->topLevelItemCount(), 2);
  w.contentsTree->setFocus();
  w.contentsTree->setCurrentItem(w.contentsTree->topLevelItem(0));
  // Down goes from the first entry to the next one in the tree, and Return opens the topic of the
  // entry reached.
  QTest::keyClick(w.contentsTree, Qt::Key_Down);
  QTest::keyClick(w.contentsTree, Qt::Key_Return);
  EXPECT_EQ(w.currentTopic(), QStringLiteral("/eingabe.htm"));

  w.navigationTabs->setCurrentIndex(1);
  w.keywordEdit->setFocus();
  // Three small letters are enough: Return opens "Bildschirm", the entry that begins with them.
  QTest::keyClicks(w.keywordEdit, QStringLiteral("bil"));
  QTest::keyClick(w.keywordEdit, Qt::Key_Return);
  EXPECT_EQ(w.currentTopic(), QStringLiteral("/bildschirm.htm"));
}

// F1 asks for the request of the focused control, or of its nearest parent that names one.
TEST_F(Help, F1OpensTheFocusedControlsTopic) {
  util::HelpViewer viewer(folder(), "kolv2015.chm");
  // Declared after the viewer it works on, so it is destroyed first.
  util::HelpKey key(viewer);
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* own = new QLineEdit;
  auto* inherits = new QLineEdit;
  auto* keyword = new QLineEdit;
  auto* unmapped = new QLineEdit;
  // Adding the edits to the layout makes them children of the window. That gives them an owner
  // that deletes them, and a parent from which a help request can be inherited.
  for (QLineEdit* e : {own, inherits, keyword, unmapped}) layout->addWidget(e);
  util::setHelpContext(&window, 1001);
  util::setHelpContext(own, 1004);
  util::setHelpKeyword(keyword, QStringLiteral("Bildschirm"));
  // The number 3 has no topic in the map. Since the edit names a request of its own, the search
  // stops there and does not fall back to the window's 1001, so F1 shows nothing.
  util::setHelpContext(unmapped, 3);
  window.show();
  QApplication::setActiveWindow(&window);
  const std::pair<QLineEdit*, const char*> cases[] = {
      {own, "/eingabe.htm"}, {inherits, "/hauptfenster.htm"}, {keyword, "/bildschirm.htm"}};
  for (const auto& [edit, topic] : cases) {
    // Hidden again between the cases, so that a visible window proves that this F1 opened it and
    // not the one before.
    if (viewer.window()) viewer.window()->hide();
    // The help window may have become the active one; the edit can take the keyboard focus only in
    // an active window.
    QApplication::setActiveWindow(&window);
    edit->setFocus();
    settle();
    QTest::keyClick(edit, Qt::Key_F1);
    settle();
    ASSERT_TRUE(shown(viewer)) << topic;
    EXPECT_EQ(viewer.window()->currentTopic(), QString::fromLatin1(topic));
  }
  viewer.window()->hide();
  QApplication::setActiveWindow(&window);
  unmapped->setFocus();
  settle();
  QTest::keyClick(unmapped, Qt::Key_F1);
  settle();
  EXPECT_FALSE(viewer.window()->isVisible());
}

// Stands in for the desktop: it notes the address it is asked to open and returns `answer`, so no
// program is started. Setting `answer` to false plays a desktop that cannot open the document.
class RecordingOpener : public util::DocumentOpener {
 public:
  bool open(const QUrl& url) override {
    opened.push_back(url);
    return answer;
  }
  std::vector<QUrl> opened;
  bool answer = true;
};

TEST(Documents, OpenWithTheDesktopOrSayTheyAreMissing) {
  testsupport::ScriptedMessages messages;
  RecordingOpener opener;
  // The opener is registered by address for the whole program, and it is a local here, so the test
  // must unregister it before it ends.
  util::setDocumentOpener(&opener);
  QTemporaryDir program;
  const std::string folder = program.path().toStdString() + "/";
  EXPECT_FALSE(util::openProgramDocument(folder, "kolv2023.pdf"));
  EXPECT_EQ(messages.prompter.texts(),
            QStringList{QString::fromUtf8("Das Dokument „kolv2023.pdf“ ist nicht vorhanden.")});
  // For a missing document the message is shown without asking the opener.
  EXPECT_TRUE(opener.opened.empty());

  // The file's name differs in case from the one requested. The address passed on must carry the
  // spelling on disk, while the messages keep the requested one.
  QFile pdf(program.path() + QStringLiteral("/Kolv2023.PDF"));
  ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
  pdf.close();
  EXPECT_TRUE(util::openProgramDocument(folder, "kolv2023.pdf"));
  ASSERT_EQ(opener.opened.size(), 1u);
  EXPECT_EQ(opener.opened[0], QUrl::fromLocalFile(program.path() + QStringLiteral("/Kolv2023.PDF")));

  opener.answer = false;
  // Cleared so that the list compared next holds just the message of the failed opening.
  messages.prompter.clear();
  EXPECT_FALSE(util::openProgramDocument(folder, "kolv2023.pdf"));
  EXPECT_EQ(messages.prompter.texts(),
            QStringList{QString::fromUtf8("Das Dokument „kolv2023.pdf“ kann nicht geöffnet werden.")});
  util::setDocumentOpener(nullptr);
}

}  // namespace
