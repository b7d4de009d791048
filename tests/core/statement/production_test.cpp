// The production of the statement box: which forms, on which sheets and screen pages, in one job.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "support/formfixture.h"
#include "support/printfixture.h"

namespace {

using formtest::FormRun;
using statement::FormChoice;

// The whole row must match, so a number printed together with other text does not count: for 2
// only "- 2 -" will do.
bool isPageNumber(const QString& row, int number) { return row == QStringLiteral("- %1 -").arg(number); }

// Counts the rows that consist of nothing but a page number of some value. The anchors keep a row
// such as "- 2 - Summe" out of the count.
int pageNumbers(const QStringList& rows) {
  static const QRegularExpression number(QStringLiteral("^- \\d+ -$"));
  return static_cast<int>(rows.filter(number).size());
}

TEST(Production, AllFormsOnPaperAreOneJobWithEveryFormOnANewSheet) {
  // The shorter sheet breaks the same forms at other lines. What is checked must hold for both,
  // which is why the number of pages has only a lower limit: the title and three forms.
  for (int bottom : {-2700, -1200}) {
    SCOPED_TRACE(bottom);
    FormRun run(bottom);
    run.produce(FormChoice::All, formtest::typicalYear(), formtest::plan());
    EXPECT_EQ(run.printerOpens, 1);
    EXPECT_TRUE(run.rec.finished());
    EXPECT_EQ(run.uploads, 0);
    const std::vector<QStringList> pages = run.pages();
    ASSERT_GE(pages.size(), 4u);
    EXPECT_EQ(pages[0].first(), QStringLiteral("DIÖZESE LENDRIA | (Vers. 4.78) | Dekanat: EISACKTAL"));
    EXPECT_EQ(pageNumbers(pages[0]), 0) << "the title page carries no number";
    QStringList formsInOrder;
    // The title page is skipped but still counted: pages[1] must end with "- 2 -".
    for (size_t i = 1; i < pages.size(); ++i) {
      EXPECT_EQ(pageNumbers(pages[i]), 1) << "page " << i + 1;
      EXPECT_TRUE(isPageNumber(pages[i].last(), static_cast<int>(i) + 1)) << pages[i].last().toStdString();
      // A form's first sheet is known by its place row, and the row below names the form. Exactly
      // three may match, so a sheet that continues a form must not begin with the place row.
      if (pages[i].first() == QStringLiteral("Ort: Brixen")) formsInOrder << pages[i][1];
    }
    EXPECT_EQ(formsInOrder, (QStringList{"Pfarrei: ST. MARTIN | (Formular 1 von 4)",
                                         "Pfarrei: ST. MARTIN | (Formular 2 von 4)",
                                         "Pfarrei: ST. MARTIN | (Formular 3 von 4)"}));
  }
}

// Every line of the forms waits for room, section titles too: on a short sheet nothing but the
// page number stands below the bottom margin. (The title page is one fixed sheet.)
TEST(Production, NothingOfTheFormsFallsBelowTheBottomMargin) {
  // Three heights move the page break to different lines, so that a line printed without asking
  // for room shows up on at least one of them.
  for (int bottom : {-800, -1000, -1300}) {
    SCOPED_TRACE(bottom);
    FormRun run(bottom);
    run.produce(FormChoice::All, formtest::typicalYear(), formtest::plan());
    ASSERT_GE(run.rec.pages().size(), 5u);
    for (size_t p = 1; p < run.rec.pages().size(); ++p) {
      // Heights are negative downwards: a larger y stands higher on the sheet, and whatever passes
      // the check below lies under the margin.
      for (const auto* t : run.rec.pages()[p].texts()) {
        // The page check lets a line begin down to the margin less the rules' offset.
        if (t->y >= bottom - run.e.ruleOffset) continue;
        EXPECT_TRUE(t->text.startsWith(QStringLiteral("- "))) << t->text.toStdString() << " at " << t->y;
      }
    }
  }
}

TEST(Production, OneFormPrintedAloneIsADocumentNumberedFromOne) {
  FormRun run;
  // Within the job of all forms the first number printed is 2, because the title page counts.
  // Alone, the summary has no page before it and starts at 1.
  run.produce(FormChoice::Summary, formtest::typicalYear(), formtest::plan());
  EXPECT_EQ(run.printerOpens, 1);
  const std::vector<QStringList> pages = run.pages();
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0][1], QStringLiteral("Pfarrei: ST. MARTIN | (Formular 1 von 4)"));
  EXPECT_TRUE(isPageNumber(pages[0].last(), 1));
}

