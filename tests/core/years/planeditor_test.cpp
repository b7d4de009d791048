// The account plan editor on a year's plan, without the window.
#include "core/years/planeditor.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/data/cp1252.h"
#include "core/data/plantable.h"
#include "core/data/standardplan.h"
#include "core/util/dialoglanguage.h"
#include "core/util/scriptedprompter.h"
#include "core/years/backupkeeper.h"
#include "dbase/query.h"
#include "dbase/table.h"
#include "support/yearfixture.h"

namespace {

namespace fs = std::filesystem;
using data::PlanRecord;
using testsupport::DataFolder;
using Shown = years::PlanEditor::Shown;
using InputEnd = years::PlanEditor::InputEnd;

// Reads the plan from the file through a table of its own, so a check sees what the editor wrote
// and not what it holds in memory. A record the editor has removed does not appear here; the tests
// that count records rely on that.
std::vector<PlanRecord> planRows(const std::string& path) {
  std::vector<PlanRecord> rows;
  auto table = dbase::Table::open(path, dbase::OpenMode::ReadOnly);
  for (const dbase::Record& r : dbase::selectWhere(*table)) rows.push_back(data::readPlanRecord(r));
  return rows;
}

// Gives the first record with exactly this code, its leading blank or letter included, or nothing.
// The tests dereference the result straight away only for codes the plan must hold, and use the
// bare optional to check that a record is gone.
std::optional<PlanRecord> planRecord(const std::string& path, const std::string& cod) {
  for (const PlanRecord& r : planRows(path))
    if (r.cod == cod) return r;
  return std::nullopt;
}

// Records whose code starts with prefix lose their lock.
void unlock(const std::string& path, const std::string& prefix) {
  // Opened for exclusive use, so the tests call this before the editor opens the same plan.
  auto table = dbase::Table::open(path, dbase::OpenMode::Exclusive);
  // Record numbers start at 1, so the count itself is the last valid number.
  for (uint32_t r = 1; r <= table->recordCount(); ++r) {
    dbase::Record record = table->read(r);
    // Searching backwards from position 0 can match only at the start of the code. "HA05"
    // therefore finds HA0500 but not " A0501", which starts with a blank, and the sub groups stay
    // as they were.
    if (record.text("COD").rfind(prefix, 0) == 0) {
      record.setText("CLOSE", "");
      table->update(r, record);
    }
  }
}

// Codes of the view now shown, in the editor's order. Sub group codes keep their leading blank, as
// in " A0501".
std::vector<std::string> codes(years::PlanEditor& editor) {
  std::vector<std::string> result;
  for (const auto& row : editor.rows()) result.push_back(row.record.cod);
  return result;
}

// The editor selects by record number, so the code is looked up among the rows shown; the right
// kind and view must be set first. The function returns void because ASSERT_TRUE and FAIL leave by
// a plain return. They end only this helper, and the calling test runs on with the failure
// recorded.
void selectCode(years::PlanEditor& editor, const std::string& cod) {
  for (const auto& row : editor.rows()) {
    if (row.record.cod == cod) {
      ASSERT_TRUE(editor.select(row.recno));
      return;
    }
  }
  FAIL() << "no record " << cod;
}

// A full year 2024 with an editor whose keeper only counts its calls and copies nothing. The plan
// is not opened here, so a test can first change the file, for example with unlock.
struct Fixture {
  Fixture() : editor([this] { ++backups; }) {
    util::setDialogLanguage(1);  // the question's buttons read "&Ja" and "&Nein"
    folder.createYear("2024");
    plan = folder.file("kw202401.dbf");
  }
  DataFolder folder;
  std::string plan;
  int backups = 0;
  years::PlanEditor editor;
  util::ScriptedPrompter prompter;
};

// A plan of a few records, unlocked, open in an editor.
struct SmallPlan {
  // The members are built in the order they are declared, so folder is ready when plan asks it for
  // a path. The editor gets no keeper, and the table must be written before the editor opens it.
  explicit SmallPlan(const std::vector<PlanRecord>& records) : plan(folder.file("kw209901.dbf")) {
    data::createPlanTable(plan, records);
    editor.open(plan);
  }
  DataFolder folder;
  std::string plan;
  years::PlanEditor editor;
  util::ScriptedPrompter prompter;
};

// Opening needs no choice of kind: the editor starts with the expenses. The number column drops
// the letter H and the closing zeros of a main group, HA0100 giving A01, while a sub group shows
// its whole code without the blank, A0503.
TEST(PlanEditor, OpensOnTheExpensesMainGroups) {
  Fixture f;
  f.editor.open(f.plan);
  EXPECT_EQ(f.editor.kind(), 'A');
  EXPECT_EQ(f.editor.shown(), Shown::MainGroups);
  const auto rows = f.editor.rows();
  // Must be an ASSERT, since the next lines index into the rows and would read past the end of a
  // shorter list.
  ASSERT_EQ(rows.size(), 15u);
  EXPECT_EQ(rows[0].num, "A01");
  EXPECT_EQ(rows[4].record.cod, "HA0500");
  EXPECT_EQ(f.editor.textColumnTitle(), "Ausgaben");
  selectCode(f.editor, "HA0500");
  // The sub groups belong to the selected main group: HA0500 leads to the codes with A05. The text
  // column then takes that group's text as its title.
  ASSERT_TRUE(f.editor.showSubGroups());
  EXPECT_EQ(codes(f.editor), (std::vector<std::string>{" A0501", " A0502", " A0503"}));
  EXPECT_EQ(f.editor.rows()[2].num, "A0503");
  EXPECT_EQ(f.editor.textColumnTitle(), "Finanzspesen");
  // Choosing a kind also leaves the sub group view, so the editor is back on main groups.
  f.editor.chooseKind('C');
  EXPECT_EQ(f.editor.shown(), Shown::MainGroups);
  EXPECT_EQ(f.editor.rows().front().record.cod, "HC0100");
}

// A main group's new text becomes the main group text and the kind text of all its sub groups.
TEST(PlanEditor, AMainGroupTextGoesIntoItsSubGroups) {
  Fixture f;
  unlock(f.plan, "HA05");
  // Taken before the editor opens the plan and compared at the end: a sub group of HA04 must not
  // be touched when HA05 gets a new text.
  const PlanRecord other = *planRecord(f.plan, " A0401");
  f.editor.open(f.plan);
  selectCode(f.editor, "HA0500");
  const uint32_t recno = f.editor.current();
  // The input starts with the present text; the new one is written by finishInput.
  ASSERT_TRUE(f.editor.startChange(f.prompter));
  EXPECT_EQ(f.editor.inputText(), "Finanzspesen");
  EXPECT_EQ(f.editor.finishInput("Bank- und Zinsspesen"), InputEnd::Closed);
  EXPECT_FALSE(f.editor.inputOpen());
  EXPECT_EQ(f.editor.shown(), Shown::MainGroups);
  // The same record number shows that the record was changed in place and not appended again.
  EXPECT_EQ(f.editor.current(), recno);
  const PlanRecord main = *planRecord(f.plan, "HA0500");
  EXPECT_EQ(main.text, "Bank- und Zinsspesen");
  // A main group holds its text twice, in text and texth. Its sub groups repeat it in texth, while
  // texta, the text of the kind, stays "Ausgaben" everywhere.
  EXPECT_EQ(main.texth, "Bank- und Zinsspesen");
  EXPECT_EQ(main.texta, "Ausgaben");
  for (const char* cod : {" A0501", " A0502", " A0503"}) {
    const PlanRecord sub = *planRecord(f.plan, cod);
    EXPECT_EQ(sub.texth, "Bank- und Zinsspesen") << cod;
    EXPECT_EQ(sub.texta, "Ausgaben") << cod;
  }
  // Only the group text is passed down; the sub group's own name stays.
  EXPECT_EQ(planRecord(f.plan, " A0501")->text, "Bankspesen");
  EXPECT_EQ(*planRecord(f.plan, " A0401"), other);
}

// HE0900 is the last income main group: the new one is HE1000, and once named its first sub
// group E1001 waits for its own name in the sub group view.
TEST(PlanEditor, AddingAMainGroupNamesItsFirstSubGroup) {
  Fixture f;
  f.editor.open(f.plan);
  f.editor.chooseKind('E');
  // The record is already in the plan with a placeholder text before it has a name, so rows()
  // shows it as the last one.
  ASSERT_TRUE(f.editor.add(f.prompter));
  EXPECT_TRUE(f.editor.newMainGroupPending());
  EXPECT_EQ(f.editor.inputText(), "Geben Sie hier die Hauptgruppe ein");
  EXPECT_EQ(f.editor.rows().back().record.cod, "HE1000");
  // Naming the main group does not end the input. The editor adds the first sub group, changes to
  // its view and opens the next input, so a caller must go on until it gets Closed.
  EXPECT_EQ(f.editor.finishInput("Pfarrfeste"), InputEnd::NameFirstSubGroup);
  EXPECT_EQ(f.editor.shown(), Shown::SubGroups);
  EXPECT_FALSE(f.editor.newMainGroupPending());
  ASSERT_TRUE(f.editor.inputOpen());
  EXPECT_EQ(codes(f.editor), std::vector<std::string>{" E1001"});
  EXPECT_EQ(f.editor.inputText(), "Geben Sie hier die Untergruppe ein");
  EXPECT_EQ(f.editor.textColumnTitle(), "Pfarrfeste");
  EXPECT_EQ(f.editor.finishInput("Sommerfest"), InputEnd::Closed);
  // The name fills text and texth, and the kind E gives texta. The sub group below takes its texth
  // from the main group's new name.
  EXPECT_EQ(*planRecord(f.plan, "HE1000"),
            (PlanRecord{"HE1000", "Pfarrfeste", "Pfarrfeste", "Einnahmen", "", "", "", "", ""}));
  EXPECT_EQ(*planRecord(f.plan, " E1001"),
            (PlanRecord{" E1001", "Sommerfest", "Pfarrfeste", "Einnahmen", "", "", "", "", ""}));
}

// A new sub group follows the last of its main group and takes the kind text when named.
TEST(PlanEditor, AddingSubGroups) {
  // One case for each of three kinds. The code expected is the last one in use plus one: after "
  // A0503" comes " A0504".
  struct Case {
    char kind;
    const char* mainGroup;
    const char* code;
    const char* textH;
    const char* textA;
  };
  const Case cases[] = {{'A', "HA0500", " A0504", "Finanzspesen", "Ausgaben"},
                        {'C', "HC0500", " C0504", "Wertpapiere", "Aktiva"},
                        {'P', "HP0100", " P0103", "Verbindlichkeiten", "Passiva"}};
  for (const Case& c : cases) {
    // A new fixture for each case, so a group added for one kind cannot change the next case.
    Fixture f;
    f.editor.open(f.plan);
    f.editor.chooseKind(c.kind);
    selectCode(f.editor, c.mainGroup);
    ASSERT_TRUE(f.editor.showSubGroups());
    ASSERT_TRUE(f.editor.add(f.prompter));
    EXPECT_EQ(f.editor.inputText(), "Geben Sie hier die Untergruppe ein");
    EXPECT_EQ(f.editor.finishInput("Neu"), InputEnd::Closed);
    EXPECT_EQ(codes(f.editor).back(), c.code);
    const auto added = planRecord(f.plan, c.code);
    ASSERT_TRUE(added) << c.code;
    // The remaining fields are empty, the lock among them, so a group the user has added can be
    // changed and deleted later.
    EXPECT_EQ(*added, (PlanRecord{c.code, "Neu", c.textH, c.textA, "", "", "", "", ""}));
  }
}

// A locked record keeps its text unless it is a cash account; none is deleted.
TEST(PlanEditor, LockedRecords) {
  Fixture f;
  f.editor.open(f.plan);
  selectCode(f.editor, "HA0100");
  ASSERT_TRUE(f.editor.showSubGroups());
  selectCode(f.editor, " A0101");
  // A refused change returns false, opens no input and puts up a message. The deletion below is
  // refused with a message of its own, and the list holds both in that order.
  EXPECT_FALSE(f.editor.startChange(f.prompter));
  EXPECT_FALSE(f.editor.inputOpen());
  f.editor.remove(f.prompter);
  EXPECT_EQ(f.prompter.texts(), (QStringList{QStringLiteral("Sie dürfen den Eintrag nicht ändern!"),
                                             QStringLiteral("Sie dürfen den Eintrag nicht Löschen!")}));
  // Emptied so that the check at the end sees only the message of the cash account's deletion.
  f.prompter.clear();

  f.editor.chooseKind('C');
  selectCode(f.editor, "HC0200");
  ASSERT_TRUE(f.editor.showSubGroups());
  selectCode(f.editor, " C0201");
  // " C0201" is locked as well, but a cash account may be renamed. The lock still stops its
  // deletion further down.
  ASSERT_TRUE(f.editor.startChange(f.prompter));
  EXPECT_EQ(f.editor.finishInput("Raiffeisenkasse"), InputEnd::Closed);
  EXPECT_EQ(planRecord(f.plan, " C0201")->text, "Raiffeisenkasse");
  f.editor.remove(f.prompter);
  EXPECT_EQ(f.prompter.texts(), QStringList{QStringLiteral("Sie dürfen den Eintrag nicht Löschen!")});
  EXPECT_TRUE(planRecord(f.plan, " C0201"));
  // Only the renaming called the keeper; the three refused attempts did not.
  EXPECT_EQ(f.backups, 1);
}

// The only record of a view stays: the only sub group of a main group, the only main group of a kind.
TEST(PlanEditor, TheLastRecordOfAViewIsNotDeleted) {
  // The last fields are empty, so no record is locked and a refusal can only come from the rule
  // for the last record.
  SmallPlan small({{"  PFAR", "Pfarrei", "Ort", "Dekanat", "", "", "", "", ""},
                   {" A0101", "Kerzen", "Kirche", "Ausgaben", "", "", "", "", ""},
                   {" A0102", "Blumen", "Kirche", "Ausgaben", "", "", "", "", ""},
                   {"HA0100", "Kirche", "Kirche", "Ausgaben", "", "", "", "", ""}});
  years::PlanEditor& editor = small.editor;
  util::ScriptedPrompter& prompter = small.prompter;
  const std::string& plan = small.plan;
  ASSERT_EQ(codes(editor), std::vector<std::string>{"HA0100"});
  // Refused although HA0100 has two sub groups: what counts is the number of records in the view
  // shown, here one main group.
  editor.remove(prompter);
  ASSERT_TRUE(editor.showSubGroups());
  selectCode(editor, " A0102");
  // Two sub groups are shown, so this one goes. The list of messages below holds just the two
  // refusals, so deleting a sub group asks no question.
  editor.remove(prompter);
  EXPECT_EQ(codes(editor), std::vector<std::string>{" A0101"});
  editor.remove(prompter);
  EXPECT_EQ(prompter.texts(),
            (QStringList{QStringLiteral("Sie können den letzten Datensatz nicht löschen!"),
                         QStringLiteral("Sie können den letzten Datensatz nicht löschen!")}));
  // Four records less " A0102".
  EXPECT_EQ(planRows(plan).size(), 3u);
}

// A main group goes with all its sub groups after the question, and the editor returns to the
// expenses' main groups; "&Nein" leaves everything.
TEST(PlanEditor, AMainGroupGoesWithItsSubGroups) {
  Fixture f;
  f.editor.open(f.plan);
  f.editor.chooseKind('E');
  ASSERT_TRUE(f.editor.add(f.prompter));
  ASSERT_EQ(f.editor.finishInput("Pfarrfeste"), InputEnd::NameFirstSubGroup);
  ASSERT_EQ(f.editor.finishInput("Sommerfest"), InputEnd::Closed);
  // The editor is still in the sub group view of HE1000, so this adds " E1002" and not another
  // main group.
  ASSERT_TRUE(f.editor.add(f.prompter));
  ASSERT_EQ(f.editor.finishInput("Erntedank"), InputEnd::Closed);
  const size_t withGroup = planRows(f.plan).size();

  // Returns from the sub groups to the main groups, where HE1000 can be selected.
  f.editor.chooseKind('E');
  selectCode(f.editor, "HE1000");
  // The answer has to be waiting before remove is called, as the question comes up inside it.
  f.prompter.answer(QStringLiteral("&Nein"));
  f.editor.remove(f.prompter);
  EXPECT_EQ(planRows(f.plan).size(), withGroup);
  EXPECT_EQ(f.editor.kind(), 'E');

  selectCode(f.editor, "HE1000");
  f.prompter.answer(QStringLiteral("&Ja"));
  f.editor.remove(f.prompter);
  ASSERT_EQ(f.prompter.shown().size(), 2u);
  EXPECT_EQ(f.prompter.shown()[1].text,
            QStringLiteral(
                "Wollen Sie die ganze Hauptgruppe PFARRFESTE mit ihren Untergruppen wirklich löschen? "));
  for (const char* cod : {"HE1000", " E1001", " E1002"}) EXPECT_FALSE(planRecord(f.plan, cod)) << cod;
  // HE1000, " E1001" and " E1002" are gone and nothing else.
  EXPECT_EQ(planRows(f.plan).size(), withGroup - 3);
  EXPECT_EQ(f.editor.kind(), 'A');
  EXPECT_EQ(f.editor.shown(), Shown::MainGroups);
  EXPECT_EQ(codes(f.editor).front(), "HA0100");
}

// The plan is saved by the keeper once per opening, before the first change, and only when
// something changes; a keeper that fails stops the change.
TEST(PlanEditor, BackupBeforeTheFirstChange) {
  Fixture f;
  unlock(f.plan, "HA05");
  f.editor.open(f.plan);
  selectCode(f.editor, "HA0500");
  ASSERT_TRUE(f.editor.startChange(f.prompter));
  f.editor.finishInput("Finanzspesen");  // the same text: nothing written
  EXPECT_EQ(f.backups, 0);
  ASSERT_TRUE(f.editor.startChange(f.prompter));
  f.editor.finishInput("Spesen");
  // Still in the main group view, so this adds a main group. Together with the new text before it,
  // it makes one backup, because the plan was opened once.
  ASSERT_TRUE(f.editor.add(f.prompter));
  f.editor.finishInput("Neu");
  EXPECT_EQ(f.backups, 1);
  f.editor.open(f.plan);
  f.editor.chooseKind('E');
  ASSERT_TRUE(f.editor.add(f.prompter));
  // add calls the keeper itself, before any name is given, since it already writes a record.
  EXPECT_EQ(f.backups, 2);

  // With the real keeper: the copy is the plan as it was before.
  const std::string before = testsupport::fileBytes(f.plan);
  std::string kept;
  // The keeper hands back the folder of the copy through kept, which must outlive the editor
  // because the lambda holds a reference to it.
  years::PlanEditor keeping([&] { kept = years::backupPlan(f.folder.values.dataFolder, "kw202401.dbf"); });
  keeping.open(f.plan);
  keeping.chooseKind('E');
  ASSERT_TRUE(keeping.add(f.prompter));
  ASSERT_FALSE(kept.empty());
  EXPECT_EQ(testsupport::fileBytes(kept + "/kw202401.dbf"), before);

  years::PlanEditor failing([] { throw std::runtime_error("kein Platz"); });
  const std::string unchanged = testsupport::fileBytes(f.plan);
  failing.open(f.plan);
  // The keeper's exception passes out of add to the caller. As the keeper runs before the first
  // write, the file is unchanged byte for byte.
  EXPECT_THROW(failing.add(f.prompter), std::runtime_error);
  EXPECT_EQ(testsupport::fileBytes(f.plan), unchanged);
}

// Two digits hold the number: after 99 no further group is added.
TEST(PlanEditor, NoNumberAbove99) {
  // HA9900 uses up the main groups of kind A and " A0199" the sub groups of HA0100; one more would
  // be 100, which needs three digits. The editor opens on HA0100, so its sub groups can be shown
  // without selecting it.
  SmallPlan small({{"  PFAR", "Pfarrei", "Ort", "Dekanat", "", "", "", "", ""},
                   {" A0199", "Letzte", "Kirche", "Ausgaben", "", "", "", "", ""},
                   {"HA0100", "Kirche", "Kirche", "Ausgaben", "", "", "", "", ""},
                   {"HA9900", "Ende", "Ende", "Ausgaben", "", "", "", "", ""}});
  years::PlanEditor& editor = small.editor;
  util::ScriptedPrompter& prompter = small.prompter;
  const std::string& plan = small.plan;
  EXPECT_FALSE(editor.add(prompter));
  ASSERT_TRUE(editor.showSubGroups());
  EXPECT_FALSE(editor.add(prompter));
  EXPECT_EQ(prompter.texts().size(), 2);
  // Each add was refused with its own message, and neither left a placeholder record behind.
  EXPECT_EQ(planRows(plan).size(), 4u);
}

}  // namespace
