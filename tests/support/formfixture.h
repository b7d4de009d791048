#pragma once

// Helpers of the statement form tests: the forms produced on a recorder, on paper or on a screen,
// and the journal most tests use.

#include <QString>
#include <QStringList>
#include <deque>
#include <vector>

#include "core/data/yeardata.h"
#include "core/print/pageengine.h"
#include "core/statement/forms.h"
#include "support/recorder.h"

namespace formtest {

// The forms drawn on a recorder as the print window would draw them.
class FormRun : public statement::FormOutput {
 public:
  // Paper with the given bottom margin, or a screen of width × height when width > 0.
  explicit FormRun(int pageBottom = -2700, int width = 0, int height = 0);
  FormRun(const FormRun&) = delete;
  FormRun& operator=(const FormRun&) = delete;

  print::PageEngine e;
  print::Recorder rec;
  // Answers at full screen pages: kNextPage or kAborted; when empty, "Weiterblättern".
  std::deque<int> answers;
  int pageWaits = 0;
  int endWaits = 0;
  int printerOpens = 0;
  bool cancelPrintDialog = false;
  int uploads = 0;

  FormRun& produce(statement::FormChoice choice, const data::Entries& journal, const data::PlanLookup& plan,
                   const std::string& year = "2023");

  // Pages that show something, as rows with the dotted fills taken out ("SUMME" rather than
  // "SUMME......") and a line of "* " as "* * *".
  std::vector<QStringList> pages() const;
  QStringList allRows() const;
  // The first text op equal to text, and its right edge in its own font.
  const print::Recorder::Op* find(const QString& text) const;
  int rightEdge(const print::Recorder::Op& op);

  bool openPrinter(print::PageEngine& engine) override;
  void openScreen(print::PageEngine& engine) override;
  void upload() override { ++uploads; }
};

// Plain rows: fills and star lines reduced as FormRun::pages does.
QStringList plainRows(const QStringList& rows);

// The plan of the statement tests: the small plan with the main groups P01 and C01's second account.
const data::PlanLookup& plan();

// A year with opening entries, income, a refund that nets a group to zero, an expense, a deposit
// into securities, a loan repayment and a liability group that nets to zero:
//   net worth 400,00 on 1 January, 520,00 on 31 December; liquidity at the end 470,00.
data::Entries typicalYear();

// The widest a year can be: parish, place and deanery of 60 capitals, main-group and account
// texts of 60 characters, and a short code " A9" of its own main group.
std::vector<data::PlanRecord> widestPlanRecords();

// The largest figures: single entries of the largest amount the tables hold, positive and
// negative, groups of one account beside groups of two, and totals beyond one entry's maximum.
data::Entries largestAmounts();

}  // namespace formtest
