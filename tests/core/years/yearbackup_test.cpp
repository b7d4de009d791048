// Backup of a year into a folder of the user's, its restore and the deletion of a year.
#include "core/years/yearbackup.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

#include "core/data/cp1252.h"
#include "core/data/journaltable.h"
#include "core/util/scriptedprompter.h"
#include "core/years/backupkeeper.h"
#include "core/years/error.h"
#include "dbase/paths.h"
#include "dbase/table.h"
#include "support/yearfixture.h"

namespace {

namespace fs = std::filesystem;
using testsupport::DataFolder;
using testsupport::fileBytes;
using testsupport::folderBytes;

// The number doubles as the day in March 2023, so it must lie between 1 and 31. A nonzero income
// makes the entry an income under E0101; with income 0 it becomes an expense under A0201. Amounts
// are in cents.
data::JournalEntry entry(int64_t number, const char* text, int64_t income, int64_t expense) {
  data::JournalEntry e;
  e.nummer = number;
  e.datum = dbase::Date{2023, 3, static_cast<int>(number)};
  e.cod = income ? " E0101" : " A0201";
  e.codd = " C0201";
  e.text = data::utf8ToCp1252(text);
  e.einnahme = income;
  e.ausgabe = expense;
  e.ea = income ? data::journal::kIncome : data::journal::kExpense;
  return e;
}

// Reads the live rows in table order, record numbers starting at 1. It opens without the index, so
// the same function serves the tables of the data folder and those of a backup, which have no
// index beside them.
std::vector<data::JournalEntry> entriesOf(const std::string& path) {
  std::vector<data::JournalEntry> result;
  auto table = dbase::Table::openWithoutIndex(path, dbase::OpenMode::ReadOnly);
  for (uint32_t r = 1; r <= table->recordCount(); ++r) {
    const dbase::Record record = table->read(r);
    if (!record.deleted()) result.push_back(data::readJournalEntry(record));
  }
  return result;
}

// Compares the fields that entry() fills, position by position; the same entries in another order
// count as different.
bool sameEntries(const std::vector<data::JournalEntry>& a, const std::vector<data::JournalEntry>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].nummer != b[i].nummer || a[i].datum != b[i].datum || a[i].cod != b[i].cod ||
        a[i].codd != b[i].codd || a[i].text != b[i].text || a[i].einnahme != b[i].einnahme ||
        a[i].ausgabe != b[i].ausgabe || a[i].ea != b[i].ea)
      return false;
  }
  return true;
}

// Opens the table together with its index, so a missing or unusable index shows up here. Upper
// case and sorting make the result independent of how and in which order the tags are stored.
std::vector<std::string> tagNames(const std::string& path) {
  std::vector<std::string> names;
  for (const dbase::TagInfo& tag : dbase::Table::open(path, dbase::OpenMode::ReadOnly)->tags())
    names.push_back(data::upperCp1252(tag.name));
  std::sort(names.begin(), names.end());
  return names;
}

// A data folder with the year 2023-01 holding two entries, and a folder for backups.
struct Fixture {
  Fixture() {
    folder.createYear("2023", "St. Jörgen", "Völs", "Ritten");
    // createYear leaves one row in the journal, so these two get the numbers 2 and 3 and the
    // journal then has three rows.
    testsupport::appendEntries(folder.file("kr202301.dbf"), {entry(2, "Kollekte Ostern", 45630, 0),
                                                             entry(3, "Kerzen für Lichtmess", 0, 2126)});
    backups = dir.path().toStdString();
  }
  // The names are handed on exactly as given, which lets a test pass them in another letter case
  // than the files have.
  void backup(const std::string& journal = "kr202301.dbf", const std::string& plan = "kw202301.dbf") {
    years::saveYearTo(folder.values.dataFolder, journal, plan, backups);
  }
  // The backup is named by its journal alone; the restore finds the plan beside it. What the user
  // would see is collected in prompter.
  years::RestoreResult restore(const std::string& name = "kr202301.dbf") {
    return years::restoreYear(folder.values.dataFolder, backups + "/" + name, prompter);
  }
  DataFolder folder;
  QTemporaryDir dir;
  std::string backups;
  util::ScriptedPrompter prompter;
};

