#pragma once

// `restoreGroupTexts`: every sub group's TEXTH becomes the TEXT of its main group again
// (after the plan editor changed a main group text). Sub groups of kind V keep their own texts.

#include <memory>
#include <string>

#include "dbase/table.h"

namespace data {

// On an account plan that this process holds (exclusively, no view open).
void restoreGroupTexts(const std::shared_ptr<dbase::Table>& plan);
// Opens the plan file exclusively for the run.
void restoreGroupTexts(const std::string& planPath);

}  // namespace data
