/*
 * Defines the options of the list command, checks them and writes its help. readListOptions first
 * reads the values and tests each by itself, then finds the list and refuses combinations that it
 * doesn't take. The list table drives the accepted names, the checks, the error texts and the help
 * alike, so that they agree with each other. Code that uses the options later relies on these
 * checks, since it picks one of two competing options without a word.
 */
#include "tool/tooloptions.h"

#include <functional>

#include "core/data/datetext.h"

namespace tool {

namespace {

using print::AccountChoice;
using print::ListSpec;

[[noreturn]] void fail(const QString& message) { throw BadCall(message); }

// The lists the tool prints, in the order of the menu.
std::vector<const ListSpec*> toolLists() {
  // The pointers lead into the table of print::lists(), which has to outlive them. A list without
  // a toolName is left out and can't be chosen by --kind.
  std::vector<const ListSpec*> found;
  for (const ListSpec& list : print::lists())
    if (list.toolName) found.push_back(&list);
  return found;
}

// The tool's names of the lists that pass, as "a, b und c".
QString namesOf(const std::function<bool(const ListSpec&)>& passes, const QString& lastSeparator) {
  QStringList names;
  for (const ListSpec* list : toolLists())
    if (passes(*list)) names << QString::fromLatin1(list->toolName);
  // With one name there is nothing to separate, and with none takeLast() would have nothing to
  // take.
  if (names.size() < 2) return names.join(QString());
  const QString last = names.takeLast();
  return names.join(QStringLiteral(", ")) + lastSeparator + last;
}

bool takesAccounts(const ListSpec& list) { return list.accounts != AccountChoice::None; }

// Compares the name exactly, case included. No return is needed at the end because fail() is
// noreturn.
const ListSpec& listNamed(const QString& name) {
  for (const ListSpec* list : toolLists())
    if (name == QLatin1String(list->toolName)) return *list;
  fail(QStringLiteral("Unbekannte Liste \"%1\" (--kind).").arg(name));
}

// Tests the text but doesn't convert it; the options keep the date as typed, and toolListInput
// parses the start and end dates again.
void requireDate(const QString& option, const QString& value) {
  if (!data::tryParseDate(value))
    fail(QStringLiteral("%1: \"%2\" ist kein Datum (TT.MM.JJJJ).").arg(option, value));
}

// Refuses an empty text, "1.5" and a number too large for 64 bits, and keeps the text as it is.
void requireNumber(const QString& option, const QString& value) {
  bool ok = false;
  value.toLongLong(&ok);
  if (!ok) fail(QStringLiteral("%1: \"%2\" ist keine ganze Zahl.").arg(option, value));
}

// One letter followed by exactly the given number of digits: A05 for 2, C0101 for 4. The length is
// compared first, so code[0] is never read from an empty text.
bool isCode(const QString& code, int digits) {
  if (code.size() != digits + 1 || !code[0].isLetter()) return false;
  for (int i = 1; i < code.size(); ++i)
    if (!code[i].isDigit()) return false;
  return true;
}

}  // namespace

const Syntax& listSyntax() {
  static const Syntax syntax{
      {{"kind"},
       {"pdf"},
       {"from"},
       {"to"},
       {"from-date"},
       {"to-date"},
       {"codes"},
       {"detail", false},
       {"text"},
       {"start-date"},
       {"end-date"}},
      1,
      QStringLiteral("kolvtool list JOURNAL.dbf --kind ART --pdf AUSGABE.pdf [Optionen]"),
      listUsage};
  return syntax;
}

ListOptions readListOptions(const CommandLine& line) {
  ListOptions o;
  o.journal = line.file();
  // Copies an option that is set and runs its check, if it has one, with the name as the user
  // typed it, such as --from. An option that isn't set leaves the field empty, and the tests below
  // read that as not given.
  const auto option = [&](const char* name, QString& into, void (*check)(const QString&, const QString&)) {
    const QString key = QString::fromLatin1(name);
    if (!line.isSet(key)) return;
    into = line.value(key);
    if (check) check(QStringLiteral("--") + key, into);
  };
  option("pdf", o.pdf, nullptr);
  option("from", o.from, requireNumber);
  option("to", o.to, requireNumber);
  option("from-date", o.fromDate, requireDate);
  option("to-date", o.toDate, requireDate);
  option("start-date", o.startDate, requireDate);
  option("end-date", o.endDate, requireDate);
  if (line.isSet(QStringLiteral("text"))) o.text = line.value(QStringLiteral("text"));
  // Kept apart from o.codes because "--codes ," leaves an empty list, and the option still has to
  // be refused for a list without accounts.
  const bool codesGiven = line.isSet(QStringLiteral("codes"));
  if (codesGiven) o.codes = line.value(QStringLiteral("codes")).split(u',', Qt::SkipEmptyParts);
  o.detail = line.isSet(QStringLiteral("detail"));
  // Looked up before the checks for missing options, so an unknown kind is reported even if the
  // journal or --pdf is missing too.
  const ListSpec* chosen =
      line.isSet(QStringLiteral("kind")) ? &listNamed(line.value(QStringLiteral("kind"))) : nullptr;
  if (o.journal.isEmpty()) fail(QStringLiteral("Die Journaldatei (JOURNAL.dbf) fehlt."));
  if (!chosen) fail(QStringLiteral("--kind fehlt."));
  if (o.pdf.isEmpty()) fail(QStringLiteral("--pdf fehlt."));
  const ListSpec& list = *chosen;
  o.kind = list.choice;

  const QString und = QStringLiteral(" und ");
  const bool byNumber = !o.from.isEmpty() || !o.to.isEmpty();
  const bool byDate = !o.fromDate.isEmpty() || !o.toDate.isEmpty();
  if ((byNumber || byDate) && !list.journalRange)
    fail(QStringLiteral("--from/--to und --from-date/--to-date gelten nur für --kind %1.")
             .arg(namesOf([](const ListSpec& l) { return l.journalRange; }, und)));
  // toolListInput would take the dates and drop the numbers, so giving both is refused.
  if (byNumber && byDate) fail(QStringLiteral("Entweder --from/--to oder --from-date/--to-date."));
  // Unlike the numbers, a date range has no default for a missing end.
  if (byDate && (o.fromDate.isEmpty() || o.toDate.isEmpty()))
    fail(QStringLiteral("--from-date und --to-date gehören zusammen."));
  // Pairs each option's state with its name, so that one test and one message serve both.
  for (const auto& [given, name] : {std::pair{codesGiven, "--codes"}, std::pair{o.detail, "--detail"}})
    if (given && !takesAccounts(list))
      fail(QStringLiteral("%1 gilt nur für --kind %2.")
               .arg(QString::fromLatin1(name), namesOf(takesAccounts, und)));
  const bool dates = !o.startDate.isEmpty() || !o.endDate.isEmpty();
  // selectionKind() looks at the start date alone; an end date by itself would pass as no
  // selection.
  if (dates && (o.startDate.isEmpty() || o.endDate.isEmpty()))
    fail(QStringLiteral("--start-date und --end-date gehören zusammen."));
  // selectionKind() prefers the text, so dates beside it would be lost.
  if (o.text && dates) fail(QStringLiteral("Entweder --text oder --start-date/--end-date."));
  if ((o.text || dates) && !list.selection)
    fail(QStringLiteral("--text und --start-date/--end-date gelten nicht für %1.")
             .arg(namesOf([](const ListSpec& l) { return !l.selection; }, und)));
  if (o.text && o.text->isEmpty()) fail(QStringLiteral("--text braucht einen Text."));
  // The length of a code depends on the list: two digits for main groups, four for accounts. A
  // list without accounts never gets into the loop, since --codes was refused above.
  const bool mainGroups = list.accounts == AccountChoice::MainGroups;
  const int digits = mainGroups ? 2 : 4;
  for (QString& code : o.codes) {
    // Changes the stored code itself: " a05" becomes "A05", so blanks after the commas and small
    // letters are accepted.
    code = code.trimmed().toUpper();
    if (!isCode(code, digits))
      fail(QStringLiteral("\"%1\" ist kein %2.")
               .arg(code, mainGroups ? QStringLiteral("Hauptgruppencode wie A05")
                                     : QStringLiteral("Kassencode wie C0101")));
  }
  return o;
}

// Builds the kinds and the selectable lists from the table, so a new list with a toolName shows up
// in the help by itself.
QString listUsage() {
  QString kinds;
  for (const ListSpec* list : toolLists())
    kinds +=
        QStringLiteral("  %1%2\n")
            .arg(QString::fromLatin1(list->toolName).leftJustified(13), QString::fromUtf8(list->caption));
  const QString selectable = QStringLiteral("(") +
                             namesOf([](const ListSpec& l) { return l.selection; }, QStringLiteral(", ")) +
                             u')';
  // The call of arg() belongs to the second literal alone and fills both of its %1; the kinds,
  // which come from the table, are joined in untouched.
  return QStringLiteral(
             "Aufruf: kolvtool list JOURNAL.dbf --kind ART --pdf AUSGABE.pdf [Optionen]\n"
             "\n"
             "Druckt eine Liste eines Rechnungsjahres als PDF, mit derselben Seitengestaltung wie der\n"
             "Ausdruck im Druckmenü. Der Kontenplan ist das kw-Gegenstück der Journaldatei im selben\n"
             "Ordner; Ränder, Schrift und Rahmenlinien kommen aus kolv.INI dieses Ordners, wenn es sie "
             "gibt.\n"
             "\n"
             "ART:\n") +
         kinds +
         QStringLiteral(
             "\n"
             "Optionen:\n"
             "  --from N --to N                     journal: Nummernbereich (ohne: alle Einträge)\n"
             "  --from-date TT.MM.JJJJ --to-date TT.MM.JJJJ\n"
             "                                      journal: Datumsbereich\n"
             "  --codes C0101,C0201                 kassa: Kassenkonten; hauptwahl: Hauptgruppen wie A05\n"
             "                                      (ohne: alle angebotenen, höchstens 181)\n"
             "  --detail                            kassa, hauptwahl: mit Detailansicht\n"
             "  --text T                            Textauswahl %1\n"
             "  --start-date D --end-date D         Datumauswahl %1\n"
             "  --help                              diese Hilfe\n"
             "\n"
             "Rückgabewert: 0 bei Erfolg, 2 bei falschen Optionen oder Dateien.\n")
             .arg(selectable);
}

}  // namespace tool
