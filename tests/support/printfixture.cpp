/*
 * Supplies sample journals, a small chart of accounts and a list drawer for the print tests, plus
 * helpers that search the drawn rows. A Lister joins a page engine to a recorder: draw() starts
 * the engine on paper or screen, and the recorder keeps the output for inspection. On full screen
 * pages the engine's wait callback takes the scripted answers, so a list runs through without a
 * user.
 */
#include "support/printfixture.h"


#include "core/data/accountcode.h"
#include "core/data/cp1252.h"
#include "core/data/datetext.h"
#include "core/data/journaltable.h"
#include "support/sampleyear.h"

namespace printtest {

// Takes UTF-8 literals and converts the text to Windows-1252, the form the records hold. The codes
// are stored unchanged, so the leading space in " E0101" must be given.
data::JournalEntry entry(int64_t nummer, const char* date, const char* cod, const char* codd,
                         const char* text, int64_t einnahme, int64_t ausgabe, int eroeffnung) {
  data::JournalEntry e;
  e.nummer = nummer;
  e.datum = data::tryParseDate(QString::fromUtf8(date));
  e.cod = cod;
  e.codd = codd;
  e.text = data::utf8ToCp1252(text);
  e.einnahme = einnahme;
  e.ausgabe = ausgabe;
  // The kind follows from the income alone: any non-zero income makes an income entry, and an
  // entry with both amounts zero counts as expense.
  e.ea = einnahme != 0 ? data::journal::kIncome : data::journal::kExpense;
  e.eroeffnung = eroeffnung;
  return e;
}

data::Entries thirtyEntries() {
  data::Entries j;
  for (int i = 1; i <= 30; ++i) j.push_back(entry(i, "10.01.2023", " E0101", " C0101", "Sammlung", 1000, 0));
  return j;
}

// The amounts double from entry to entry, so a total shows which entries went into it: 7000 can
// only be the first three, 9000 only the first and the last.
data::Entries shortCodes() {
  return {entry(1, "02.01.2023", " E", " C0101", "Kurz E", 1000, 0),
          entry(2, "03.01.2023", " E1", " C0101", "Kurz E1", 2000, 0),
          entry(3, "04.01.2023", " E5", " C0101", "Kurz E5", 4000, 0),
          entry(4, "05.01.2023", " E0101", " C0101", "Sammlung", 8000, 0)};
}

namespace {

data::PlanRecord rec(const char* code, const char* text, const char* texth, const char* texta) {
  data::PlanRecord r;
  r.cod = code;
  r.text = data::utf8ToCp1252(text);
  r.texth = data::utf8ToCp1252(texth);
  r.texta = data::utf8ToCp1252(texta);
  return r;
}

}  // namespace

// Records are in ascending code order. The texth of an account repeats the text of its "H" record,
// for example "Gottesdienst" in " A0101" and "HA0100", so the two should be changed together.
std::vector<data::PlanRecord> smallPlanRecords() {
  return {
      rec("  PFAR", "St. Martin", "Brixen", "Eisacktal"),
      rec(" A0101", "Liturgischer Bedarf", "Gottesdienst", "Ausgaben"),
      rec(" A0102", "Kerzen", "Gottesdienst", "Ausgaben"),
      rec(" C0101", "Hauptkassa", "Kassa", "Aktiva"),
      rec(" C0201", "Raiffeisenkasse", "Bank", "Aktiva"),
      rec(" C0501", "Staatsanleihen", "Wertpapiere", "Aktiva"),
      rec(" E0101", "Sammlungen", "Kirchliche Einnahmen", "Einnahmen"),
      rec(" E0102", "Opferstock", "Kirchliche Einnahmen", "Einnahmen"),
      rec(" E0201", "Spenden", "Beiträge", "Einnahmen"),
      rec(" P0201", "Darlehen Raiffeisenkasse", "Bankdarlehen", "Passiva"),
      rec(" V0101", "Positiver Kassastand", "Übertrag Vorjahr", "Einnahmen"),
      rec("HA0100", "Gottesdienst", "Gottesdienst", "Ausgaben"),
      rec("HC0100", "Kassa", "Kassa", "Aktiva"),
      rec("HC0200", "Bank", "Bank", "Aktiva"),
      rec("HC0500", "Wertpapiere", "Wertpapiere", "Aktiva"),
      rec("HE0100", "Kirchliche Einnahmen", "Kirchliche Einnahmen", "Einnahmen"),
      rec("HE0200", "Beiträge", "Beiträge", "Einnahmen"),
      rec("HP0200", "Bankdarlehen", "Bankdarlehen", "Passiva"),
      rec("HV0100", "Übertrag Vorjahr", "Übertrag Vorjahr", "Übertrag"),
      rec("KA0000", "Ausgaben", "Ausgaben", "Ausgaben"),
      rec("KE0000", "Einnahmen", "Einnahmen", "Einnahmen"),
  };
}

data::PlanLookup smallPlan() { return data::PlanLookup(smallPlanRecords()); }

// The callback keeps references to the engine, the answers and both counters, so these must stay
// alive and in place as long as the engine may wait.
void answerWaits(print::PageEngine& e, std::deque<int>& answers, int& pageWaits, int& endWaits) {
  e.wait = [&e, &answers, &pageWaits, &endWaits](print::WaitKind kind) {
    if (kind == print::WaitKind::EndOfList) {
      ++endWaits;
      // The end of the list takes nothing from answers; it is only counted and confirmed.
      e.endList();
      return;
    }
    ++pageWaits;
    // Without a scripted answer the list simply goes on, so a test needs to script only the pages
    // where it wants to abort.
    const int answer = answers.empty() ? print::kNextPage : answers.front();
    if (!answers.empty()) answers.pop_front();
    if (answer == print::kAborted)
      e.abortList();
    else
      e.nextPage();
  };
}

// The header values are fixed, including the print time, so the drawn rows do not depend on the
// day the test runs.
Lister::Lister(print::Recorder recorder) : rec(std::move(recorder)) {
  e.header.parish = QStringLiteral("St. Martin");
  e.header.place = QStringLiteral("Brixen");
  e.header.yearText = QStringLiteral("2023/01");
  e.header.titleLine = QStringLiteral("KOLVAN: St. Martin (Brixen) - 2023/01");
  e.header.printedAt = QDateTime(QDate(2024, 3, 5), QTime(14, 30, 0));
  answerWaits(e, answers, pageWaits, endWaits);
}

Lister Lister::paper(int pageBottom) {
  Lister l(print::Recorder::printer());
  l.e.settings.pageBottom = pageBottom;
  return l;
}

Lister Lister::screen(int width, int height) { return Lister(print::Recorder::screen(width, height)); }

Lister& Lister::draw(print::ListKind listKind, const data::PlanLookup& plan, const data::Entries& journal,
                     const print::ListInput& input, bool accountListing) {
  e.listKind = listKind;
  e.accountListing = accountListing;
  // The recorder decides the medium: a width above zero means screen, otherwise paper. The list
  // kind and listing flag are set before the engine begins.
  if (rec.screenWidth() > 0)
    e.beginScreen(rec);
  else
    e.beginPrinter(rec);
  print::drawList(e, plan, journal, input);
  return *this;
}

size_t Lister::pageCount() const {
  size_t n = 0;
  // A page can be started without anything being drawn on it; such pages are not counted.
  for (const auto& p : rec.pages())
    if (!p.ops.empty()) ++n;
  return n;
}

Lister& listJournal(Lister& l, const data::Entries& journal, const QString& from, const QString& to,
                    bool byDate) {
  print::ListInput input;
  // The range and order apply to the prepared input, while draw() still receives the whole
  // journal.
  input.journal = print::prepareJournal(journal, {byDate, from, to});
  return l.draw(print::kDayJournal, smallPlan(), journal, input);
}

// Searches the pages in order and measures the first exact match. Returns -1 when the text was not
// drawn.
int rightEdge(Lister& l, const QString& text) {
  for (const auto& page : l.rec.pages()) {
    for (const auto* t : page.texts()) {
      if (t->text != text) continue;
      const bool bold = l.rec.bold();
      const int size = l.rec.fontSize();
      // The width depends on the font, so the recorder is switched to the one the text was drawn
      // in and put back afterwards; otherwise measuring would change later drawing.
      l.rec.setBold(t->bold);
      l.rec.setFontSize(t->size);
      const int right = t->x + l.rec.textWidth(t->text);
      l.rec.setBold(bold);
      l.rec.setFontSize(size);
      return right;
    }
  }
  return -1;
}

// Each part is searched for after the end of the one before, so repeated parts need repeated text:
// "10,00" twice fits "SUMME 10,00 10,00", where they start at 6 and 12, but not "SUMME 10,00". An
// empty list of parts fits every row.
bool rowHas(const QString& row, const QStringList& parts) {
  qsizetype at = 0;
  for (const QString& part : parts) {
    at = row.indexOf(part, at);
    if (at < 0) return false;
    at += part.size();
  }
  return true;
}

// Returns an index counted from the start of rows, even when from is given, so passing the last
// hit plus one finds the next. Returns -1 when nothing matches.
int findRow(const QStringList& rows, const QString& part, int from) {
  for (int i = from; i < rows.size(); ++i)
    if (rows[i].contains(part)) return i;
  return -1;
}

// Counts rows, not occurrences: a row holding the part twice adds one.
int countRows(const QStringList& rows, const QString& part) {
  int n = 0;
  for (const QString& r : rows)
    if (r.contains(part)) ++n;
  return n;
}

}  // namespace printtest
