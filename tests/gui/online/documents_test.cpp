/*
 * Runs the download of two PDF documents and two template tables against a local HTTP server and
 * compares the files byte by byte afterwards. The fixture writes the server's port into the
 * settings file of a temporary program folder, and the download reads it from there, so changed
 * settings must be written again before the call. The tests cover what starts a download, what may
 * replace a local file, and that failures stay silent and leave no partial files.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/online/serversettings.h"
#include "core/online/updatejob.h"
#include "core/util/scriptedprompter.h"
#include "core/years/newyear.h"
#include "gui/online/updatecheck.h"
#include "support/serverfixture.h"
#include "support/yearfixture.h"

namespace {

// The server offers the two documents and templates that differ from the local ones.
class DocumentDownload : public ::testing::Test {
 protected:
  DocumentDownload() {
    setup.httpPort = http.port();
    testsupport::writeServerSettings(folder.values.programFolder, setup);
    util::setPrompter(&prompter);
    serverJournalTemplate = testsupport::fileBytes(folder.file("kr000000.dbf"));
    serverPlanTemplate = testsupport::fileBytes(folder.file("kw000000.dbf"));
    // The same tables with one more byte after their end: another file, still a sound table.
    serverJournalTemplate += '\x1a';
    serverPlanTemplate += '\x1a';
    http.put("kolv_richtlinien.pdf", "%PDF-1.4 Richtlinien");
    http.put("kolv2023.pdf", "%PDF-1.4 Handbuch");
    http.put("kr000000.dbf", serverJournalTemplate);
    http.put("kw000000.dbf", serverPlanTemplate);
  }
  // The global prompter points at a member of the fixture. It is reset here because the destructor
  // body runs before the members are destroyed.
  ~DocumentDownload() override { util::setPrompter(nullptr); }

  std::string program(const std::string& name) const { return folder.values.programFolder + name; }
  std::string bytes(const std::string& path) const { return testsupport::fileBytes(path); }
  bool exists(const std::string& path) const { return std::filesystem::exists(path); }

  testsupport::DataFolder folder;
  testsupport::HttpServer http;
  testsupport::ServerSetup setup;
  util::ScriptedPrompter prompter;
  std::string serverJournalTemplate;
  std::string serverPlanTemplate;
};

TEST_F(DocumentDownload, OneMissingDocumentFetchesAllFourAndTheNextUseRebuildsTheIndexes) {
  // Only the guidelines are missing, yet the old handbook is replaced as well: one gap fetches the
  // whole set.
  std::ofstream(program("kolv2023.pdf")) << "%PDF-1.4 altes Handbuch";
  online::downloadMissingDocuments(folder.values);

  EXPECT_EQ(bytes(program("kolv_richtlinien.pdf")), "%PDF-1.4 Richtlinien");
  EXPECT_EQ(bytes(program("kolv2023.pdf")), "%PDF-1.4 Handbuch");
  EXPECT_EQ(bytes(folder.file("kr000000.dbf")), serverJournalTemplate);
  EXPECT_EQ(bytes(folder.file("kw000000.dbf")), serverPlanTemplate);
  // An index belongs to the exact table it was built from, so it goes when the table is replaced.
  // Creating a year below builds both again.
  EXPECT_FALSE(exists(folder.file("kr000000.mdx")));
  EXPECT_FALSE(exists(folder.file("kw000000.mdx")));
  EXPECT_EQ(http.requests().size(), 4);
  EXPECT_TRUE(prompter.texts().isEmpty());
  EXPECT_TRUE(testsupport::leftoverDownloads(folder.values.programFolder).empty());
  EXPECT_TRUE(testsupport::leftoverDownloads(folder.values.dataFolder).empty());

  ASSERT_TRUE(years::createYear(folder.values, "2024"));
  EXPECT_TRUE(exists(folder.file("kr000000.mdx")));
  EXPECT_TRUE(exists(folder.file("kw000000.mdx")));
}

TEST_F(DocumentDownload, NothingIsFetchedWhileAllFourAreThere) {
  std::ofstream(program("kolv2023.pdf")) << "%PDF-1.4 altes Handbuch";
  // The name in capitals counts as present, so the check for missing documents ignores case.
  std::ofstream(program("KOLV_RICHTLINIEN.PDF")) << "%PDF-1.4 alte Richtlinien";
  online::downloadMissingDocuments(folder.values);
  EXPECT_TRUE(http.requests().isEmpty());
  EXPECT_EQ(bytes(program("kolv2023.pdf")), "%PDF-1.4 altes Handbuch");
}

TEST_F(DocumentDownload, ABrokenOrMissingFileNeverReplacesAWorkingOne) {
  // An error page delivered under the table's name must be recognised as no table. The local
  // template then keeps its contents and its index, while the good files from the same run are
  // still taken over.
  http.put("kr000000.dbf", "<html><body>Wartungsarbeiten</body></html>");
  std::filesystem::remove(http.downloadFolder() + "kolv2023.pdf");
  const std::string journalTemplate = bytes(folder.file("kr000000.dbf"));
  const std::string journalIndex = bytes(folder.file("kr000000.mdx"));
  online::downloadMissingDocuments(folder.values);

  EXPECT_EQ(bytes(folder.file("kr000000.dbf")), journalTemplate);
  EXPECT_EQ(bytes(folder.file("kr000000.mdx")), journalIndex);
  EXPECT_FALSE(exists(program("kolv2023.pdf")));
  EXPECT_EQ(bytes(program("kolv_richtlinien.pdf")), "%PDF-1.4 Richtlinien");
  EXPECT_EQ(bytes(folder.file("kw000000.dbf")), serverPlanTemplate);
  EXPECT_TRUE(prompter.texts().isEmpty());
  EXPECT_TRUE(testsupport::leftoverDownloads(folder.values.programFolder).empty());
  EXPECT_TRUE(testsupport::leftoverDownloads(folder.values.dataFolder).empty());
}

TEST_F(DocumentDownload, AServerThatDoesNotAnswerIsAskedOnceNotForEveryFile) {
  testsupport::SilentServer silent;
  setup.httpPort = silent.port();
  setup.timeoutSeconds = 1;
  testsupport::writeServerSettings(folder.values.programFolder, setup);
  const online::ServerSettings settings =
      online::installationSettings(folder.values.programFolder, online::ServerUse::Download);
  const online::DownloadReport report =
      online::downloadDocuments(settings, {folder.values.programFolder, folder.values.dataFolder});
  EXPECT_TRUE(report.fetched.empty());
  // Four files were wanted, but only the first is listed as failed: after one timeout the rest are
  // not tried, so the wait is about one second and not four.
  EXPECT_EQ(report.failed, std::vector<std::string>{"kolv_richtlinien.pdf"});
}

TEST_F(DocumentDownload, AnInstalledProgramsFolderTakesNoDocuments) {
  // The mere presence of this marker file turns the download off, although both documents are
  // missing.
  std::ofstream(program("kolv-installed")) << "installiert";
  online::downloadMissingDocuments(folder.values);
  EXPECT_TRUE(http.requests().isEmpty());
  EXPECT_FALSE(exists(program("kolv_richtlinien.pdf")));
}

TEST_F(DocumentDownload, WithoutSettingsOrServerNothingChangesAndNothingIsSaid) {
  // Snapshot of the whole data folder. It is compared after both calls, the first with a server
  // that never answers, the second with no settings file.
  const auto before = testsupport::folderBytes(folder.values.dataFolder);
  testsupport::SilentServer silent;
  setup.httpPort = silent.port();
  setup.timeoutSeconds = 1;
  testsupport::writeServerSettings(folder.values.programFolder, setup);
  online::downloadMissingDocuments(folder.values);

  std::filesystem::remove(folder.values.programFolder + "kolv-server.ini");
  online::downloadMissingDocuments(folder.values);

  EXPECT_EQ(testsupport::folderBytes(folder.values.dataFolder), before);
  EXPECT_FALSE(exists(program("kolv_richtlinien.pdf")));
  EXPECT_TRUE(prompter.texts().isEmpty());
  EXPECT_TRUE(testsupport::leftoverDownloads(folder.values.dataFolder).empty());
}

}  // namespace
