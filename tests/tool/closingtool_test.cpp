// kolvtool balance, close and carry, run as the office runs them: the real program on files.
#include <gtest/gtest.h>

#include "dbase/paths.h"
#include "support/printfixture.h"
#include "support/statementfixture.h"
#include "support/toolrunner.h"
#include "support/yearfixture.h"

namespace {

using testsupport::kolvtool;
using testsupport::ToolRun;

// Each test gets its own fixture object and with it a fresh data folder, so years written by one
// test are not seen by the next.
class ClosingTool : public ::testing::Test {
 protected:
  QString file(const std::string& name) const { return QString::fromStdString(folder.file(name)); }
  testsupport::DataFolder folder;
};

// Follows one balance through the three commands: 1500,00 income less 400,00 expense on C0201
// leaves 1.100,00, which the balance shows, the close carries into 2024 and the update must
// reproduce.
TEST_F(ClosingTool, BalanceCloseAndUpdateOnFiles) {
  stmttest::writeYear(folder, "202301",
                      {printtest::entry(1, "02.03.2023", " E0101", " C0201", "Kollekte", 150000, 0),
                       printtest::entry(2, "03.03.2023", " A0101", " C0201", "Kerzen", 0, 40000)});
  const ToolRun balance = kolvtool({QStringLiteral("balance"), file("kr202301.dbf")});
  ASSERT_EQ(balance.code, 0) << balance.err.toStdString();
  EXPECT_TRUE(balance.out.contains(QString::fromUtf8("SUMME VERFÜGBARE LIQUIDITÄT\t0,00\t1.100,00\n")))
      << balance.out.toStdString();

  // On success the close prints just the name of the new journal. The new year must then hold a
  // single row, with C0201 in both code fields and 1100.00 as income.
  const ToolRun close = kolvtool({QStringLiteral("close"), file("kr202301.dbf")});
  ASSERT_EQ(close.code, 0) << close.err.toStdString();
  EXPECT_EQ(close.out, QStringLiteral("kr202401.dbf\n"));
  EXPECT_EQ(stmttest::dbfreadJournal(folder.file("kr202401.dbf")),
            "1|20240101| C0201| C0201|Übertrag:2023/01 - Raiffeisenkasse|1100.00|0.00|2|2\n");

  // The update recomputes: still one opening entry.
  const ToolRun update =
      kolvtool({QStringLiteral("carry"), QStringLiteral("--update"), file("kr202401.dbf")});
  ASSERT_EQ(update.code, 0) << update.err.toStdString();
  EXPECT_EQ(stmttest::dbfreadJournal(folder.file("kr202401.dbf")),
            "1|20240101| C0201| C0201|Übertrag:2023/01 - Raiffeisenkasse|1100.00|0.00|2|2\n");
}

// These calls fail for different reasons: arguments missing, a plan file in place of a journal, a
// journal name without a file, a path that is no journal name, an unknown command. All end with 2
// and say why on standard error.
TEST_F(ClosingTool, BadCallsExitTwoWithAGermanMessage) {
  stmttest::writeYear(folder, "202301", {printtest::entry(1, "02.03.2023", " E0101", " C0201", "a", 100, 0)});
  struct Case {
    QStringList args;
    const char* message;
  };
  const std::vector<Case> cases = {
      {{QStringLiteral("balance")}, "Aufruf"},
      {{QStringLiteral("balance"), file("kw202301.dbf")}, "keine Journaldatei"},
      {{QStringLiteral("close"), file("kr209901.dbf")}, "gibt es nicht"},
      {{QStringLiteral("carry"), QStringLiteral("--source"), file("kr202301.dbf")}, "Aufruf"},
      {{QStringLiteral("carry"), QStringLiteral("--update"), QStringLiteral("../etc/passwd")},
       "keine Journaldatei"},
      {{QStringLiteral("bilanz")}, "unbekannter Befehl"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.join(u' ').toStdString());
    const ToolRun run = kolvtool(c.args);
    EXPECT_EQ(run.code, 2);
    EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.message))) << run.err.toStdString();
  }
  // A year without opening entries cannot be updated: said, and nothing changes.
  const std::string before = stmttest::fileBytes(folder.file("kr202301.dbf"));
  // The call is well formed and the file exists, so the code is 1 and not 2. The message must
  // point to --source, the other way to call carry.
  const ToolRun update =
      kolvtool({QStringLiteral("carry"), QStringLiteral("--update"), file("kr202301.dbf")});
  EXPECT_EQ(update.code, 1);
  EXPECT_TRUE(update.err.contains(QStringLiteral("--source")));
  EXPECT_EQ(stmttest::fileBytes(folder.file("kr202301.dbf")), before);
}

}  // namespace
