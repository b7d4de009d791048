// kolvdbf: inspect and maintain the program's dBASE tables from the command line.
#include <QStringList>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "core/data/cp1252.h"
#include "core/data/indexrebuild.h"
#include "dbase/keys.h"
#include "dbase/mdx.h"
#include "dbase/reindex.h"
#include "dbase/table.h"
#include "dbase/view.h"
#include "tool/commandline.h"

namespace {

using tool::CommandLine;

// Key types other than Numeric and Date fall through to the default and print as "C".
const char* typeName(dbase::KeyType t) {
  switch (t) {
    case dbase::KeyType::Numeric:
      return "N";
    case dbase::KeyType::Date:
      return "D";
    default:
      return "C";
  }
}

// Numbers the program cannot read ("12,50 Euro", "1e300", "****"): it never counts them as 0, so
// check names them. Blank is a number (0).
std::vector<std::string> unreadableNumbers(const dbase::Table& table) {
  std::vector<std::string> problems;
  // Record numbers start at 1. The loop does not skip deleted rows: recordCount() includes them,
  // as the subtraction in info() shows.
  for (uint32_t r = 1; r <= table.recordCount(); ++r) {
    const dbase::Record record = table.read(r);
    for (size_t i = 0; i < record.fields().size(); ++i) {
      const dbase::FieldDef& f = record.fields()[i];
      const int field = static_cast<int>(i);
      // A field is passed over when it is no number field, when it is blank, or when scaled() can
      // read it. The order matters: scaled() is asked only about Numeric and Float fields that
      // hold some text.
      if ((f.type != dbase::FieldType::Numeric && f.type != dbase::FieldType::Float) || record.isBlank(field) ||
          record.scaled(field, f.decimals))
        continue;
      std::string text = record.raw(field);
      // Cuts the padding on both sides, so "  12,50 Euro " is quoted as "12,50 Euro". Text made of
      // blanks alone would also come out well: the first erase empties it, and npos + 1 wraps to 0
      // in the second.
      text.erase(0, text.find_first_not_of(' '));
      text.erase(text.find_last_not_of(' ') + 1);
      problems.push_back("Satz " + std::to_string(r) + ": das Feld " + f.name + " enthält keine Zahl (\"" +
                         data::cp1252ToUtf8(text) + "\").");
    }
  }
  return problems;
}

// An interrupted change leaves the index behind the rows: the refusal says how to repair it.
std::shared_ptr<dbase::Table> openReadable(const std::string& file) {
  // Used by the commands that only read. addTag() and pack() open the table themselves with
  // Exclusive, so their errors reach main() without the repair hint.
  try {
    return dbase::Table::open(file, dbase::OpenMode::ReadOnly);
  } catch (const dbase::Error& e) {
    // Other errors go on as they are; the bare throw keeps the original exception object.
    if (!e.needsIndexRebuild()) throw;
    // The new error keeps the code of the old one and only lengthens its text.
    throw dbase::Error(e.code(), std::string(e.what()) + " Reparieren Sie ihn mit \"kolvdbf reindex " + file +
                                     "\" (im Programm: Menü \"Datei\", \"REORGANISATION\").");
  }
}

int info(const std::string& file) {
  const uint8_t flag = dbase::Table::headerByte(file, 28);
  auto t = openReadable(file);
  const auto d = t->lastUpdate();
  std::printf("Datei: %s\n", t->path().c_str());
  std::printf("Version: 0x%02X\n", dbase::Table::headerByte(file, 0));
  std::printf("Letzte Änderung: %02d.%02d.%04d\n", d.day, d.month, d.year);
  // Deleted rows are not counted here but derived: 120 records with 117 live ones show 3 deleted.
  std::printf("Sätze: %u (davon gelöscht: %u)\n", t->recordCount(), t->recordCount() - t->liveCount());
  std::printf("Kopflänge: %d\nSatzlänge: %d\n", t->headerLength(), t->recordLength());
  std::printf("Byte 28 (Produktionsindex): %u\n", flag);
  std::printf("Sprachtreiber (Byte 29): 0x%02X\n", t->languageDriver());
  std::printf("Felder:\n");
  // The cast prints the enumerator's own value as a character, so this column depends on the
  // values of FieldType. Key types go through typeName() instead.
  for (const auto& f : t->fields())
    std::printf("  %-10s %c %3d %2d\n", f.name.c_str(), static_cast<char>(f.type), f.length, f.decimals);
  std::printf("Indizes:\n");
  for (const auto& tag : t->tags())
    std::printf("  %-10s %s (%s, Schlüssellänge %d)\n", tag.name.c_str(), tag.expression.c_str(),
                typeName(tag.type), tag.keyLength);
  return 0;
}

int check(const std::string& file) {
  auto t = openReadable(file);
  // Gathers the table's own findings first and the unreadable numbers after them. Exit code 0
  // needs both lists empty; otherwise each finding becomes one line on standard error and the code
  // is 1.
  auto problems = t->check();
  // Moving is allowed because the returned vector is a temporary that lives until the loop ends
  // and is not used again.
  for (auto& p : unreadableNumbers(*t)) problems.push_back(std::move(p));
  if (problems.empty()) {
    std::printf("%s: in Ordnung (%u Sätze, %zu Indizes)\n", t->path().c_str(), t->recordCount(),
                t->tags().size());
    return 0;
  }
  for (const auto& p : problems) std::fprintf(stderr, "%s: %s\n", t->path().c_str(), p.c_str());
  return 1;
}

// One row: character fields without trailing blanks in UTF-8, others without leading blanks.
void appendRow(std::string& out, const dbase::Record& r) {
  const std::string_view bytes = r.bytes();
  bool firstField = true;
  for (const auto& f : r.fields()) {
    // The tab goes before each field but the first, so an empty field still keeps its column.
    if (!firstField) out += '\t';
    firstField = false;
    // The 1 skips the deletion mark at the start of a dBASE record; offsets count from the byte
    // behind it. A first field with offset 0 and length 6 takes bytes 1 to 6.
    std::string_view value = bytes.substr(1 + static_cast<size_t>(f.offset), static_cast<size_t>(f.length));
    if (f.type == dbase::FieldType::Character) {
      while (!value.empty() && (value.back() == ' ' || value.back() == '\0')) value.remove_suffix(1);
      data::appendCp1252AsUtf8(out, value);
    } else {
      // "   12.50" has its first other character at 3 and gives "12.50". A field of blanks finds
      // npos and adds nothing, which leaves the column empty.
      const size_t a = value.find_first_not_of(' ');
      if (a != std::string_view::npos) out += value.substr(a);
    }
  }
  out += '\n';
}

int dump(const std::string& file, const std::string& tag) {
  auto t = openReadable(file);
  dbase::View view(t);
  view.setOrder(tag);
  // Rows gather in one buffer written in large pieces: a 100k-row table is mostly output.
  std::string out;
  // Room for 128 KiB, while the loop writes out at 64 KiB. Before a row is added the buffer holds
  // less than 64 KiB, so it need not grow for rows of up to that size.
  out.reserve(1 << 17);
  try {
    for (bool ok = view.first(); ok; ok = view.next()) {
      appendRow(out, view.current());
      if (out.size() >= (1 << 16)) {
        std::fwrite(out.data(), 1, out.size(), stdout);
        out.clear();
      }
    }
  } catch (...) {
    std::fwrite(out.data(), 1, out.size(), stdout);  // the rows read before the failure, as before
    // Passed on after the write, so that a dbase::Error still ends in main() with its message and
    // exit code 1.
    throw;
  }
  // The rest below 64 KiB, which for a small table is the whole output; an empty table writes
  // nothing.
  std::fwrite(out.data(), 1, out.size(), stdout);
  return 0;
}

// A table whose index cannot be read takes the tags of its kind, known by its name.
dbase::TagList tagsByName(const std::string& file) {
  const size_t slash = file.find_last_of('/');
  // Only the part behind the last slash counts: "/data/kr201501.dbf" gives "kr201501.dbf". Without
  // a slash the whole argument is the name. The prefix is compared without regard to case, and an
  // unknown prefix gives an empty list.
  const std::string name = file.substr(slash == std::string::npos ? 0 : slash + 1);
  if (dbase::equalsIgnoreCase(name.substr(0, 2), "kr")) return data::tagsOf(data::TableKind::Journal);
  if (dbase::equalsIgnoreCase(name.substr(0, 2), "kw")) return data::tagsOf(data::TableKind::Plan);
  return {};
}

int reindex(const std::string& file) {
  // The tags must be read before the rebuild replaces the index. What the index itself lists goes
  // first, the file name is the second choice, and if both give nothing the command stops with 1
  // before changing anything.
  dbase::TagList tags = dbase::readableTags(file);
  if (tags.empty()) tags = tagsByName(file);
  if (tags.empty()) {
    std::fprintf(stderr, "%s: Die Indizes sind unbekannt; legen Sie sie mit \"addtag\" an.\n", file.c_str());
    return 1;
  }
  dbase::rebuildProductionIndex(file, tags);
  // Names the rebuild had to replace show here as written.
  const dbase::TagList written = dbase::readableTags(file);
  std::string names;
  for (const auto& tag : written) names += (names.empty() ? "" : ", ") + tag.first;
  std::printf("%s: %zu Indizes neu aufgebaut: %s\n", file.c_str(), written.size(), names.c_str());
  return 0;
}

// Gives UTF-8, so file, tag and field names reach the dbase functions as UTF-8 bytes.
std::string text(const QString& argument) { return argument.toStdString(); }

int addTag(const std::string& file, const std::string& name, const std::string& field) {
  auto t = dbase::Table::open(file, dbase::OpenMode::Exclusive);
  t->addTag(name, field);
  return 0;
}

int pack(const std::string& file) {
  auto t = dbase::Table::open(file, dbase::OpenMode::Exclusive);
  t->pack();
  return 0;
}

// One command: its options, how many arguments it takes (exactly), its line in the usage and
// what it does.
struct Command {
  const char* name;
  std::vector<tool::Option> options;
  // main() uses this number twice: for the syntax it hands to CommandLine and for its own exact
  // check before run.
  qsizetype arguments;
  const char* call;
  const char* help;
  // A plain function pointer, so the lambdas in the table cannot capture anything. The returned
  // value becomes the exit code.
  int (*run)(const CommandLine& line);
};

// Both main() and usage() walk this table, so a new entry is at once callable and listed in the
// help.
const Command kCommands[] = {
    {"info",
     {},
     1,
     "kolvdbf info FILE",
     "Kopf, Felder, Satzanzahl, Byte 28 und Indizes",
     [](const CommandLine& l) { return info(text(l.file())); }},
    {"check",
     {},
     1,
     "kolvdbf check FILE",
     "Tabelle und Index prüfen (Exit 0 nur, wenn alles stimmt)",
     [](const CommandLine& l) { return check(text(l.file())); }},
    {"dump",
     {{"tag"}},
     1,
     "kolvdbf dump FILE [--tag NAME]",
     "eine Zeile je Satz, Felder durch Tabulator getrennt (UTF-8)",
     [](const CommandLine& l) { return dump(text(l.file()), text(l.value(QStringLiteral("tag")))); }},
    {"addtag",
     {},
     3,
     "kolvdbf addtag FILE NAME FIELD",
     "Index NAME auf Feld FIELD anlegen",
     [](const CommandLine& l) { return addTag(text(l.file(0)), text(l.file(1)), text(l.file(2))); }},
    {"reindex",
     {},
     1,
     "kolvdbf reindex FILE",
     "Index neu aufbauen (mit den bisherigen Indizes, sonst nach Dateiname)",
     [](const CommandLine& l) { return reindex(text(l.file())); }},
    {"pack",
     {},
     1,
     "kolvdbf pack FILE",
     "gelöschte Sätze entfernen und den Index neu aufbauen",
     [](const CommandLine& l) { return pack(text(l.file())); }},
};

QString usage() {
  QString text = QStringLiteral("kolvdbf – dBASE-Tabellen (.dbf mit .mdx) prüfen und pflegen\n\n");
  // The calls are plain ASCII, but the help texts hold umlauts and need fromUtf8. The longest
  // calls have 30 characters, which leaves two blanks before the help; a call longer than 32 would
  // not be cut but would touch its text.
  for (const Command& command : kCommands)
    text += QStringLiteral("  ") + QString::fromLatin1(command.call).leftJustified(32) +
            QString::fromUtf8(command.help) + u'\n';
  return text;
}

void show(const QString& text, FILE* stream) { std::fputs(text.toUtf8().constData(), stream); }

// A call the tool cannot use: the reason, then the usage, on standard error.
int refuse(const QString& message) {
  show(QStringLiteral("kolvdbf: ") + message + u'\n' + usage(), stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  QStringList args;
  for (int i = 1; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
  // A call without arguments is a bad call: usage on standard error and code 2. Help that was
  // asked for goes to standard output with code 0.
  if (args.isEmpty() || args[0] == QLatin1String("--help") || args[0] == QLatin1String("-h")) {
    show(usage(), args.isEmpty() ? stderr : stdout);
    return args.isEmpty() ? 2 : 0;
  }
  for (const Command& command : kCommands) {
    if (args[0] != QLatin1String(command.name)) continue;
    try {
      const CommandLine line(args,
                             {command.options, command.arguments, QString::fromLatin1(command.call), usage});
      // Tested before the number of arguments, so that "kolvdbf dump --help" works without a FILE.
      if (line.helpAsked()) {
        show(usage(), stdout);
        return 0;
      }
      if (line.files().size() != command.arguments) throw line.usageError();
      return command.run(line);
    } catch (const tool::BadCall& e) {
      return refuse(e.message());
    } catch (const dbase::Error& e) {
      std::fprintf(stderr, "kolvdbf: %s\n", e.what());
      return 1;
    }
  }
  // Reached only when no name matched, since a matching entry returns from the try block or from
  // one of its handlers.
  return refuse(QStringLiteral("unbekannter Befehl \"%1\".").arg(args[0]));
}
