// kolvdbf on a table whose last change was interrupted: the refusal names the repair, and the
// repair it names works.
#include <gtest/gtest.h>

#include <QProcess>

#include "dbase/table.h"
#include "support/yearfixture.h"

namespace {

struct ToolRun {
  int code = -1;
  QString out, err;
};

// Keeps the two output streams apart, so the test can require the refusal on standard error.
// Arguments go to the program directly, without a shell.
ToolRun kolvdbf(const QStringList& args) {
  QProcess process;
  process.start(QStringLiteral(KOLVDBF), args);
  process.waitForFinished(60000);
  return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
          QString::fromUtf8(process.readAllStandardError())};
}

TEST(KolvdbfRepair, AnInterruptedChangeNamesTheRepair) {
  testsupport::DataFolder folder;
  const QString journal = QString::fromStdString(folder.file(folder.createYear("2023")));
  dbase::Table::setHeaderByte(journal.toStdString(), 14, 1);  // dBASE's "change in progress"
  // The three commands run on the same marked table. If one of them cleared the mark, the next
  // would no longer be refused.
  for (const char* command : {"check", "info", "dump"}) {
    SCOPED_TRACE(command);
    const ToolRun refused = kolvdbf({QString::fromLatin1(command), journal});
    EXPECT_EQ(refused.code, 1);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("wurde unterbrochen")));
    // The message must quote the full path of this journal, so that the command can be run as
    // printed.
    EXPECT_TRUE(refused.err.contains(QStringLiteral("Reparieren Sie ihn mit \"kolvdbf reindex %1\"").arg(journal)))
        << refused.err.toStdString();
  }
  // Runs the very repair the message named; the check after it shows that the mark no longer
  // blocks reading.
  EXPECT_EQ(kolvdbf({QStringLiteral("reindex"), journal}).code, 0);
  const ToolRun sound = kolvdbf({QStringLiteral("check"), journal});
  EXPECT_EQ(sound.code, 0) << sound.err.toStdString();
}

}  // namespace
