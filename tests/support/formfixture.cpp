/*
 * Runs the form output against a recorder instead of a real device and offers the recorded pages
 * as rows to compare. produce() hands the FormRun itself to produceForms, which opens the output
 * through openPrinter or openScreen; pages(), allRows() and find() read rec afterwards. The plans
 * and journals cover a plain year as well as the widest texts and largest amounts.
 */
#include "support/formfixture.h"

#include <QRegularExpression>

#include "core/data/amount.h"
#include "core/data/cp1252.h"
#include "support/printfixture.h"
#include "support/statementfixture.h"

namespace formtest {

using printtest::entry;

// A width above 0 selects a screen of that size, otherwise the printer is recorded and height is
// ignored. The output setting below repeats the same test and must stay in step with it.
FormRun::FormRun(int pageBottom, int width, int height)
    : rec(width > 0 ? print::Recorder::screen(width, height) : print::Recorder::printer()) {
  e.settings.pageBottom = pageBottom;
  e.output = width > 0 ? print::kScreen : print::kPrinter;
  printtest::answerWaits(e, answers, pageWaits, endWaits);
}

FormRun& FormRun::produce(statement::FormChoice choice, const data::Entries& journal,
                          const data::PlanLookup& lookup, const std::string& year) {
  const statement::FormSource source{journal, lookup, statement::formTitle(lookup, year, "Vers. 4.78")};
  statement::produceForms(e, source, choice, *this);
  return *this;
}

bool FormRun::openPrinter(print::PageEngine& engine) {
  // Counted before the cancel check, so a cancelled dialog counts as an attempt too.
  ++printerOpens;
  if (cancelPrintDialog) return false;
  engine.beginPrinter(rec);
  return true;
}

void FormRun::openScreen(print::PageEngine& engine) { engine.beginScreen(rec); }

QStringList plainRows(const QStringList& rows) {
  // Two or more dots in a row are filler; a single one stays, as in 01.01.2023.
  static const QRegularExpression fill(QStringLiteral("\\.{2,}"));
  // Matches a row of stars set apart by blanks, whatever their number, so expected rows need not
  // count them.
  static const QRegularExpression stars(QStringLiteral("^(\\* )+\\*? *$"));
  QStringList out;
  for (QString row : rows) {
    row.remove(fill);
    if (stars.match(row).hasMatch()) row = QStringLiteral("* * *");
    out << row;
  }
  return out;
}

std::vector<QStringList> FormRun::pages() const {
  std::vector<QStringList> out;
  // Pages without recorded operations are left out, so an index into the result can differ from
  // the recorder's own page index.
  for (const auto& page : rec.pages())
    if (!page.ops.empty()) out.push_back(plainRows(page.rows()));
  return out;
}

QStringList FormRun::allRows() const {
  QStringList out;
  for (const QStringList& p : pages()) out << p;
  return out;
}

const print::Recorder::Op* FormRun::find(const QString& text) const {
  for (const auto& page : rec.pages())
    for (const auto* op : page.texts())
      if (op->text == text) return op;
  return nullptr;
}

int FormRun::rightEdge(const print::Recorder::Op& op) {
  // textWidth measures in the recorder's current font, so the font of op is set for the call and
  // the old one is put back afterwards.
  const bool bold = rec.bold();
  const int size = rec.fontSize();
  rec.setBold(op.bold);
  rec.setFontSize(op.size);
  const int right = op.x + rec.textWidth(op.text);
  rec.setBold(bold);
  rec.setFontSize(size);
  return right;
}

const data::PlanLookup& plan() {
  static const data::PlanLookup lookup(stmttest::planRecords());
  return lookup;
}

// Entries 6 and 7 cancel out on E0201 with 2000 each way, as 11 and 12 do on P0101 with 1000,
// which gives codes with bookings but no balance.
data::Entries typicalYear() {
  return {
      entry(1, "01.01.2023", " C0101", " C0101", "Übertrag:202201", 50000, 0, 2),
      entry(2, "01.01.2023", " C0501", " C0501", "Übertrag:202201", 0, 20000, 2),
      entry(3, "01.01.2023", " P0201", " P0201", "Übertrag:202201", 30000, 0, 2),
      entry(4, "10.01.2023", " E0101", " C0101", "Sammlung", 10000, 0),
      entry(5, "11.01.2023", " E0102", " C0101", "Opferstock", 5000, 0),
      entry(6, "12.01.2023", " E0201", " C0201", "Spende", 2000, 0),
      entry(7, "13.01.2023", " E0201", " C0201", "Spende zurück", 0, 2000),
      entry(8, "14.01.2023", " A0101", " C0101", "Hostien", 0, 3000),
      entry(9, "15.01.2023", " C0501", " C0201", "Anleihe gekauft", 0, 10000),
      entry(10, "16.01.2023", " P0201", " C0201", "Rate Darlehen", 0, 5000),
      entry(11, "17.01.2023", " P0101", " P0101", "Hypothek", 1000, 0),
      entry(12, "18.01.2023", " P0101", " P0101", "Hypothek getilgt", 0, 1000),
  };
}

std::vector<data::PlanRecord> widestPlanRecords() {
  const std::string widest(60, 'W');
  // Cut only after the conversion, where an umlaut is one byte: the text has 61 characters, so
  // substr(0, 60) drops just the last n. In UTF-8 it would be 65 bytes long and lose more.
  const std::string longText = data::utf8ToCp1252("Überweisungen an die Diözese für Sonderkollekten und Gebühren");
  std::vector<data::PlanRecord> records = stmttest::planRecords();
  for (data::PlanRecord& r : records) {
    if (r.cod == "  PFAR") {
      r.text = widest;
      r.texth = widest;
      r.texta = widest;
    } else {
      r.text = longText.substr(0, 60);
      r.texth = widest;
    }
  }
  // Entry 9 of largestAmounts() books on this code, so the two belong together.
  data::PlanRecord shortCode;
  shortCode.cod = " A9";
  shortCode.text = longText.substr(0, 60);
  shortCode.texth = widest;
  records.push_back(shortCode);
  return records;
}

// Sums go beyond the largest single amount: entries 4 and 5 alone bring E0101 to 2 * m, so totals
// can need more room than any one booking.
data::Entries largestAmounts() {
  const int64_t m = data::kMaxAmountCents;
  return {
      entry(1, "01.01.2023", " C0101", " C0101", "Übertrag", m, 0, 2),
      entry(2, "01.01.2023", " C0501", " C0501", "Übertrag", 0, m, 2),
      entry(3, "01.01.2023", " P0201", " P0201", "Übertrag", m, 0, 2),
      entry(4, "10.01.2023", " E0101", " C0101", "Sammlung", m, 0),
      entry(5, "11.01.2023", " E0101", " C0101", "Sammlung", m, 0),
      entry(6, "12.01.2023", " E0102", " C0201", "Opferstock", m, 0),
      entry(7, "13.01.2023", " E0201", " C0201", "Spende", m, 0),
      entry(8, "14.01.2023", " A0101", " C0101", "Hostien", 0, m),
      entry(9, "15.01.2023", " A9", " C0101", "Kurzer Code", 0, m),
      entry(10, "16.01.2023", " C0501", " C0201", "Anleihe gekauft", 0, m),
      entry(11, "17.01.2023", " P0201", " C0201", "Rate Darlehen", 0, m),
      entry(12, "18.01.2023", " P0101", " P0101", "Hypothek", m, 0),
  };
}

}  // namespace formtest