TEST(YearBackup, JournalNamesAreKrSixDigitsDbf) {
  // The false cases each break one part of the rule: the template number 000000, five or seven
  // digits, letters among the digits, another prefix or ending, and text before or after an
  // otherwise good name.
  const std::pair<const char*, bool> cases[] = {
      {"kr202301.dbf", true},  {"KR202301.DBF", true},      {"Kr202301.Dbf", true},   {"kr000000.dbf", false},
      {"kr20230.dbf", false},  {"kr2023011.dbf", false},    {"kw202301.dbf", false},  {"kr2023ab.dbf", false},
      {"kr202301.mdx", false}, {"kr202301.dbf.bak", false}, {"xkr202301.dbf", false}, {"", false}};
  for (const auto& [name, expected] : cases) EXPECT_EQ(years::isYearJournalName(name), expected) << name;
}

// The data folder is refused however the chosen path spells it; nothing is written anywhere.
TEST(YearBackup, IntoTheDataFolderIsRefusedHoweverItIsSpelled) {
  Fixture f;
  const std::string data = f.folder.values.dataFolder;
  const std::string link = f.backups + "/datenordner";
  // The link lies inside the backup folder, so that folder contains a way into the data folder
  // without being the same folder.
  fs::create_directory_symlink(data, link);
  const std::map<std::string, std::string> before = folderBytes(data);
  // The data folder path ends in a slash, so the second spelling is the first without it. The
  // others go through a dot, through the parent folder and back, and through the link; comparing
  // the paths as text would miss them.
  for (const std::string& target : {data, data.substr(0, data.size() - 1), data + "./",
                                    f.folder.values.programFolder + "krw/../krw", link, link + "/"}) {
    try {
      years::saveYearTo(data, "kr202301.dbf", "kw202301.dbf", target);
      ADD_FAILURE() << "not refused: " << target;
    } catch (const years::Error& e) {
      EXPECT_EQ(e.code(), years::ErrorCode::SameFolder) << target;
      EXPECT_EQ(QString::fromUtf8(e.what()), years::sameFolderMessage());
    }
    EXPECT_TRUE(years::isSameFolder(target, data)) << target;
  }
  EXPECT_EQ(folderBytes(data), before);
  // The counterpart: a different folder must not be taken for the data folder, or no backup would
  // be possible at all.
  EXPECT_FALSE(years::isSameFolder(f.backups, data));
}

// An older backup of the year is replaced, whatever the letter case of its files.
TEST(YearBackup, ReplacesAnOlderBackupOfTheYear) {
  Fixture f;
  f.backup("kr202301.dbf", "kw202301.dbf");
  testsupport::appendEntries(f.folder.file("kr202301.dbf"), {entry(4, "Mesner", 0, 65000)});
  // The second call spells both names with a capital K. The folder must still end up with one
  // pair, not with two that differ in letter case.
  f.backup("Kr202301.dbf", "Kw202301.dbf");
  const std::map<std::string, std::string> files = folderBytes(f.backups);
  std::vector<std::string> names;
  for (const auto& [name, bytes] : files) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"kr202301.dbf", "kw202301.dbf"}));
  // One row from createYear, two from the fixture and the one added above: 4 shows that the newer
  // state replaced the older one.
  EXPECT_EQ(entriesOf(f.backups + "/kr202301.dbf").size(), 4u);
  EXPECT_TRUE(sameEntries(entriesOf(f.backups + "/kr202301.dbf"), entriesOf(f.folder.file("kr202301.dbf"))));
  // A backup carries no index: it opens without one.
  EXPECT_EQ(dbase::Table::headerByte(f.backups + "/kr202301.dbf", 28), 0);
  EXPECT_NO_THROW(dbase::Table::open(f.backups + "/kw202301.dbf", dbase::OpenMode::ReadOnly));
}

TEST(YearBackup, AYearWithoutItsPlanWritesNothing) {
  Fixture f;
  dbase::Table::remove(f.folder.file("kw202301.dbf"));
  // The journal alone could be copied, so the empty folder afterwards shows that the plan is
  // looked for before the journal is written.
  EXPECT_THROW(f.backup(), years::Error);
  EXPECT_TRUE(folderBytes(f.backups).empty());
}

