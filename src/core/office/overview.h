#pragma once

// The office's overview of a folder of uploads: one row per parish and year, and every finding,
// with the checks that compare uploads (a second upload of a year, the previous year's closing).
// The uploads are read in parallel; one at a time is held in memory per worker.

#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/office/uploadcheck.h"

namespace office {

struct OverviewOptions {
  std::optional<int> year;  // only this year (its previous year is read for the comparison)
  int threads = 0;          // 0: one per core
  // Uploads read so far of all to read; called from the workers, one call at a time.
  std::function<void(int done, int total)> progress;
};

struct Overview {
  int uploadsRead = 0;
  std::vector<int> years;  // one sheet each, ascending
  std::vector<UploadSummary>
      rows;  // the upload that counts per parish and year: by year, deanery, parish, place
  std::vector<Finding> findings;  // by deanery, parish, place, year, code and kind
};

Overview buildOverview(const QString& folder, const StandardPlans& standard,
                       const OverviewOptions& options = {});

}  // namespace office
