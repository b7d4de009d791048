// The workbook as a spreadsheet reader sees it: written by the export, read back by openpyxl.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <map>

#include "core/statement/balance.h"
#include "core/statement/error.h"
#include "core/statement/markers.h"
#include "core/statement/workbook.h"
#include "core/statement/xlsxfile.h"
#include "support/formfixture.h"
#include "support/printfixture.h"
#include "support/sampleyear.h"
#include "support/statementfixture.h"
#include "support/yearfixture.h"

namespace {

using printtest::entry;

// Every filled cell of a workbook as python3-openpyxl reads it (testsupport::workbookCells).
using Cells = std::map<QString, QString>;

// Gives each test its own folder. A journal goes through buildWorkbook and writeXlsx to disk and
// comes back as a map of cells, so the tests judge the stored file and not the workbook in memory.
class Workbook : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running, so no test writes to a folder that does
  // not exist.
  void SetUp() override { ASSERT_TRUE(dir.isValid()); }

  // Uses one fixed file name, so a second call within a test writes to the same path again.
  Cells write(const data::Entries& journal, const data::PlanLookup& plan = formtest::plan()) {
    const QString path = dir.filePath(QStringLiteral("kolv.mappe.xlsx"));
    statement::writeXlsx(statement::buildWorkbook(journal, plan, QStringLiteral("2023/01")), path);
    return testsupport::workbookCells(path);
  }

  // The cells of one sheet's rows from..to as "A1=s:x" joined by blanks, a row per entry.
  static QStringList rows(const Cells& cells, const QString& sheet, int from, int to) {
    // The result has to - from + 1 entries whatever the sheet holds: a row without cells becomes
    // "", which lets a test check that a row is empty. Columns after L are not looked at.
    QStringList out;
    for (int r = from; r <= to; ++r) {
      QStringList row;
      for (char c = 'A'; c <= 'L'; ++c) {
        const QString key = sheet + u'!' + QChar::fromLatin1(c) + QString::number(r);
        const auto it = cells.find(key);
        // The value brings its kind with it: "s:" before text, "n:" before a number. An amount
        // stored as text would therefore fail the comparison.
        if (it != cells.end()) row << QChar::fromLatin1(c) + QStringLiteral("=") + it->second;
      }
      out << row.join(u' ');
    }
    return out;
  }

  // Deleted with all its files when the fixture is destroyed, after each test.
  QTemporaryDir dir;
};

TEST_F(Workbook, SheetsParishAndHeads) {
  const Cells cells = write(formtest::typicalYear());
  // Besides the cells, the map has the entry "sheets" with the sheet names in order, joined by a
  // bar.
  EXPECT_EQ(cells.at(QStringLiteral("sheets")), QStringLiteral("Pfarrei|Uebertrag|Journal|Spezifikationen"));
  EXPECT_EQ(rows(cells, QStringLiteral("Pfarrei"), 1, 4),
            (QStringList{"A=s:Pfarrei B=s:St. Martin", "A=s:Ort B=s:Brixen", "A=s:Dekanat B=s:Eisacktal",
                         "A=s:Rechnungsjahr B=s:2023/01"}));
  EXPECT_EQ(rows(cells, QStringLiteral("Journal"), 1, 1),
            QStringList{"A=s:Nr B=s:Datum C=s:Code D=s:Kassa E=s:Spezifikation F=s:Einnahme G=s:Ausgabe"});
  EXPECT_EQ(rows(cells, QStringLiteral("Uebertrag"), 1, 1),
            QStringList{"A=s:Kassa B=s:Spezifikation C=s:Übertrag D=s:am 31.12"});
  // The second row is asked for to show that it is empty: the groups start in row 3.
  EXPECT_EQ(rows(cells, QStringLiteral("Spezifikationen"), 1, 2),
            (QStringList{"A=s:CodeA B=s:Z C=s:KontoA D=s:SummeUK E=s:SummeHK", ""}));
}

TEST_F(Workbook, ParishComesFromTheHeaderRecordWhereverItIsStored) {
  std::vector<data::PlanRecord> records = stmttest::planRecords();
  // Rotating by one moves only the first record: h, a, b becomes a, b, h.
  std::rotate(records.begin(), records.begin() + 1, records.end());  // the header stored last
  const QString path = dir.filePath(QStringLiteral("header.xlsx"));
  const QString plan = dir.filePath(QStringLiteral("kw202301.dbf"));
  // The plan takes the way through a table on disk, so the lookup meets the records in the changed
  // order when it loads them.
  data::writePlanTable(plan.toStdString(), records);
  const data::PlanLookup lookup = data::PlanLookup::load(plan.toStdString());
  statement::writeXlsx(statement::buildWorkbook(formtest::typicalYear(), lookup, QStringLiteral("2023/01")),
                       path);
  EXPECT_EQ(rows(testsupport::workbookCells(path), QStringLiteral("Pfarrei"), 1, 3),
            (QStringList{"A=s:Pfarrei B=s:St. Martin", "A=s:Ort B=s:Brixen", "A=s:Dekanat B=s:Eisacktal"}));
}