// Restoring a backup whose name is free keeps its name and number and builds its indexes.
TEST(YearRestore, AFreeNameIsKept) {
  Fixture f;
  f.backup();
  // The rows have to be read before the tables are removed; they are what the restored journal is
  // compared with.
  const auto before = entriesOf(f.folder.file("kr202301.dbf"));
  // Both tables must go. If the plan stayed, it would still hold the number and the year would
  // come back as kr202302.
  dbase::Table::remove(f.folder.file("kr202301.dbf"));
  dbase::Table::remove(f.folder.file("kw202301.dbf"));
  const years::RestoreResult result = f.restore();
  EXPECT_EQ(result.outcome, years::RestoreResult::Outcome::Restored);
  EXPECT_EQ(result.journalName, "kr202301.dbf");
  // A single message: no notice about another name comes before it, since the name was free.
  EXPECT_EQ(f.prompter.texts(),
            QStringList{QStringLiteral("Die Rechnungsdatei wurde erfolgreich gespeichert")});
  EXPECT_TRUE(sameEntries(entriesOf(f.folder.file("kr202301.dbf")), before));
  EXPECT_EQ(tagNames(f.folder.file("kr202301.dbf")),
            (std::vector<std::string>{"COD", "CODD", "DATUM", "NUMMER"}));
  EXPECT_EQ(tagNames(f.folder.file("kw202301.dbf")), (std::vector<std::string>{"COD", "K"}));
}

// A backup named in capitals comes back under its own names, index files beside them.
TEST(YearRestore, TheBackupsLetterCaseIsKept) {
  Fixture f;
  f.backup();
  // The data folder has no year 2024, so the capitals are tested without a clash of names.
  fs::rename(f.backups + "/kr202301.dbf", f.backups + "/KR202401.DBF");
  fs::rename(f.backups + "/kw202301.dbf", f.backups + "/KW202401.DBF");
  const years::RestoreResult result = f.restore("KR202401.DBF");
  EXPECT_EQ(result.outcome, years::RestoreResult::Outcome::Restored);
  EXPECT_EQ(result.journalName, "KR202401.DBF");
  for (const char* name : {"KR202401.DBF", "KR202401.MDX", "KW202401.DBF", "KW202401.MDX"})
    EXPECT_TRUE(fs::exists(f.folder.file(name))) << name;
  // Checks for a second file in small letters, which works on a file system that tells letter case
  // apart.
  EXPECT_FALSE(fs::exists(f.folder.file("kr202401.dbf")));
  EXPECT_TRUE(dbase::Table::open(f.folder.file("KR202401.DBF"), dbase::OpenMode::ReadOnly)->check().empty());
}

