// The office's folder: which files make an upload (names in any case), and "info.txt" read back.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "core/data/cp1252.h"
#include "core/office/uploadfolder.h"
#include "core/online/uploadjob.h"

namespace {

// The file stays empty, so a test that uses it can only check decisions made from names. A failed
// ASSERT_TRUE leaves this helper but not the calling test, which goes on without the file.
void touch(const QTemporaryDir& dir, const char* name) {
  QFile f(dir.filePath(QString::fromUtf8(name)));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

// Keeps what follows the last slash, so the random name of the temporary folder stays out of the
// comparison. The "-" keeps a missing file visible as a column of its own.
QString nameOf(const std::string& path) {
  return path.empty() ? QStringLiteral("-") : QString::fromStdString(path).section(u'/', -1);
}

// "code digits journal plan info" per upload.
QStringList described(const std::vector<office::UploadFiles>& uploads) {
  QStringList out;
  // One arg call with all five values fills the placeholders in a single pass, so a "%1" inside a
  // file name would not be replaced a second time.
  for (const office::UploadFiles& u : uploads)
    out << QStringLiteral("%1 %2 %3 %4 %5")
               .arg(QString::fromStdString(u.code),
                    u.digits.empty() ? QStringLiteral("-") : QString::fromStdString(u.digits),
                    nameOf(u.journalPath), nameOf(u.planPath), nameOf(u.infoPath));
  return out;
}

TEST(UploadFolder, FilesOfOneCodeMakeOneUploadWhateverTheirCase) {
  QTemporaryDir dir;
  // The last five names must leave no trace: a wrong extension, no code, a code of four digits, a
  // foreign name, and four digits where the tables carry six. Two of them start with 48213 and
  // must not add a second row for that code.
  for (const char* name : {"48213Kr202301.dbf", "48213Kw202301.dbf", "48213info.txt",  // as sent
                           "51234KR202401.DBF", "51234KW202401.DBF", "51234INFO.TXT",  // upper case
                           "60001kr202301.dbf", "60001info.txt",                       // no plan
                           "60002Kw202301.dbf",                                        // plan only
                           "60003info.txt",                                            // info only
                           "70000Kr202201.dbf", "70000Kw202201.dbf", "70000Kr202301.dbf", "70000Kw202301.dbf",
                           "70000info.txt",  // two years, one code
                           "48213Kr202301.mdx", "kr202301.dbf",      "1234Kr202301.dbf",  "notes.txt",
                           "48213Kr2023.dbf"})
    touch(dir, name);
  // The list comparison also fixes the order, by code and then by digits. An info file names no
  // year, so 70000info.txt turns up in both uploads of its code, and 60003 has no digits at all.
  EXPECT_EQ(described(office::findUploads(dir.path())),
            (QStringList{
                "48213 202301 48213Kr202301.dbf 48213Kw202301.dbf 48213info.txt",
                "51234 202401 51234KR202401.DBF 51234KW202401.DBF 51234INFO.TXT",
                "60001 202301 60001kr202301.dbf - 60001info.txt",
                "60002 202301 - 60002Kw202301.dbf -",
                "60003 - - - 60003info.txt",
                "70000 202201 70000Kr202201.dbf 70000Kw202201.dbf 70000info.txt",
                "70000 202301 70000Kr202301.dbf 70000Kw202301.dbf 70000info.txt",
            }));
}

TEST(UploadFolder, YearComesFromTheDigitsOfTheTables) {
  office::UploadFiles u;
  EXPECT_EQ(u.year(), 0);
  // The first four digits are the year, the last two do not count: "202301" gives 2023. Without
  // digits the year is 0.
  u.digits = "202301";
  EXPECT_EQ(u.year(), 2023);
}

TEST(UploadFolder, InfoTextReadsWhatTheUploadWrites) {
  data::PlanRecord header;
  header.cod = "  PFAR";
  header.text = data::utf8ToCp1252("St. Cäcilia");
  header.texth = data::utf8ToCp1252("Eppan");
  header.texta = data::utf8ToCp1252("Überetsch");
  // The header fields go in as cp1252 bytes, the address and remarks as QString; the year is taken
  // from the file name.
  const std::string bytes = online::infoText("Kr202301.dbf", header, QStringLiteral("büro@pfarre.example"),
                                             {QStringLiteral("erste Zeile"), QStringLiteral("zweite")});
  const office::UploadInfo info = office::parseInfoText(bytes);
  EXPECT_EQ(info.year, QStringLiteral("2023"));
  EXPECT_EQ(info.parish, QStringLiteral("St. Cäcilia"));
  EXPECT_EQ(info.place, QStringLiteral("Eppan"));
  EXPECT_EQ(info.deanery, QStringLiteral("Überetsch"));
  EXPECT_EQ(info.email, QStringLiteral("büro@pfarre.example"));
  // The remark lines are written one after another on a single line, so reading back yields one
  // text joined by a blank.
  EXPECT_EQ(info.remarks, QStringLiteral("erste Zeile zweite"));
}

TEST(UploadFolder, InfoTextWithMissingOrForeignLinesKeepsWhatItHas) {
  // The key "email" is lower case here although the upload writes "Email", and the last line ends
  // without a line break. The unknown key is skipped without disturbing its neighbours.
  const office::UploadInfo info = office::parseInfoText("Ort: Lana|\nUnbekannt: x|\nemail: a@b|");
  EXPECT_EQ(info.place, QStringLiteral("Lana"));
  EXPECT_EQ(info.email, QStringLiteral("a@b"));
  EXPECT_TRUE(info.year.isEmpty());
  EXPECT_TRUE(info.parish.isEmpty());
  EXPECT_TRUE(office::parseInfoText("").deanery.isEmpty());
}

}  // namespace
