#include "tool/tooloptions.h"

#include <map>

#include "core/data/datetext.h"
#include "core/print/error.h"

namespace print {

namespace {

[[noreturn]] void fail(const QString& message) { throw Error(ErrorCode::BadArgument, message.toStdString()); }

const std::map<QString, ListChoice>& kinds() {
  static const std::map<QString, ListChoice> all = {
      {QStringLiteral("journal"), ListChoice::DayJournal},
      {QStringLiteral("alle"), ListChoice::AllMovements},
      {QStringLiteral("unter"), ListChoice::MainAndSubGroups},
      {QStringLiteral("haupt"), ListChoice::MainGroupsOnly},
      {QStringLiteral("kassa"), ListChoice::CashStatus},
      {QStringLiteral("hauptwahl"), ListChoice::ChosenMainGroups},
      {QStringLiteral("kontenplan"), ListChoice::AccountPlan},
  };
  return all;
}

void requireDate(const QString& option, const QString& value) {
  if (!data::tryParseDate(value))
    fail(QStringLiteral("%1: \"%2\" ist kein Datum (TT.MM.JJJJ).").arg(option, value));
}

void requireNumber(const QString& option, const QString& value) {
  bool ok = false;
  value.toLongLong(&ok);
  if (!ok) fail(QStringLiteral("%1: \"%2\" ist keine ganze Zahl.").arg(option, value));
}

bool isCode(const QString& code, int digits) {
  if (code.size() != digits + 1 || !code[0].isLetter()) return false;
  for (int i = 1; i < code.size(); ++i)
    if (!code[i].isDigit()) return false;
  return true;
}

}  // namespace

ListOptions parseListOptions(const QStringList& args) {
  ListOptions o;
  bool kindGiven = false;
  bool codesGiven = false;
  for (int i = 0; i < args.size(); ++i) {
    const QString& a = args[i];
    auto value = [&]() -> QString {
      if (i + 1 >= args.size()) fail(QStringLiteral("%1 braucht einen Wert.").arg(a));
      return args[++i];
    };
    if (a == QLatin1String("--kind")) {
      const QString k = value();
      const auto it = kinds().find(k);
      if (it == kinds().end()) fail(QStringLiteral("Unbekannte Liste \"%1\" (--kind).").arg(k));
      o.kind = it->second;
      kindGiven = true;
    } else if (a == QLatin1String("--pdf")) {
      o.pdf = value();
    } else if (a == QLatin1String("--from")) {
      o.from = value();
      requireNumber(a, o.from);
    } else if (a == QLatin1String("--to")) {
      o.to = value();
      requireNumber(a, o.to);
    } else if (a == QLatin1String("--from-date")) {
      o.fromDate = value();
      requireDate(a, o.fromDate);
    } else if (a == QLatin1String("--to-date")) {
      o.toDate = value();
      requireDate(a, o.toDate);
    } else if (a == QLatin1String("--codes")) {
      o.codes = value().split(u',', Qt::SkipEmptyParts);
      codesGiven = true;
    } else if (a == QLatin1String("--detail")) {
      o.detail = true;
    } else if (a == QLatin1String("--text")) {
      o.text = value();
    } else if (a == QLatin1String("--start-date")) {
      o.startDate = value();
      requireDate(a, o.startDate);
    } else if (a == QLatin1String("--end-date")) {
      o.endDate = value();
      requireDate(a, o.endDate);
    } else if (a.startsWith(QLatin1String("--"))) {
      fail(QStringLiteral("Unbekannte Option \"%1\".").arg(a));
    } else if (o.journal.isEmpty()) {
      o.journal = a;
    } else {
      fail(QStringLiteral("Zu viele Dateien: \"%1\".").arg(a));
    }
  }
  if (o.journal.isEmpty()) fail(QStringLiteral("Die Journaldatei (JOURNAL.dbf) fehlt."));
  if (!kindGiven) fail(QStringLiteral("--kind fehlt."));
  if (o.pdf.isEmpty()) fail(QStringLiteral("--pdf fehlt."));

  const bool journal = o.kind == ListChoice::DayJournal;
  const bool accounts = o.kind == ListChoice::CashStatus || o.kind == ListChoice::ChosenMainGroups;
  const bool byNumber = !o.from.isEmpty() || !o.to.isEmpty();
  const bool byDate = !o.fromDate.isEmpty() || !o.toDate.isEmpty();
  if ((byNumber || byDate) && !journal)
    fail(QStringLiteral("--from/--to und --from-date/--to-date gelten nur für --kind journal."));
  if (byNumber && byDate) fail(QStringLiteral("Entweder --from/--to oder --from-date/--to-date."));
  if (byDate && (o.fromDate.isEmpty() || o.toDate.isEmpty()))
    fail(QStringLiteral("--from-date und --to-date gehören zusammen."));
  if (codesGiven && !accounts) fail(QStringLiteral("--codes gilt nur für --kind kassa und hauptwahl."));
  if (o.detail && !accounts) fail(QStringLiteral("--detail gilt nur für --kind kassa und hauptwahl."));
  const bool dates = !o.startDate.isEmpty() || !o.endDate.isEmpty();
  if (dates && (o.startDate.isEmpty() || o.endDate.isEmpty()))
    fail(QStringLiteral("--start-date und --end-date gehören zusammen."));
  if (o.text && dates) fail(QStringLiteral("Entweder --text oder --start-date/--end-date."));
  if ((o.text || dates) && (journal || o.kind == ListChoice::AccountPlan))
    fail(QStringLiteral("--text und --start-date/--end-date gelten nicht für journal und kontenplan."));
  if (o.text && o.text->isEmpty()) fail(QStringLiteral("--text braucht einen Text."));
  const int digits = o.kind == ListChoice::ChosenMainGroups ? 2 : 4;
  for (QString& code : o.codes) {
    code = code.trimmed().toUpper();
    if (!isCode(code, digits))
      fail(QStringLiteral("\"%1\" ist kein %2.")
               .arg(code, digits == 2 ? QStringLiteral("Hauptgruppencode wie A05")
                                      : QStringLiteral("Kassencode wie C0101")));
  }
  return o;
}

QString toolUsage() {
  return QStringLiteral(
      "Aufruf: kolvtool list JOURNAL.dbf --kind ART --pdf AUSGABE.pdf [Optionen]\n"
      "\n"
      "Druckt eine Liste eines Rechnungsjahres als PDF, mit derselben Seitengestaltung wie der\n"
      "Ausdruck im Druckmenü. Der Kontenplan ist das kw-Gegenstück der Journaldatei im selben\n"
      "Ordner; Ränder, Schrift und Rahmenlinien kommen aus kolv.INI dieses Ordners, wenn es sie gibt.\n"
      "\n"
      "ART:\n"
      "  journal      Tagesjournal\n"
      "  alle         Alle Bewegungen\n"
      "  unter        Haupt- und Untergruppen\n"
      "  haupt        Nur Hauptgruppen\n"
      "  kassa        Kassastand\n"
      "  hauptwahl    Auswahl - Hauptgruppe\n"
      "  kontenplan   Kontenplan\n"
      "\n"
      "Optionen:\n"
      "  --from N --to N                     journal: Nummernbereich (ohne: alle Einträge)\n"
      "  --from-date TT.MM.JJJJ --to-date TT.MM.JJJJ\n"
      "                                      journal: Datumsbereich\n"
      "  --codes C0101,C0201                 kassa: Kassenkonten; hauptwahl: Hauptgruppen wie A05\n"
      "                                      (ohne: alle angebotenen, höchstens 181)\n"
      "  --detail                            kassa, hauptwahl: mit Detailansicht\n"
      "  --text T                            Textauswahl (alle, unter, haupt, kassa, hauptwahl)\n"
      "  --start-date D --end-date D         Datumauswahl (alle, unter, haupt, kassa, hauptwahl)\n"
      "  --help                              diese Hilfe\n"
      "\n"
      "Rückgabewert: 0 bei Erfolg, 2 bei falschen Optionen oder Dateien.\n");
}

}  // namespace print
