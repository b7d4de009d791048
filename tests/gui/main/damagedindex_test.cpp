// A year whose index would make a walk go astray: the program rebuilds the index on opening
// and shows the journal, instead of freezing in the grid.
#include <gtest/gtest.h>

#include <QTableView>

#include "dbase/table.h"
#include "gui/main/mainwindow.h"
#include "support/control.h"
#include "support/dbasefixture.h"
#include "support/guifixture.h"

namespace {

using testsupport::Gui;

TEST(DamagedIndex, OpeningTheYearRebuildsItAndShowsTheJournal) {
  Gui first;
  testsupport::createFirstYearThroughWindow(first);
  std::vector<data::JournalEntry> entries;
  for (int n = 1; n <= 120; ++n)
    entries.push_back(
        {n, dbase::Date{2024, 1 + n % 12, 1 + n % 28}, " E0101", " C0101", "Kollekte", 100 * n, 0, 2, 0});
  testsupport::writeEntries(first.main(), entries);
  first.stop();

  // The first key of the first leaf of the number tag goes from 1 to 9: walks used to loop.
  const std::string mdxPath = first.folder.file("kr202401.mdx");
  std::string mdx = dbase::test::readFile(mdxPath);
  mdx[dbase::test::firstLeaf(mdx, "NUMMER") + 8 + 4 + 2] = '\x90';
  dbase::test::writeFile(mdxPath, mdx);

  Gui second;
  second.folder.values = first.folder.values;
  second.windows = app::createWindows(first.folder.values.programFolder);
  app::MainWindow& m = *second.windows.main;
  m.show();
  Gui::settle();
  ASSERT_TRUE(m.views().journalOpen());
  EXPECT_EQ(testsupport::control<QTableView>(m, "journalGrid")->model()->rowCount(), 120);
  EXPECT_EQ(testsupport::control<QTableView>(m, "journalGrid")->model()->index(119, 0).data().toString(), QStringLiteral("120"));
  m.closeJournal();
  m.views().closeAll();
  EXPECT_TRUE(
      dbase::Table::open(first.folder.file("kr202401.dbf"), dbase::OpenMode::Exclusive)->check().empty());
}

}  // namespace
