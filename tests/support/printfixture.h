#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <deque>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "core/data/yeardata.h"
#include "core/print/listrun.h"
#include "core/print/pageengine.h"
#include "core/util/scriptedprompter.h"
#include "support/recorder.h"

// Readable failure messages for texts.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) {
  *os << '[' << l.join(QStringLiteral(", ")).toStdString() << ']';
}
QT_END_NAMESPACE

namespace printtest {

// A journal entry: income and expense in cents.
data::JournalEntry entry(int64_t nummer, const char* date, const char* cod, const char* codd,
                         const char* text, int64_t einnahme, int64_t ausgabe, int eroeffnung = 0);

// Thirty income entries of 10,00 each through the cash box, all dated 10.01.2023.
data::Entries thirtyEntries();

// Income on " E", " E1", " E5" (codes not in the plan, stored as typed) and " E0101".
data::Entries shortCodes();

// A small plan: header "St. Martin" / "Brixen", kinds, and the main groups E01, E02, A01, C01, C02,
// C05, P02, V01 with a few accounts each.
std::vector<data::PlanRecord> smallPlanRecords();
data::PlanLookup smallPlan();

// Answers the engine's waits by script: "ENDE DER LISTE" at the end of a list; at a full page
// the next of answers (kNextPage or kAborted), "Weiterblättern" when none are left. Counts both.
void answerWaits(print::PageEngine& e, std::deque<int>& answers, int& pageWaits, int& endWaits);

// Draws one list on a recorder, as the print window would, and keeps what it drew.
class Lister {
 public:
  // Paper with a short page (bottom at -600), or a screen of width × height.
  static Lister paper(int pageBottom = -600);
  static Lister screen(int width = 800, int height = 600);

  print::PageEngine e;
  print::Recorder rec;
  // Answers at full screen pages: kNextPage or kAborted; when empty, "Weiterblättern".
  std::deque<int> answers;
  int pageWaits = 0;
  int endWaits = 0;

  Lister& draw(print::ListKind listKind, const data::PlanLookup& plan, const data::Entries& journal,
               const print::ListInput& input = {}, bool accountListing = false);
  // Rows of page i (0-based), and of all pages with "=== page N" separators.
  QStringList page(size_t i) const { return rec.pages().at(i).rows(); }
  QStringList all() const { return rec.dump(); }
  size_t pageCount() const;  // pages that show something

 private:
  explicit Lister(print::Recorder recorder);
};

// The day journal of the given range (numbers or dates) on a lister.
Lister& listJournal(Lister& l, const data::Entries& journal, const QString& from, const QString& to,
                    bool byDate = false);

// Right edge of the first text equal to text on the first page (its width in its own font).
int rightEdge(Lister& l, const QString& text);

// Does a row contain every one of the parts, in this order?
bool rowHas(const QString& row, const QStringList& parts);
int findRow(const QStringList& rows, const QString& part, int from = 0);
int countRows(const QStringList& rows, const QString& part);

}  // namespace printtest
