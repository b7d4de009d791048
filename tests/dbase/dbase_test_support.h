#pragma once

#include <string>
#include <vector>

#include "dbase/table.h"

namespace dbase::test {

// A fresh temporary folder per test, removed afterwards.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Runs a command through /bin/sh; returns its exit status and stdout.
struct CommandResult {
  int status = -1;
  std::string out;
};
CommandResult run(const std::string& command);
std::string quote(const std::string& s);
std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& bytes);
void copyFile(const std::string& from, const std::string& to);

// The journal layout the program uses, for tests of the engine.
FieldList journalFields();
dbase::Record journalRow(const Table& t, int nummer, const char* date, const char* cod, const char* codd,
                         const char* text, int64_t einnahmeCents, int64_t ausgabeCents);

// Perl XBase walk of one tag: one "key<TAB>recno" line per entry, N keys as value, D as Julian day.
std::vector<std::string> perlWalk(const std::string& dbf, const std::string& tag, char type);
// The same walk through our engine.
std::vector<std::string> engineWalk(Table& table, const std::string& tag);

}  // namespace dbase::test
