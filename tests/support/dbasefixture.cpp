/*
 * Builds journals, reads and patches their files at byte level, and checks the engine against two
 * outside readers, dbfread and Perl XBase. The readers run as child processes through run(), and
 * their output becomes lines in the format that engineRows and engineWalk produce, so comparing
 * two vectors shows each difference. expectSoundAndReadAlike does this for intact tables, while
 * expectEveryWalkEnds takes tables with damaged indexes and accepts an engine error only if it
 * carries IndexDamaged. The interpreters come from KOLV_PYTHON and KOLV_PERL.
 */
#include "support/dbasefixture.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include <gtest/gtest.h>

#include "dbase/keys.h"
#include "dbase/mdx.h"
#include "dbase/view.h"

namespace dbase::test {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "kolvdbase-XXXXXX").string();
  if (!mkdtemp(pattern.data())) std::abort();
  path_ = pattern;
}

TempDir::~TempDir() { std::filesystem::remove_all(path_); }

std::string quote(const std::string& s) {
  std::string out = "'";
  // A quote can't be escaped inside single quotes, so each one closes the string, adds an escaped
  // quote and opens it again: it's becomes 'it'\''s'.
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

CommandResult run(const std::string& command) {
  CommandResult r;
  FILE* p = popen(command.c_str(), "r");
  // status is still -1 here, so a command that could not start counts as failed.
  if (!p) return r;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  const int status = pclose(p);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

void copyFile(const std::string& from, const std::string& to) {
  std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
  // The copy takes over the source's permissions, so without this a copy of a read-only file would
  // refuse later writes.
  std::filesystem::permissions(to, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
}

FieldList journalFields() {
  return {{"NUMMER", FieldType::Float, 10, 0},     {"DATUM", FieldType::Date, 8, 0},
          {"COD", FieldType::Character, 6, 0},     {"CODD", FieldType::Character, 6, 0},
          {"TEXT", FieldType::Character, 63, 0},   {"EINNAHME", FieldType::Numeric, 16, 2},
          {"AUSGABE", FieldType::Numeric, 16, 2},  {"EA", FieldType::Numeric, 1, 0},
          {"EROEFFNUNG", FieldType::Numeric, 1, 0}};
}

Record journalRow(const Table& t, int nummer, const char* date, const char* cod, const char* codd,
                  const char* text, int64_t einnahmeCents, int64_t ausgabeCents) {
  Record r = t.blankRecord();
  r.setNumber("NUMMER", nummer);
  r.setDate("DATUM", date ? Date::fromDbf(date) : std::nullopt);
  r.setText("COD", cod);
  r.setText("CODD", codd);
  r.setText("TEXT", text);
  r.setScaled("EINNAHME", einnahmeCents, 2);
  r.setScaled("AUSGABE", ausgabeCents, 2);
  // Any non-zero AUSGABE gives EA 1, a negative one included; a row without it gives 2.
  r.setNumber("EA", ausgabeCents ? 1 : 2);
  r.setNumber("EROEFFNUNG", 0);
  return r;
}

uint32_t get32(const std::string& bytes, size_t at) {
  uint32_t v = 0;
  // Starts with the highest byte, so 01 02 00 00 gives 0x0201 = 513. The cast to uint8_t keeps
  // bytes from 0x80 up from being sign-extended, and at() throws past the end of the string.
  for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(bytes.at(at + static_cast<size_t>(i)));
  return v;
}

uint16_t get16(const std::string& bytes, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(bytes.at(at)) | static_cast<uint8_t>(bytes.at(at + 1))
                                                                        << 8);
}

void put32(std::string& bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes.at(at + static_cast<size_t>(i)) = static_cast<char>(value >> (8 * i));
}

uint32_t tagHeaderPage(const std::string& mdx, const std::string& name) {
  for (uint16_t i = 0; i < get16(mdx, 28); ++i) {
    // Slots are 32 bytes each from offset 544, with the header page in the first four bytes and
    // the name after it: the second tag's slot is at 576 and its name at 580.
    const size_t slot = 544 + 32 * static_cast<size_t>(i);
    // Comparing one character more takes in the terminating zero, so cod does not match the slot
    // of codd.
    if (mdx.compare(slot + 4, name.size() + 1, name.c_str(), name.size() + 1) == 0) return get32(mdx, slot);
  }
  return 0;
}

// Goes from the tag's root block down to the first child each time. The tag must exist, because
// page 0 from tagHeaderPage would make the start of the file pass for a tag header.
size_t firstLeaf(const std::string& mdx, const std::string& tag) {
  const size_t header = tagHeaderPage(mdx, tag) * size_t{512};
  const size_t item = get16(mdx, header + 18);
  // Page numbers count units of 512 bytes. A block starts with its entry count and has its entries
  // from byte 8, each item bytes long; a non-zero page number behind the last entry marks an inner
  // block. With 3 entries of 12 bytes the loop looks at offset 8 + 36 = 44.
  size_t at = get32(mdx, header) * size_t{512};
  while (get32(mdx, at + 8 + get32(mdx, at) * item) != 0) at = get32(mdx, at + 8) * size_t{512};
  return at;
}

void writeJournal(const std::string& dbf, int rows, unsigned seed) {
  Table::create(dbf, journalFields());
  auto t = Table::open(dbf, OpenMode::Exclusive);
  t->addTags({{"cod", "COD"}, {"codd", "CODD"}, {"datum", "DATUM"}, {"nummer", "NUMMER"}});
  std::mt19937 rng(seed);
  for (int n = 1; n <= rows; ++n) {
    const std::string date = "2024" + std::string(1, static_cast<char>('0' + rng() % 2)) +
                             std::to_string(1 + rng() % 9) + std::to_string(10 + rng() % 18);
    const std::string cod = " A0" + std::to_string(100 + rng() % 60);
    // There are only five CODD values, C0200 to C0204, so this tag gets long runs of equal keys
    // once the journal is large.
    const std::string codd = " C0" + std::to_string(200 + rng() % 5);
    // About one row in twenty is written without a date, and AUSGABE runs from -20000 to 79999
    // cents, so missing dates and negative amounts occur too.
    t->append(journalRow(*t, n, rng() % 20 ? date.c_str() : nullptr, cod.c_str(), codd.c_str(), "Buchung", 0,
                         static_cast<int64_t>(rng() % 100000) - 20000));
    if (n % 7 == 0) t->setDeleted(static_cast<uint32_t>(n), true);
  }
}

namespace {
std::vector<std::string> lines(const CommandResult& r, const std::string& tool) {
  std::vector<std::string> out;
  std::istringstream in(r.out);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  // The failure goes in as the first line, so the result differs from the engine's even when the
  // tool printed nothing, and the test output shows the cause.
  if (r.status != 0) out.insert(out.begin(), tool + " failed: " + std::to_string(r.status));
  return out;
}
}  // namespace

std::vector<std::string> dbfreadRows(const std::string& dbf) {
  // The records of a dbfread table leave out deleted rows. round() is needed because a product
  // such as 98.4 * 100 may fall just below the whole cent, which %d alone would cut off.
  const std::string script =
      "import dbfread, sys\n"
      "t = dbfread.DBF(sys.argv[1], load=True, encoding='cp1252')\n"
      "for r in t.records:\n"
      "    d = r['DATUM'].strftime('%Y%m%d') if r['DATUM'] else ''\n"
      "    print('%d|%s|%s|%d' % (int(r['NUMMER']), d, r['COD'].strip(), round(r['AUSGABE'] * 100)))\n";
  return lines(run(std::string(KOLV_PYTHON) + " -c " + quote(script) + " " + quote(dbf) + " 2>&1"),
               "dbfread");
}

std::vector<std::string> perlRows(const std::string& dbf) {
  const std::string script =
      "use XBase; my $t = XBase->new($ARGV[0]) or die XBase->errstr; "
      "for my $i (0 .. $t->last_record) { "
      "my ($del, $n, $d, $c, $a) = $t->get_record($i, qw(NUMMER DATUM COD AUSGABE)); next if $del; "
      "$c =~ s/^\\s+|\\s+$//g; $d = q{} unless defined $d; $d =~ s/\\s+//g; "
      "printf qq{%d|%s|%s|%.0f\\n}, $n, $d, $c, $a * 100; }";
  return lines(run(std::string(KOLV_PERL) + " -e " + quote(script) + " " + quote(dbf) + " 2>&1"), "perl");
}

std::vector<std::string> engineRows(const Table& table) {
  std::vector<std::string> out;
  for (uint32_t r = 1; r <= table.recordCount(); ++r) {
    const Record rec = table.read(r);
    if (rec.deleted()) continue;
    std::string date = rec.raw("DATUM");
    if (date == "        ") date.clear();
    std::string cod = rec.text("COD");
    // For an empty or all-blank code find_first_not_of returns npos, and erase then clears the
    // whole string.
    cod.erase(0, cod.find_first_not_of(' '));
    out.push_back(std::to_string(static_cast<long long>(*rec.number("NUMMER"))) + "|" + date + "|" + cod +
                  "|" + std::to_string(rec.scaled("AUSGABE", 2).value_or(0)));
  }
  return out;
}

void expectSoundAndReadAlike(const std::string& dbf, const std::string& what) {
  auto t = Table::open(dbf, OpenMode::ReadOnly);
  const auto problems = t->check();
  EXPECT_TRUE(problems.empty()) << what << ": " << (problems.empty() ? "" : problems.front());
  const auto ours = engineRows(*t);
  EXPECT_EQ(dbfreadRows(dbf), ours) << what;
  EXPECT_EQ(perlRows(dbf), ours) << what;
  for (const auto& tag : t->tags()) {
    const char type = static_cast<char>(tag.type);
    EXPECT_EQ(perlWalk(dbf, tag.name, type), engineWalk(*t, tag.name)) << what << ", tag " << tag.name;
  }
}

namespace {
// A search value for a tag, taken from a row; nullopt for a blank number or date.
std::optional<KeyValue> keyValueOf(const Record& row, const TagInfo& tag) {
  // tag.expression is used as a field name, so this works for tags on one plain field, not for
  // composed expressions.
  switch (tag.type) {
    case KeyType::Numeric:
      if (auto n = row.number(tag.expression)) return KeyValue(*n);
      return std::nullopt;
    case KeyType::Date:
      if (auto d = row.date(tag.expression)) return KeyValue(*d);
      return std::nullopt;
    default:
      return KeyValue(row.raw(tag.expression));
  }
}
}  // namespace

void expectEveryWalkEnds(const std::string& dbf, const std::string& what) {
  auto expectDamaged = [&](const Error& e, const std::string& walk) {
    EXPECT_EQ(e.code(), ErrorCode::IndexDamaged) << what << ", " << walk << ": " << e.what();
  };
  std::shared_ptr<Table> t;
  try {
    t = Table::open(dbf, OpenMode::ReadOnly);
  } catch (const Error& e) {
    expectDamaged(e, "opening");
    return;
  }
  // A single changed byte can make a walk meet at most one subtree twice over.
  const uint32_t budget = 2 * t->recordCount() + 10;
  for (const auto& tag : t->tags()) {
    View v(t);
    v.setOrder(tag.name);
    for (const int direction : {1, -1}) {
      const std::string walk = tag.name + (direction > 0 ? " forward" : " backward");
      // Each direction has its own try, so damage met going forward does not skip the backward
      // walk.
      try {
        uint32_t steps = 0;
        for (bool ok = direction > 0 ? v.first() : v.last(); ok; ok = direction > 0 ? v.next() : v.prior()) {
          v.current();
          if (++steps > budget) {
            ADD_FAILURE() << what << ", " << walk << ": no end after " << steps << " rows";
            break;
          }
        }
      } catch (const Error& e) {
        expectDamaged(e, walk);
      }
    }
    for (uint32_t r = 1; r <= t->recordCount(); r += 37) {
      const auto value = keyValueOf(t->read(r), tag);
      if (!value) continue;
      try {
        v.findKey(*value);
        v.findNearest(*value);
        if (tag.type != KeyType::Character) {
          v.setRange(*value, *value);
          v.count();
          v.clearRange();
        }
      } catch (const Error& e) {
        expectDamaged(e, tag.name + " search");
      }
    }
  }
  try {
    // The list of problems is dropped, since a damaged index may well have some; only an exception
    // with another code fails the test.
    t->check();
  } catch (const Error& e) {
    expectDamaged(e, "check");
  }
}

std::vector<std::string> perlWalk(const std::string& dbf, const std::string& tag, char type) {
  std::string mdx = Table::indexPathFor(dbf);
  // Numeric keys go out as the hex of their bytes, so the comparison with engineWalk is exact to
  // the byte; date keys are unpacked as a double.
  const char* fmt = type == 'N' ? "unpack(q{H*}, $k)" : type == 'D' ? "unpack(q{d}, $k)" : "$k";
  const std::string script = "use XBase::Index; my $i = XBase::Index->new(q{" + mdx + "}, tag => q{" + tag +
                             "}) or die XBase::Index->errstr; $i->prepare_select; "
                             "while (my ($k, $r) = $i->fetch) { print " +
                             std::string(fmt) + ", qq{\\t$r\\n}; }";
  return lines(run(std::string(KOLV_PERL) + " -e " + quote(script) + " 2>&1"), "perl");
}

std::vector<std::string> engineWalk(Table& table, const std::string& tag) {
  std::vector<std::string> lines;
  const int t = table.requireTag(tag);
  const auto& info = table.index()->tags()[static_cast<size_t>(t)];
  table.index()->walk(t, [&](const Mdx::Entry& e) {
    std::string key;
    if (info.type == KeyType::Numeric) {
      static const char* hex = "0123456789abcdef";
      // unsigned char keeps both indexes within 0 to 15 for bytes from 0x80 up; 0x3a gives "3a".
      for (unsigned char c : e.key) key += std::string{hex[c >> 4], hex[c & 15]};
    } else if (info.type == KeyType::Date) {
      char buf[64];
      // Perl prints numbers with 15 significant digits, so this format gives the same text, such
      // as 2460311 for 1 January 2024.
      std::snprintf(buf, sizeof buf, "%.15g", dateKeyValue(reinterpret_cast<const uint8_t*>(e.key.data())));
      key = buf;
    } else {
      key = e.key;
    }
    lines.push_back(key + "\t" + std::to_string(e.recno));
    return true;
  });
  return lines;
}

}  // namespace dbase::test
