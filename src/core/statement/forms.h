#pragma once

// The annual statement: the title page and the three numbered forms (summary, asset statement,
// account breakdown), drawn through the page engine on paper or on the screen page.

#include <QString>
#include <string>
#include <string_view>

#include "core/data/yeardata.h"
#include "core/print/pageengine.h"

namespace statement {

// What the form heads print besides the figures. Texts are Windows-1252 as stored.
struct FormTitle {
  std::string parish;   // TEXT of the plan's header record
  std::string place;    // TEXTH
  std::string deanery;  // TEXTA
  std::string year;     // the year of the journal's file name, "2023"
  std::string version;  // "Vers. 4.78"
};

// The title from the plan's header record; `year` is taken as given.
FormTitle formTitle(const data::PlanLookup& plan, std::string year, std::string version);

// The year the forms describe.
struct FormSource {
  const data::Entries& journal;
  const data::PlanLookup& plan;
  FormTitle title;
};

// Each form draws from the current line position of an output already opened and stops drawing
// once a screen list is aborted (the records are still read to the end).
void drawTitlePage(print::PageEngine& e, const FormTitle& title);
void drawSummary(print::PageEngine& e, const FormSource& source);
void drawAssetStatement(print::PageEngine& e, const FormSource& source);
void drawAccountBreakdown(print::PageEngine& e, const FormSource& source);

// The choice of the statement box.
enum class FormChoice {
  All = 0,               // "ALLE FORMULARE"
  TitlePage = 1,         // "1 - Titelblatt"
  Summary = 2,           // "2 - Zusammenfassung"
  AssetStatement = 3,    // "3 - Vermögensstand "
  AccountBreakdown = 4,  // "4 - Spezifizierung"
  Upload = 5,            // "--> WEB-Übermittlung der Daten an die Sorvat"
};

// Where the production sends the forms: the print window, the tool, tests.
class FormOutput {
 public:
  virtual ~FormOutput() = default;
  // Opens printed output and begins the engine on it; false when the print dialog was cancelled
  // or the printer refused (then nothing more is printed).
  virtual bool openPrinter(print::PageEngine& e) = 0;
  // Opens the screen page and begins the engine on it.
  virtual void openScreen(print::PageEngine& e) = 0;
  // A screen form has ended: its page is wiped; the window tidies up before the next form.
  virtual void screenFormEnded() {}
  // "--> WEB-Übermittlung ...": on the screen only, after the forms.
  virtual void upload() {}
};

// Produces the chosen forms on the output `e.output` names (screen or printer). On paper all
// forms make one document, each beginning a new sheet, every sheet but the title page numbered;
// on the screen each form ends with "ENDE DER LISTE" and an abort ends only the form shown.
// A cancelled print dialog ends the production.
void produceForms(print::PageEngine& e, const FormSource& source, FormChoice choice, FormOutput& output);

}  // namespace statement