TEST_F(Workbook, JournalHoldsEveryMovementByItsSection) {
  const Cells cells = write(formtest::typicalYear());
  const QString k = QStringLiteral("H=s:KONTOBEWEGUNG");
  const QString o = QStringLiteral("H=s:OBLIGATIONEN-WERTPAPIERE");
  const QString d = QStringLiteral("H=s:AUFGENOMMENE DARLEHEN");
  // Twelve movements give fourteen rows, since 9 and 10 touch two sections each. Within a section
  // the rows go by code and not by number, so 8 on A0101 stands before 1 on C0101. Movements on
  // the same code, such as 6 and 7, keep their order. The net worth is the sum of the sections,
  // receipts less expenses: 470.00 cash + 300.00 securities - 250.00 loans = 520.00.
  const QStringList expected = {
      "A=s:8 B=s:14.01.2023 C=s: A0101 D=s: C0101 E=s:Hostien F=n:0.00 G=n:30.00 " + k + " L=s:0",
      "A=s:1 B=s:01.01.2023 C=s: C0101 D=s: C0101 E=s:Übertrag:202201 F=n:500.00 G=n:0.00 " + k +
          " J=s:Eröffnung L=s:2",
      // The deposit into securities: once here with EINNAHME under "Einnahme" ...
      "A=s:9 B=s:15.01.2023 C=s: C0501 D=s: C0201 E=s:Anleihe gekauft F=n:0.00 G=n:100.00 " + k + " L=s:0",
      "A=s:4 B=s:10.01.2023 C=s: E0101 D=s: C0101 E=s:Sammlung F=n:100.00 G=n:0.00 " + k + " L=s:0",
      "A=s:5 B=s:11.01.2023 C=s: E0102 D=s: C0101 E=s:Opferstock F=n:50.00 G=n:0.00 " + k + " L=s:0",
      "A=s:6 B=s:12.01.2023 C=s: E0201 D=s: C0201 E=s:Spende F=n:20.00 G=n:0.00 " + k + " L=s:0",
      "A=s:7 B=s:13.01.2023 C=s: E0201 D=s: C0201 E=s:Spende zurück F=n:0.00 G=n:20.00 " + k + " L=s:0",
      "A=s:10 B=s:16.01.2023 C=s: P0201 D=s: C0201 E=s:Rate Darlehen F=n:0.00 G=n:50.00 " + k + " L=s:0",
      "A=s:2 B=s:01.01.2023 C=s: C0501 D=s: C0501 E=s:Übertrag:202201 F=n:200.00 G=n:0.00 " + o +
          " J=s:Eröffnung L=s:2",
      // ... and once in its asset's section with the amount under the other column.
      "A=s:9 B=s:15.01.2023 C=s: C0501 D=s: C0201 E=s:Anleihe gekauft F=n:100.00 G=n:0.00 " + o + " L=s:0",
      "A=s:11 B=s:17.01.2023 C=s: P0101 D=s: P0101 E=s:Hypothek F=n:0.00 G=n:10.00 " + d + " L=s:0",
      "A=s:12 B=s:18.01.2023 C=s: P0101 D=s: P0101 E=s:Hypothek getilgt F=n:10.00 G=n:0.00 " + d + " L=s:0",
      "A=s:3 B=s:01.01.2023 C=s: P0201 D=s: P0201 E=s:Übertrag:202201 F=n:0.00 G=n:300.00 " + d +
          " J=s:Eröffnung L=s:2",
      // The last row carries the net worth in column I.
      "A=s:10 B=s:16.01.2023 C=s: P0201 D=s: C0201 E=s:Rate Darlehen F=n:50.00 G=n:0.00 " + d +
          " I=n:520.00 L=s:0",
      "",
  };
  // Row 16 is read as well, to show that the journal ends after its fourteenth movement row.
  EXPECT_EQ(rows(cells, QStringLiteral("Journal"), 2, 16), expected);
}