// What a restore would refuse is not saved in the first place; the message says why, and the
// backup folder stays as it was.
TEST(YearBackup, RefusesWhatARestoreWouldRefuse) {
  struct Case {
    const char* what;
    // Damages the year in the data folder; it runs after a good backup has been made.
    std::function<void(Fixture&)> spoil;
    const char* message;
  };
  const Case cases[] = {
      {"deletion flag",
       [](Fixture& f) {
         // Opened for reading and writing, so the file keeps its contents and only the byte at the
         // chosen position changes.
         std::fstream file(f.folder.file("kr202301.dbf"), std::ios::in | std::ios::out | std::ios::binary);
         const auto table = dbase::Table::openWithoutIndex(f.folder.file("kr202301.dbf"), dbase::OpenMode::ReadOnly);
         // In a dBASE table the deletion flag is the first byte of a row and is either a blank or
         // a star. Row 1 begins right after the header, row 2 one record length later, hence "Satz
         // 2" in the message.
         file.seekp(table->headerLength() + table->recordLength());  // the flag of the second row
         file.put('x');
       },
       "Die Datei KR202301.DBF ist beschädigt: Satz 2 hat eine falsche Löschmarke."},
      {"plan under the journal's name",
       [](Fixture& f) { fs::copy_file(f.folder.file("kw202301.dbf"), f.folder.file("kr202301.dbf"), fs::copy_options::overwrite_existing); },
       "Die Datei KR202301.DBF ist keine Rechnungsdatei: das Feld NUMMER fehlt."},
      {"amount",
       [](Fixture& f) {
         // setRaw puts the letters into the amount field past the number formatting. The update
         // goes through the table, so the file stays well formed and only the value cannot be
         // read.
         auto table = dbase::Table::open(f.folder.file("kr202301.dbf"), dbase::OpenMode::Exclusive);
         dbase::Record record = table->read(2);
         record.setRaw(record.requireField(data::journal::kAusgabe), "abc");
         table->update(2, record);
       },
       "Die Buchung Nr. 2 hat im Feld AUSGABE keinen lesbaren Betrag (\"abc\")."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fixture f;
    // This first backup is needed so that the refused one has files it could have overwritten.
    f.backup();
    const auto before = folderBytes(f.backups);
    c.spoil(f);
    try {
      f.backup();
      ADD_FAILURE() << "saved";
    } catch (const years::Error& e) {
      EXPECT_EQ(e.code(), years::ErrorCode::NotAYear);
      // Only the beginning and the end are compared; the text between them is free to change.
      EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(QString::fromUtf8(c.message))) << e.what();
      EXPECT_TRUE(QString::fromUtf8(e.what()).endsWith(QStringLiteral("Das Jahr wurde nicht gesichert.")));
    }
    EXPECT_EQ(folderBytes(f.backups), before);
  }
}

// kr202301 and kr202302 in the folder: the backup of kr202301 comes back as kr202303, and no
// table of the other two years changes.
TEST(YearRestore, ATakenNameGetsTheNextNumberOfTheYear) {
  Fixture f;
  f.backup();
  // Another createYear in the same year takes the next number, 02. With 01 and 02 both in use the
  // backup of 01 has to come back as 03.
  f.folder.createYear("2023", "Maria Hilf", "Bozen", "Bozen-Stadt");
  // Taken after the second year was created, so the four files of the restored year are the only
  // difference allowed.
  const std::map<std::string, std::string> before = folderBytes(f.folder.values.dataFolder);
  const years::RestoreResult result = f.restore();
  EXPECT_EQ(result.outcome, years::RestoreResult::Outcome::Restored);
  EXPECT_EQ(result.journalName, "kr202303.dbf");
  EXPECT_EQ(
      f.prompter.texts(),
      (QStringList{QStringLiteral("Die Datei existiert schon! Sie wird nun gespeichert als: KR202303.DBF"),
                   QStringLiteral("Die Rechnungsdatei wurde erfolgreich gespeichert")}));
  // Not const, because operator[] is used below: a file that has disappeared gives an empty string
  // there and fails the comparison instead of ending the test.
  std::map<std::string, std::string> after = folderBytes(f.folder.values.dataFolder);
  for (const auto& [name, bytes] : before) EXPECT_EQ(after[name], bytes) << name;
  for (const char* name : {"kr202303.dbf", "kr202303.mdx", "kw202303.dbf", "kw202303.mdx"})
    EXPECT_TRUE(after.count(name)) << name;
  EXPECT_EQ(after.size(), before.size() + 4);
}

// A plan left without its journal still holds its name: the restore never writes over it.
TEST(YearRestore, NeverReplacesAPlanInTheDataFolder) {
  Fixture f;
  f.backup();
  dbase::Table::remove(f.folder.file("kr202301.dbf"));
  const std::string plan = fileBytes(f.folder.file("kw202301.dbf"));
  // The journal name kr202301 is free, but its plan name is not. A pair shares one number, so both
  // move on to 02.
  const years::RestoreResult result = f.restore();
  EXPECT_EQ(result.journalName, "kr202302.dbf");
  EXPECT_EQ(fileBytes(f.folder.file("kw202301.dbf")), plan);
  EXPECT_TRUE(dbase::fileExists(f.folder.file("kw202302.dbf")));
}

