/*
 * Checks where the program keeps its data and how that folder is first filled. The fixture builds
 * a program folder in a temporary directory and points XDG_DATA_HOME at a sibling path, so that
 * the per-user folder lies in there too. Tests then alter the program folder, by a marker file, by
 * permissions or by templates, and look at the path or the files that result.
 */
#include "core/util/datafolder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Returns void because ASSERT_TRUE needs that; a failed open ends only this helper, not the
// calling test.
void touch(const QString& path, const QByteArray& bytes = "x") {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

class DataFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    program = dir.path() + QStringLiteral("/program/");
    xdg = dir.path() + QStringLiteral("/xdg");
    QDir().mkpath(program + QStringLiteral("krw"));
    // Must be read before the next line overwrites it; TearDown puts it back, since the
    // environment outlives the test.
    savedXdg = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", xdg.toUtf8());
  }
  void TearDown() override {
    // An empty saved value is treated like an unset variable.
    if (savedXdg.isEmpty())
      qunsetenv("XDG_DATA_HOME");
    else
      qputenv("XDG_DATA_HOME", savedXdg);
  }
  std::string programFolder() const { return program.toStdString(); }

  QTemporaryDir dir;
  QString program;
  QString xdg;
  QByteArray savedXdg;
};

TEST_F(DataFolder, PortableCopyKeepsItsDataBesideIt) {
  EXPECT_FALSE(util::isInstalledProgram(programFolder()));
  EXPECT_EQ(util::dataFolderFor(programFolder()), programFolder() + "krw/");
}

TEST_F(DataFolder, InstalledProgramUsesTheUsersFolder) {
  touch(program + QString::fromLatin1(util::kInstalledMarker));
  EXPECT_TRUE(util::isInstalledProgram(programFolder()));
  EXPECT_EQ(util::dataFolderFor(programFolder()), xdg.toStdString() + "/kolv/krw/");
}

TEST_F(DataFolder, ReadOnlyProgramFolderUsesTheUsersFolder) {
  if (geteuid() == 0) GTEST_SKIP() << "root may write any folder";
  QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner);
  EXPECT_EQ(util::dataFolderFor(programFolder()), xdg.toStdString() + "/kolv/krw/");
  // Without write permission the temporary directory could not remove the krw folder inside.
  QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// The first start copies the templates; a later start keeps what the folder holds.
TEST_F(DataFolder, FirstStartCopiesTheTemplatesAndKeepsExistingFiles) {
  for (const char* name : {"kr000000.dbf", "kr000000.mdx", "kw000000.dbf", "kw000000.mdx"})
    touch(program + QStringLiteral("krw/") + QString::fromLatin1(name), QByteArray("template ") + name);
  const std::string data = xdg.toStdString() + "/kolv/krw/";
  QDir().mkpath(QString::fromStdString(data));
  // One of the four files exists beforehand, so the copy must skip it yet still bring the other
  // three.
  touch(QString::fromStdString(data) + QStringLiteral("kw000000.dbf"), "changed by the user");
  ASSERT_TRUE(util::prepareDataFolder(programFolder(), data));
  const auto read = [&](const char* name) {
    QFile file(QString::fromStdString(data) + QString::fromLatin1(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
  };
  EXPECT_EQ(read("kr000000.dbf"), QByteArray("template kr000000.dbf"));
  EXPECT_EQ(read("kw000000.mdx"), QByteArray("template kw000000.mdx"));
  EXPECT_EQ(read("kw000000.dbf"), QByteArray("changed by the user"));
  EXPECT_TRUE(QDir(QString::fromStdString(data)).entryList({QStringLiteral("*.part")}).isEmpty());
  // The portable case: templates already in place, nothing to copy.
  EXPECT_TRUE(util::prepareDataFolder(programFolder(), programFolder() + "krw/"));
}

}  // namespace