TEST_F(Workbook, AccountBreakdownHasAccountRowsAndGroupRowsWithTheirMarkers) {
  const Cells cells = write(formtest::typicalYear());
  // The section name stands in column F on this sheet, in column H on the journal sheet.
  const QString k = QStringLiteral(" F=s:KONTOBEWEGUNG");
  const QString o = QStringLiteral(" F=s:OBLIGATIONEN-WERTPAPIERE");
  const QString d = QStringLiteral(" F=s:AUFGENOMMENE DARLEHEN");
  // Column D has the sum of an account, column E that of its group, whose row takes the group code
  // with "00" and comes before its accounts. E01 is 100.00 + 50.00 = 150.00. An account used in
  // two sections is summed in each: C0501 has -100.00 as a cash movement, but 200.00 + 100.00 =
  // 300.00 as a security.
  const QStringList expected = {
      "",  // row 2 stays empty
      "A=s: A0100 C=s:GOTTESDIENST E=n:-30.00" + k,
      "A=s: A0101 B=s:x C=s:Liturgischer Bedarf D=n:-30.00" + k,
      "",
      "A=s: C0100 C=s:KASSA E=n:500.00" + k,
      "A=s: C0101 C=s:Hauptkassa D=n:500.00" + k,  // not in the marker table: no marker
      "",
      "A=s: C0500 C=s:WERTPAPIERE E=n:-100.00" + k,
      "A=s: C0501 C=s:Staatsanleihen D=n:-100.00" + k,
      "",
      "A=s: E0100 C=s:KIRCHLICHE EINNAHMEN E=n:150.00" + k,
      "A=s: E0101 C=s:Sammlungen D=n:100.00" + k,
      "A=s: E0102 C=s:Opferstock D=n:50.00" + k,
      "",
      "",  // E02 nets to zero: no group row, its account row stays
      "A=s: E0201 C=s:Spenden D=n:0.00" + k,
      "",
      "A=s: P0200 C=s:BANKDARLEHEN E=n:-50.00" + k,
      "A=s: P0201 C=s:Darlehen Raiffeisenkasse D=n:-50.00" + k,
      "",  // one more empty row before the groups of the other sections
      "A=s: C0500 C=s:WERTPAPIERE E=n:300.00" + o,
      "A=s: C0501 C=s:Staatsanleihen D=n:300.00" + o,
      "",
      "",
      "A=s: P0101 C=s:Hypothek Pfarrhaus D=n:0.00" + d,
      "",
      "",
      "A=s: P0200 C=s:BANKDARLEHEN E=n:-250.00" + d,
      "A=s: P0201 C=s:Darlehen Raiffeisenkasse D=n:-250.00" + d + " I=n:520.00",
      "",
  };
  EXPECT_EQ(rows(cells, QStringLiteral("Spezifikationen"), 2, 31), expected);
}

TEST_F(Workbook, CarryOverHasEveryGroupWithItsSignAndTheNetWorth) {
  data::Entries journal = formtest::typicalYear();
  // A second cash account of the first cash group: the row names the group's last cash account
  // and the text of its first.
  journal.push_back(entry(13, "20.01.2023", " E0101", " C0102", "Sammlung Filiale", 500, 0));
  const Cells cells = write(journal);
  // Column C is the opening and D the closing. Loans count as negative, so D adds up to the net
  // worth: 625.00 - 150.00 + 300.00 + 0.00 - 250.00 = 525.00. That figure stands once, in F of the
  // first row.
  EXPECT_EQ(rows(cells, QStringLiteral("Uebertrag"), 2, 7),
            (QStringList{"A=s: C0102 B=s:Hauptkassa C=n:500.00 D=n:625.00 F=n:525.00",
                         "A=s: C0201 B=s:Raiffeisenkasse C=n:0.00 D=n:-150.00",
                         "A=s: C0501 B=s:Staatsanleihen C=n:200.00 D=n:300.00",
                         "A=s: P0101 B=s:Hypothek Pfarrhaus C=n:0.00 D=n:0.00",  // nets to zero, still a row
                         "A=s: P0201 B=s:Darlehen Raiffeisenkasse C=n:-300.00 D=n:-250.00", ""}));
}