// What a restore refuses, it refuses before writing anything.
TEST(YearRestore, RefusalsWriteNothing) {
  struct Case {
    const char* what;
    std::function<std::string(Fixture&)> prepare;  // returns the file chosen
    const char* message;
  };
  const Case cases[] = {
      {"name",
       [](Fixture& f) {
         // The contents stay good; only the name no longer has the form kr, six digits, .dbf.
         fs::rename(f.backups + "/kr202301.dbf", f.backups + "/jahr2023.dbf");
         return std::string("jahr2023.dbf");
       },
       "ist keine gesicherte Rechnungsdatei"},
      {"template",
       [](Fixture& f) {
         // A real journal table, but 000000 is the number of the template and not of a year.
         fs::copy_file(f.folder.file("kr000000.dbf"), f.backups + "/kr000000.dbf");
         return std::string("kr000000.dbf");
       },
       "ist keine gesicherte Rechnungsdatei"},
      {"plan missing",
       [](Fixture& f) {
         fs::remove(f.backups + "/kw202301.dbf");
         return std::string("kr202301.dbf");
       },
       "fehlt ihr Kontenplan KW202301.DBF"},
      {"no journal",
       [](Fixture& f) {
         fs::remove(f.backups + "/kr202301.dbf");
         // A readable dBASE table without the fields of a journal, so it gets past opening and
         // fails at the check of the fields.
         dbase::Table::create(f.backups + "/kr202301.dbf",
                              {dbase::FieldDef{"NAME", dbase::FieldType::Character, 10}});
         return std::string("kr202301.dbf");
       },
       "das Feld NUMMER fehlt"},
      {"unreadable",
       [](Fixture& f) {
         // Not a dBASE file at all. Only the closing sentence of the message is expected, not the
         // reason given by the reading code.
         std::ofstream(f.backups + "/kr202301.dbf", std::ios::binary | std::ios::trunc) << "kein dBASE";
         return std::string("kr202301.dbf");
       },
       "Es wurde nichts zurückgeholt."},
      {"deletion flag",
       [](Fixture& f) {
         std::fstream file(f.backups + "/kr202301.dbf", std::ios::in | std::ios::out | std::ios::binary);
         const auto table = dbase::Table::openWithoutIndex(f.backups + "/kr202301.dbf", dbase::OpenMode::ReadOnly);
         // No record length is added here, so the flag hit is that of the first row, hence "Satz
         // 1".
         file.seekp(table->headerLength());
         file.put('x');
         return std::string("kr202301.dbf");
       },
       "kann nicht zurückgeholt werden: Die Datei KR202301.DBF ist beschädigt: Satz 1 hat eine falsche Löschmarke. "
       "Es wurde nichts zurückgeholt."},
  };
  for (const Case& c : cases) {
    Fixture f;
    f.backup();
    const std::string chosen = c.prepare(f);
    // Taken after prepare, so that only what the restore itself does to the data folder can make a
    // difference.
    const std::map<std::string, std::string> before = folderBytes(f.folder.values.dataFolder);
    const years::RestoreResult result = f.restore(chosen);
    EXPECT_EQ(result.outcome, years::RestoreResult::Outcome::Refused) << c.what;
    // Has to be an ASSERT: the next check takes element 0 and would read past the end of an empty
    // list.
    ASSERT_EQ(f.prompter.shown().size(), 1u) << c.what;
    EXPECT_TRUE(f.prompter.shown()[0].text.contains(QString::fromUtf8(c.message)))
        << c.what << ": " << f.prompter.shown()[0].text.toStdString();
    EXPECT_EQ(folderBytes(f.folder.values.dataFolder), before) << c.what;
  }
}