TEST(Production, ACancelledPrintDialogCancelsEveryForm) {
  FormRun run;
  // Must be set before produce, which opens the printer.
  run.cancelPrintDialog = true;
  run.produce(FormChoice::All, formtest::typicalYear(), formtest::plan());
  EXPECT_EQ(run.printerOpens, 1);  // not asked again for each form
  EXPECT_TRUE(run.pages().empty());
  // The cancelled state stays in the output after the run.
  EXPECT_EQ(run.e.output, print::kCancelled);
}

TEST(Production, AllFormsOnTheScreenEachEndWithEndOfListThenTheUpload) {
  FormRun run(-2700, 800, 600);
  run.produce(FormChoice::All, formtest::typicalYear(), formtest::plan());
  // One wait each for the title page and the three numbered forms.
  EXPECT_EQ(run.endWaits, 4);
  EXPECT_EQ(run.uploads, 1);
  const QStringList rows = run.allRows();
  int at = 0;
  for (const char* part :
       {"DIÖZESE LENDRIA", "über die ordentliche Verwaltung der Pfarrei", "(Formular 1 von 4)",
        "GESAMTSUMME VERMÖGEN", "(Formular 2 von 4)", "Dem Bischöflichen Quendal vorbehalten",
        "(Formular 3 von 4)", "GESAMTSUMME VERMÖGEN"}) {
    // Each search starts from the row found before, so the parts must come in this order. That
    // also makes the second total a separate find, after form 3.
    at = printtest::findRow(rows, QString::fromUtf8(part), at);
    // Stops here because -1 would otherwise become the start of the next search.
    ASSERT_GE(at, 0) << part;
  }
  EXPECT_EQ(pageNumbers(rows), 0);
}

TEST(Production, AnAbortEndsOnlyTheFormShown) {
  FormRun run(-2700, 800, 600);
  // Only the first wait gets this answer; the waits after it run on normally, so the later forms
  // are shown in full.
  run.answers = {print::kAborted};  // at the title page's first screen page
  run.produce(FormChoice::All, formtest::typicalYear(), formtest::plan());
  const QStringList rows = run.allRows();
  EXPECT_EQ(printtest::findRow(rows, QStringLiteral("über die ordentliche Verwaltung der Pfarrei")), -1);
  EXPECT_EQ(run.endWaits, 3);  // the aborted form has no end of list
  // Two totals, as in a run without an abort: the title page has none to lose.
  EXPECT_EQ(printtest::countRows(rows, QStringLiteral("GESAMTSUMME VERMÖGEN")), 2);
  EXPECT_GE(printtest::findRow(rows, QStringLiteral("Dem Bischöflichen Quendal vorbehalten")), 0);
}

TEST(Production, TheUploadChoiceDoesNothingOnPaper) {
  FormRun paper;
  paper.produce(FormChoice::Upload, formtest::typicalYear(), formtest::plan());
  EXPECT_EQ(paper.uploads, 0);
  EXPECT_EQ(paper.printerOpens, 0);
  FormRun screen(-2700, 800, 600);
  screen.produce(FormChoice::Upload, formtest::typicalYear(), formtest::plan());
  EXPECT_EQ(screen.uploads, 1);
  // On the screen the choice uploads without showing any form first.
  EXPECT_TRUE(screen.pages().empty());
}

}  // namespace
