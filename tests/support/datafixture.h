#pragma once

// Helpers of the data tests: scratch folders, small plans built in the test, reading tables back.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/data/plantable.h"

namespace datatest {

// A fresh folder below the system's temporary folder, removed with everything in it at the end.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string file(std::string_view name) const;

 private:
  std::string path_;
};

data::PlanRecord row(std::string_view cod, std::string_view text, std::string_view texth = {},
                     std::string_view texta = {});
// Creates name in dir as an account plan with these rows (in this stored order) and its tags.
std::string makePlan(const TempDir& dir, std::string_view name, const std::vector<data::PlanRecord>& rows);

std::vector<data::PlanRecord> planInCodeOrder(const std::string& path);
std::vector<data::PlanRecord> planInStoredOrder(const std::string& path);
// The record of a code, or an empty record (cod empty) when the plan has none.
data::PlanRecord findCode(const std::vector<data::PlanRecord>& plan, std::string_view cod);
int countCode(const std::vector<data::PlanRecord>& plan, std::string_view cod);

std::string fileBytes(const std::string& path);
// Standard output of a shell command; fails the test when it exits non-zero.
std::string run(const std::string& command);

}  // namespace datatest
