/*
 * Gives the data tests a scratch folder, plan tables created from records in memory and ways to
 * read them back. A test builds records with row(), stores them through makePlan and reads them
 * with planInCodeOrder or planInStoredOrder, then looks into the result with findCode and
 * countCode. The TempDir must outlive each use of its paths, since its destructor deletes the
 * folder.
 */
#include "support/datafixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "core/data/standardplan.h"
#include "dbase/query.h"
#include "dbase/view.h"

namespace datatest {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "kolv-data-XXXXXX").string();
  // mkdtemp replaces the six X in place, so it needs the string's own writable buffer, and pattern
  // then holds the real folder name.
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  // The error_code overload keeps a failed removal from throwing out of the destructor, which
  // would end the program.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::file(std::string_view name) const { return path_ + "/" + std::string(name); }

data::PlanRecord row(std::string_view cod, std::string_view text, std::string_view texth,
                     std::string_view texta) {
  data::PlanRecord r;
  r.cod = cod;
  r.text = text;
  r.texth = texth;
  r.texta = texta;
  return r;
}

std::string makePlan(const TempDir& dir, std::string_view name, const std::vector<data::PlanRecord>& rows) {
  const std::string path = dir.file(name);
  data::createPlanTable(path, rows);
  return path;
}

std::vector<data::PlanRecord> planInCodeOrder(const std::string& path) {
  dbase::View view(dbase::Table::open(path, dbase::OpenMode::ReadOnly));
  view.setOrder("cod");
  std::vector<data::PlanRecord> out;
  for (bool more = view.first(); more; more = view.next())
    out.push_back(data::readPlanRecord(view.current()));
  return out;
}

std::vector<data::PlanRecord> planInStoredOrder(const std::string& path) {
  std::vector<data::PlanRecord> out;
  for (const dbase::Record& r : dbase::selectWhere(*dbase::Table::open(path, dbase::OpenMode::ReadOnly))) {
    out.push_back(data::readPlanRecord(r));
  }
  return out;
}

data::PlanRecord findCode(const std::vector<data::PlanRecord>& plan, std::string_view cod) {
  for (const auto& r : plan) {
    if (r.cod == cod) return r;
  }
  return {};
}

int countCode(const std::vector<data::PlanRecord>& plan, std::string_view cod) {
  int n = 0;
  for (const auto& r : plan) n += r.cod == cod;
  return n;
}

std::string fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

std::string run(const std::string& command) {
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) {
    ADD_FAILURE() << "cannot run " << command;
    return out;
  }
  char buffer[4096];
  // Appending exactly n bytes keeps zero bytes in the output and needs no terminator in the
  // buffer.
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  const int status = ::pclose(pipe);
  // pclose returns the wait status, so an end by a signal fails the test as well as a non-zero
  // exit.
  EXPECT_EQ(status, 0) << command << "\n" << out;
  return out;
}

}  // namespace datatest