// A backup is only read: its header says it has an index (byte 28) that is not there, and its
// files lie in a folder without write permission; both come back, and not one byte changes.
TEST(YearRestore, TheBackupIsOnlyRead) {
  Fixture f;
  f.backup();
  dbase::Table::setHeaderByte(f.backups + "/kr202301.dbf", 28, 1);
  dbase::Table::setHeaderByte(f.backups + "/kw202301.dbf", 28, 1);
  for (const char* name : {"kr202301.dbf", "kw202301.dbf"})
    fs::permissions(f.backups + "/" + name,
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  // The folder can still be listed and its files opened, but no file can be created in it, so an
  // index built beside the backup would fail. A root user is not held back by these permissions.
  fs::permissions(f.backups, fs::perms::owner_read | fs::perms::owner_exec);
  const std::map<std::string, std::string> saved = folderBytes(f.backups);
  const years::RestoreResult result = f.restore();
  // Write permission must come back before the test ends, or the temporary folder could not be
  // removed.
  fs::permissions(f.backups, fs::perms::owner_all);
  EXPECT_EQ(result.outcome, years::RestoreResult::Outcome::Restored);
  EXPECT_EQ(folderBytes(f.backups), saved);
  // kr202301 is still in the data folder, so the backup came back under another name; that copy is
  // compared with the untouched original.
  EXPECT_TRUE(
      sameEntries(entriesOf(f.folder.file(result.journalName)), entriesOf(f.folder.file("kr202301.dbf"))));
}

// A restore that fails after the journal was written (the plan takes no tag K) removes it again.
TEST(YearRestore, AFailureHalfWayRemovesWhatWasWritten) {
  Fixture f;
  f.backup();
  fs::remove(f.backups + "/kw202301.dbf");
  // This plan is a readable table, so the restore gets past its checks and starts writing before
  // the tag fails. That is why the outcome is Failed and not Refused as for the cases above.
  dbase::Table::create(f.backups + "/kw202301.dbf",
                       {dbase::FieldDef{"COD", dbase::FieldType::Character, 6},
                        dbase::FieldDef{"TEXT", dbase::FieldType::Character, 60},
                        dbase::FieldDef{"TEXTH", dbase::FieldType::Character, 60},
                        dbase::FieldDef{"TEXTA", dbase::FieldType::Character, 60}});
  const std::map<std::string, std::string> before = folderBytes(f.folder.values.dataFolder);
  const years::RestoreResult result = f.restore();
  EXPECT_EQ(result.outcome, years::RestoreResult::Outcome::Failed);
  EXPECT_TRUE(f.prompter.texts().last().contains(QStringLiteral("wieder entfernt")));
  // Equal bytes for the whole folder: neither the journal, nor the plan, nor an index file may be
  // left behind.
  EXPECT_EQ(folderBytes(f.folder.values.dataFolder), before);
}

// Deleting a year removes both tables with their indexes; a copy stays with the automatic backups.
TEST(YearDelete, RemovesThePairAndKeepsACopy) {
  Fixture f;
  const std::map<std::string, std::string> before = folderBytes(f.folder.values.dataFolder);
  // The return value is the folder of the copy, which must hold the four files byte for byte,
  // indexes included.
  const std::string kept = years::deleteYear(f.folder.values.dataFolder, "kr202301.dbf");
  for (const char* name : {"kr202301.dbf", "kr202301.mdx", "kw202301.dbf", "kw202301.mdx"}) {
    EXPECT_FALSE(fs::exists(f.folder.file(name))) << name;
    EXPECT_EQ(fileBytes(kept + "/" + name), before.at(name)) << name;
  }
  // Kept apart from the rotated backups, so that no later backup pushes it out.
  EXPECT_EQ(fs::path(kept).parent_path(), fs::path(years::deletedBackupRoot(f.folder.values.dataFolder)));
}

// A journal that another opening holds is not deleted, and neither is its plan.
TEST(YearDelete, AHeldJournalDeletesNothing) {
  Fixture f;
  // The table stays open until the end of the test, so the deletion runs while it is held, even
  // though only in shared mode.
  const auto held = dbase::Table::open(f.folder.file("kr202301.dbf"), dbase::OpenMode::Shared);
  const std::map<std::string, std::string> before = folderBytes(f.folder.values.dataFolder);
  EXPECT_THROW(years::deleteYear(f.folder.values.dataFolder, "kr202301.dbf"), years::Error);
  // Comparing the whole folder also covers the plan, which nobody holds and which would be left
  // without a partner if the journal were not checked first.
  EXPECT_EQ(folderBytes(f.folder.values.dataFolder), before);
}

}  // namespace