TEST_F(Workbook, NetWorthIsTheBalanceFigureOfASampleYear) {
  const data::Entries journal = print::sampleJournal(800, 2023, 3);
  const data::PlanLookup plan(print::samplePlan());
  const Cells cells = write(journal, plan);
  const statement::Balance b = statement::computeBalance(journal, plan);
  // The balance counts in cents; the division and two fixed decimals bring it into the form the
  // reader gives, such as "n:520.00".
  EXPECT_EQ(cells.at(QStringLiteral("Uebertrag!F2")),
            QStringLiteral("n:") + QString::number(b.netWorth().closing / 100.0, 'f', 2));
  // Every movement of a cash account, an other asset or a liability has its journal row.
  int selected = 0;
  // A movement is counted once for each kind that selects it, so a security bought from the bank
  // counts twice, just as it fills two journal rows.
  for (const data::JournalEntry& e : journal)
    for (statement::AccountKind kind : {statement::AccountKind::Liquid, statement::AccountKind::OtherAsset,
                                        statement::AccountKind::Liability})
      if (statement::selectedCode(kind, e)) ++selected;
  // The heads take row 1, so the last movement stands in row selected + 1 and the row after it
  // must be empty. In the typical year 14 selections end at row 15.
  EXPECT_TRUE(cells.count(QStringLiteral("Journal!A%1").arg(selected + 1)));
  EXPECT_FALSE(cells.count(QStringLiteral("Journal!A%1").arg(selected + 2)));
}

// A code shorter than four characters keeps one group code everywhere: padded to " C5 " as the
// balance keys it, so the workbook writes " C5 00" and the summary prints "C5 " and a blank.
TEST_F(Workbook, ShortCodesTakeThePaddedGroupCode) {
  // The leading blank is part of a code: " A9" has three characters and needs one more blank to
  // reach the four of a group code.
  const data::Entries journal = {
      entry(1, "01.01.2023", " C0101", " C0101", "Übertrag", 50000, 0, 2),
      entry(2, "10.01.2023", " A9", " C0101", "Kurzer Code", 0, 1000),
      entry(3, "11.01.2023", " C5", " C0101", "Anlage", 0, 2000),
  };
  // C5 is expected twice below because its movement appears among the cash movements and again in
  // the section of its asset.
  const Cells cells = write(journal);
  QStringList groupCodes;
  for (const auto& [cell, value] : cells)
    if (cell.startsWith(QStringLiteral("Spezifikationen!A")) && value.endsWith(QStringLiteral("00")))
      groupCodes << value;
  // The map is ordered by cell name as text, where A10 comes before A2, so the codes do not arrive
  // in row order.
  groupCodes.sort();
  EXPECT_EQ(groupCodes, (QStringList{"s: A9 00", "s: C0100", "s: C5 00", "s: C5 00"}));

  // A group code is the first four characters, filled with blanks on the right if there are fewer.
  EXPECT_EQ(statement::groupCode(" A9"), " A9 ");
  EXPECT_EQ(statement::groupCode(" C0501"), " C05");
  const statement::Balance balance = statement::computeBalance(journal, formtest::plan());
  // Must hold before the element is read; a failed EXPECT would go on and index an empty list.
  ASSERT_EQ(balance.otherAssets.size(), 1u);
  EXPECT_EQ(balance.otherAssets[0].key, " C5 ");
  // The two blanks after the dash are one separator and the key's own leading blank.
  EXPECT_TRUE(balance.otherAssets[0].label.ends_with(" -  C5 "));

  formtest::FormRun run(-20000);
  run.produce(statement::FormChoice::Summary, journal, formtest::plan());
  const QStringList rows = run.allRows();
  // The summary drops the leading blank of the code. The padding blank and the column's blank
  // remain, so two blanks must stand before the text; an unpadded code would leave only one.
  EXPECT_TRUE(rows.filter(QRegularExpression(QStringLiteral("^A9  \\S"))).size() == 1) << rows.join(u'\n').toStdString();
  EXPECT_TRUE(rows.filter(QRegularExpression(QStringLiteral("^C5  \\S"))).size() >= 1) << rows.join(u'\n').toStdString();
}

