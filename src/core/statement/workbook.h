#pragma once

// The workbook the diocesan office receives: the parish, the carry-over of every account group,
// the journal of all movements of the cash, asset and liability accounts, and a per-account
// account breakdown with group totals. Built as plain cells first, then written as .xlsx.

#include <QString>
#include <cstdint>
#include <functional>
#include <variant>
#include <vector>

#include "core/data/yeardata.h"

namespace statement {

// A cell: empty, text or number. Amounts are numbers in Euro, unrounded.
using CellValue = std::variant<std::monostate, QString, double>;

struct Sheet {
  QString name;
  // rows[r][c] is the cell of row r + 1, column c + 1; missing cells are empty.
  std::vector<std::vector<CellValue>> rows;

  // Row and column from 1, as the spreadsheet counts; an empty text leaves the cell empty.
  void set(int row, int column, CellValue value);
  CellValue at(int row, int column) const;
};

struct Workbook {
  std::vector<Sheet> sheets;  // "Pfarrei", "Uebertrag", "Journal", "Spezifikationen"
  const Sheet* sheet(const QString& name) const;
};

// The workbook of a year. `yearText` is the year and sequence of the plan's file name
// ("2023/01"). `progress` is told how many of all records have been processed so far.
Workbook buildWorkbook(const data::Entries& journal, const data::PlanLookup& plan, const QString& yearText,
                       const std::function<void(int done, int total)>& progress = {});

}  // namespace statement
