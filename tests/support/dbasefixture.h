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

// Little-endian integers inside file bytes held in a string.
uint32_t get32(const std::string& bytes, size_t at);
uint16_t get16(const std::string& bytes, size_t at);
void put32(std::string& bytes, size_t at, uint32_t value);

// Header page of the tag of this name in an index file's tag table; 0 when there is none.
uint32_t tagHeaderPage(const std::string& mdx, const std::string& name);
// Offset of the leftmost leaf block of that tag.
size_t firstLeaf(const std::string& mdx, const std::string& tag);

// A journal of the given number of rows from a seeded generator, with the program's four tags
// (cod, codd, datum, nummer); NUMMER runs 1, 2, 3 ... and every seventh row is deleted.
void writeJournal(const std::string& dbf, int rows, unsigned seed);

// Live rows of a journal as "NUMMER|DATUM|COD|AUSGABE in cents", in stored order, read by
// python3-dbfread, by Perl XBase and by our engine.
std::vector<std::string> dbfreadRows(const std::string& dbf);
std::vector<std::string> perlRows(const std::string& dbf);
std::vector<std::string> engineRows(const Table& table);

// A journal that a write left behind: it passes check(), and dbfread, Perl XBase (rows and every
// tag walk) and our engine read the same.
void expectSoundAndReadAlike(const std::string& dbf, const std::string& what);

// Walks every tag of the table both ways and searches in it: each walk must end, with its rows or
// with IndexDamaged, within a number of steps that a sound index never needs.
void expectEveryWalkEnds(const std::string& dbf, const std::string& what);

// Perl XBase walk of one tag: one "key<TAB>recno" line per entry, N keys as value, D as Julian day.
std::vector<std::string> perlWalk(const std::string& dbf, const std::string& tag, char type);
// The same walk through our engine.
std::vector<std::string> engineWalk(Table& table, const std::string& tag);

}  // namespace dbase::test