// EROEFFNUNG as stored: blank stays blank in column L, 0 and 2 are written as they are.
TEST_F(Workbook, ABlankOpeningMarkStaysBlank) {
  data::Entries stored = {
      entry(1, "01.01.2023", " C0101", " C0101", "Übertrag", 50000, 0, 2),
      entry(2, "10.01.2023", " E0101", " C0101", "Sammlung", 1000, 0),
      entry(3, "11.01.2023", " E0102", " C0101", "Opferstock", 2000, 0),
  };
  // The mark itself stays at its default, and only this flag tells a blank from a stored 0.
  stored[2].eroeffnungBlank = true;
  const std::string table = dir.filePath(QStringLiteral("kr202301.dbf")).toStdString();
  data::writeJournalTable(table, stored);
  // Read by a reader that is not ours: the third record's EROEFFNUNG is blank on disk.
  const QStringList onDisk = QString::fromStdString(stmttest::dbfreadJournal(table)).split(u'\n', Qt::SkipEmptyParts);
  // Empty parts are skipped in the split, so a line break at the end does not count as a fourth
  // record.
  ASSERT_EQ(onDisk.size(), 3);
  EXPECT_TRUE(onDisk[0].endsWith(QStringLiteral("|2"))) << onDisk[0].toStdString();
  EXPECT_TRUE(onDisk[1].endsWith(QStringLiteral("|0"))) << onDisk[1].toStdString();
  // The mark is the last field of a line, so a blank one leaves the bare separator at the end.
  EXPECT_TRUE(onDisk[2].endsWith(QStringLiteral("|"))) << onDisk[2].toStdString();

  // From here on our own reader is used: the blank has to survive reading the table as well as
  // writing the workbook.
  const Cells cells = write(data::readJournal(table));
  QStringList marks;
  // These movements touch only the cash section, so each has one row and the three fill rows 2 to
  // 4.
  for (int row = 2; row <= 4; ++row) {
    const QString number = cells.at(QStringLiteral("Journal!A%1").arg(row));
    // A blank mark has no cell at all, so find is needed here; at would throw.
    const auto mark = cells.find(QStringLiteral("Journal!L%1").arg(row));
    marks << number + u'=' + (mark == cells.end() ? QStringLiteral("blank") : mark->second);
  }
  marks.sort();
  EXPECT_EQ(marks, (QStringList{"s:1=s:2", "s:2=s:0", "s:3=blank"}));
}

// The cases probe the ends of the ranges: E0715 and A1315 still have a marker, E0716 and A1316
// have none. A12 is not one range: A1201 and A1207 give "0A", but A1204 gives "4A" and A1206 "x".
// The code must come in capitals and without the leading blank the journal stores, otherwise the
// marker is empty.
TEST(Markers, OfficeTable) {
  const std::pair<const char*, const char*> cases[] = {
      {"E0801", "0E"}, {"E0105", "0E"}, {"E0603", "0E"}, {"E0701", "0E"}, {"E0715", "0E"}, {"E0901", "0E"},
      {"E0601", "4E"}, {"E0602", "4E"}, {"A1401", "0A"}, {"A1201", "0A"}, {"A1207", "0A"}, {"A1301", "0A"},
      {"A1315", "0A"}, {"A1501", "0A"}, {"A1204", "4A"}, {"A0101", "x"},  {"A0206", "x"},  {"A0405", "x"},
      {"A0909", "x"},  {"A1206", "x"},  {"A1102", "x"},  {"E0716", ""},   {"A1316", ""},   {"A0100", ""},
      {" A0101", ""},  {"a0101", ""},   {"E0101", ""},   {"", ""},
  };
  for (const auto& [code, marker] : cases) EXPECT_EQ(statement::markerOf(code), marker) << code;
}

TEST_F(Workbook, AFailedWriteLeavesThePreviousWorkbook) {
  const QString path = dir.filePath(QStringLiteral("kolv.mappe.xlsx"));
  QFile old(path);
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("previous");
  old.close();
  // A folder in the way of the name: the workbook cannot take its place.
  const QString blocked = dir.filePath(QStringLiteral("blocked.xlsx"));
  // The folder inside keeps the blocking one from being empty, so it cannot simply be removed to
  // make way for the file.
  ASSERT_TRUE(QDir().mkpath(blocked + QStringLiteral("/inside")));
  const statement::Workbook book =
      statement::buildWorkbook(formtest::typicalYear(), formtest::plan(), "2023/01");
  // Caught by hand because the code and the message are checked too, which EXPECT_THROW alone
  // cannot do.
  try {
    statement::writeXlsx(book, blocked);
    ADD_FAILURE() << "no error";
  } catch (const statement::Error& e) {
    EXPECT_EQ(e.code(), statement::ErrorCode::ExportFailed);
    EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(QStringLiteral("Die Exportdatei"))) << e.what();
  }
  // The second way to fail: the target's folder does not exist, and the export must report this
  // and not create it.
  EXPECT_THROW(statement::writeXlsx(book, dir.filePath(QStringLiteral("fehlt/kolv.mappe.xlsx"))),
               statement::Error);
  // Nothing half-written is left beside it, and the old workbook is untouched.
  const QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
  // Hidden files are listed too, so a temporary file under a dotted name would be noticed. The
  // blocking folder is no file and does not appear.
  EXPECT_EQ(left, QStringList{QStringLiteral("kolv.mappe.xlsx")});
  ASSERT_TRUE(old.open(QIODevice::ReadOnly));
  EXPECT_EQ(old.readAll(), QByteArray("previous"));
}

}  // namespace
