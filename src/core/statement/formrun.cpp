#include "core/statement/forms.h"

namespace statement {

void produceForms(print::PageEngine& e, const FormSource& source, FormChoice choice, FormOutput& output) {
  const bool all = choice == FormChoice::All;
  const bool printer = e.output == print::kPrinter;
  const int first = all ? 1 : static_cast<int>(choice);
  const int last = all ? 5 : static_cast<int>(choice);
  e.listKind = print::kAnnualStatement;
  e.paging = print::kDrawing;
  bool printing = false;  // the print job is open
  for (int n = first; n <= last; ++n) {
    if (n == static_cast<int>(FormChoice::Upload)) {
      if (!printer) output.upload();
      break;
    }
    if (!printer) {
      output.openScreen(e);
    } else if (!printing) {
      // One print dialog for the whole job: cancelling it cancels every form.
      if (!output.openPrinter(e)) {
        e.output = print::kCancelled;
        return;
      }
      printing = true;
    } else {
      // The summary's first sheet carries no number: it follows the title page.
      e.newSheet(n != static_cast<int>(FormChoice::Summary));
    }
    switch (static_cast<FormChoice>(n)) {
      case FormChoice::TitlePage:
        drawTitlePage(e, source.title);
        break;
      case FormChoice::Summary:
        drawSummary(e, source);
        break;
      case FormChoice::AssetStatement:
        drawAssetStatement(e, source);
        break;
      case FormChoice::AccountBreakdown:
        drawAccountBreakdown(e, source);
        break;
      default:
        break;
    }
    if (!printer) {
      e.finishScreenList();
      e.totalSum.clear();
      e.surface().clear();
      output.screenFormEnded();
    }
  }
  if (printing) e.endPrinted();
}

}  // namespace statement
