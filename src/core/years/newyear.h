#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/util/programvalues.h"
#include "core/years/yearlist.h"
#include "dbase/view.h"

namespace years {

// The stems of a new year file pair ("kr202401", "kw202401").
struct NewYear {
  std::string journalStem;
  std::string planStem;
  std::string journalName() const { return journalStem + ".dbf"; }
  std::string planName() const { return planStem + ".dbf"; }
};

enum class TemplateResult { Done, TemplateMissing };

// Whether text is a year as the new-year input takes it: four digits.
bool isYearText(const std::string& text);

// Creates kr<year><NN>.dbf and kw<year><NN>.dbf from the templates: NN follows every file of
// that year in the data folder; the journal gets one entry (number 1, dated today). The
// templates' indexes are rebuilt first. Returns nullopt and sets missing when a template is
// absent. Throws years::Error for a year that is not four digits, when the year already has 99
// pairs, or when a file of that name exists; nothing is created or replaced then. The four files
// are put in place together (FolderChange); the caller holds the data folder's lock.
std::optional<NewYear> createYear(const util::ProgramValues& values, const std::string& year,
                                  std::string* missing = nullptr);

// The checks and names of createYear without writing the pair: the templates' indexes are
// rebuilt; nullopt and missing set when a template is absent; years::Error as createYear.
std::optional<NewYear> nextYearNames(const util::ProgramValues& values, const std::string& year,
                                     std::string* missing = nullptr);
// A new journal at path: a full copy of the data folder's template journal, opened exclusively
// without index, so that its rows are written fast; addNewJournalTags then gives it the tags
// nummer, cod, datum and codd in one pass.
std::shared_ptr<dbase::Table> copyJournalTemplate(const std::string& dataFolder, const std::string& path);
void addNewJournalTags(dbase::Table& journal);

// The header record of an account plan ("  PFAR", the first in code order): parish, place and
// deanery, typed by the user (Windows-1252).
class HeaderEditor {
 public:
  // Opens the plan shared and stands on its first record.
  explicit HeaderEditor(const std::string& planPath);
  std::string text() { return field("TEXT"); }
  std::string texth() { return field("TEXTH"); }
  std::string texta() { return field("TEXTA"); }
  // Posts the three texts into the header record.
  void save(const std::string& parish, const std::string& place, const std::string& deanery);

 private:
  std::string field(const char* name);
  std::shared_ptr<dbase::Table> table_;
  std::optional<dbase::View> view_;
};

// Opening a listed year: Hauptdatei "Kr"+YYYY+NN+".dbf", Kontodatei "Kw"+YYYY+NN+".dbf", and the
// journal packed (a failure, such as another process holding it, is ignored).
void openListedYear(util::ProgramValues& values, const YearLine& line);

}  // namespace years
