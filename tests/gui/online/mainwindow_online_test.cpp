/*
 * Drives the program's main window against a local HTTP server that offers a version text, two PDF
 * documents and the two template tables. The fixture writes that server's port into the settings
 * of the program folder before a test creates a window, so the program's own requests end up
 * there. Each test first creates a year through the window and then looks at files, requests,
 * prompts or window state.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QMenuBar>
#include <QTest>
#include <filesystem>

#include "gui/main/mainwindow.h"
#include "gui/main/program.h"
#include "support/guifixture.h"
#include "support/serverfixture.h"

namespace {

// The main window of a program whose installation names a server on 127.0.0.1.
class MainWindowOnline : public ::testing::Test {
 protected:
  MainWindowOnline() {
    setup.httpPort = http.port();
    testsupport::writeServerSettings(gui.folder.values.programFolder, setup);
    http.put("ver.txt", "4.78");
    http.put("kolv_richtlinien.pdf", "%PDF-1.4 Richtlinien");
    http.put("kolv2023.pdf", "%PDF-1.4 Handbuch");
    // The templates are served with the bytes the data folder already holds, so fetching them
    // leaves their content as it was.
    http.put("kr000000.dbf", testsupport::fileBytes(gui.folder.file("kr000000.dbf")));
    http.put("kw000000.dbf", testsupport::fileBytes(gui.folder.file("kw000000.dbf")));
  }

  testsupport::Gui gui;
  testsupport::HttpServer http;
  testsupport::ServerSetup setup;
};

TEST_F(MainWindowOnline, TheFirstActivationFetchesTheMissingDocuments) {
  testsupport::createFirstYearThroughWindow(gui);
  const std::string& p = gui.folder.values.programFolder;
  EXPECT_EQ(testsupport::fileBytes(p + "kolv_richtlinien.pdf"), "%PDF-1.4 Richtlinien");
  EXPECT_EQ(testsupport::fileBytes(p + "kolv2023.pdf"), "%PDF-1.4 Handbuch");
  const QStringList requests = http.requests();
  for (const char* name : {"kolv_richtlinien.pdf", "kolv2023.pdf", "kr000000.dbf", "kw000000.dbf"})
    EXPECT_EQ(requests.count(QStringLiteral("GET /upload/verwaltung/") + QLatin1String(name)), 1) << name;
  EXPECT_TRUE(gui.main().views().journalOpen());
}

TEST_F(MainWindowOnline, TheUpdateMenuChecksForANewerVersion) {
  testsupport::createFirstYearThroughWindow(gui);
  auto* update = gui.main().findChild<QAction*>(QStringLiteral("updateMenu"));
  ASSERT_TRUE(update);
  ASSERT_TRUE(update->isEnabled());
  EXPECT_EQ(update->text(), QStringLiteral("UPDATE"));
  // Drops whatever was shown while the year was created, so that texts() holds only the answer to
  // the click.
  gui.prompter.clear();
  QMenuBar* bar = gui.main().menuBar();
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(update).center());
  testsupport::Gui::settle();
  EXPECT_EQ(gui.prompter.texts(),
            QStringList{QStringLiteral("Sie haben bereits das neueste Update (Vers. 4.78)")});
}

TEST_F(MainWindowOnline, AMissingTableNamesTheServersInstallationPage) {
  testsupport::createFirstYearThroughWindow(gui);
  // The first program has to end before its journal or plan table is taken away; the second one
  // then starts on the same folder.
  gui.stop();
  std::filesystem::remove(gui.folder.file("kw202401.dbf"));

  testsupport::Gui again;
  again.folder.values = gui.folder.values;  // the same program folder
  again.windows = app::createWindows(gui.folder.values.programFolder);
  again.main().show();
  testsupport::Gui::settle();
  const QString page = QStringLiteral("http://127.0.0.1:%1/upload/verwaltung/vw.htm").arg(http.port());
  ASSERT_FALSE(again.prompter.texts().isEmpty());
  EXPECT_TRUE(again.prompter.texts().last().contains(page)) << again.prompter.texts().last().toStdString();
  EXPECT_TRUE(again.main().terminated());
}

}  // namespace
