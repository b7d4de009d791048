#pragma once

#include <QString>

#include "core/statement/workbook.h"

namespace statement {

// The name of the workbook in the documents folder.
inline constexpr const char* kWorkbookName = "kolv.mappe.xlsx";

// Writes the workbook as .xlsx to path: into a temporary file beside it that replaces the file
// at path only once complete, so a failure never leaves half a workbook under the real name.
// Throws Error (ExportFailed) with a German message.
void writeXlsx(const Workbook& book, const QString& path);
// The same, giving up each row of book once it is written: the writer's own cells then take the
// memory the rows leave instead of fresh pages.
void writeXlsx(Workbook&& book, const QString& path);

// The user's documents folder (XDG), created when missing. Throws Error (ExportFailed).
QString documentsFolder();

}  // namespace statement
