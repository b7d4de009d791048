/*
 * Builds a made-up parish year in memory and writes it as a pair of tables. samplePlan() turns the
 * fixed list in groups() into account records, while sampleJournal() begins with opening entries
 * and fills up with entries drawn from a pattern list by a seeded generator. The two lists must
 * name the same accounts, so a change to one calls for a look at the other. The same count, year
 * and seed give the same journal.
 */
#include "support/sampleyear.h"

#include <array>

#include "core/data/accountcode.h"
#include "core/data/cp1252.h"
#include "core/data/journaltable.h"

namespace print {

namespace {

// Takes UTF-8 texts, as they stand in the source, and stores them in the tables' code page 1252.
// The codalfa and art fields are derived from the code, so they cannot disagree with it.
data::PlanRecord record(const std::string& code, const char* text, const char* texth, const char* texta) {
  data::PlanRecord r;
  r.cod = code;
  r.text = data::utf8ToCp1252(text);
  r.texth = data::utf8ToCp1252(texth);
  r.texta = data::utf8ToCp1252(texta);
  r.codalfa = data::codalfa(code);
  r.art = std::string(1, data::kindLetter(code));
  return r;
}

struct Group {
  char kind;
  int main;
  const char* name;
  std::vector<std::pair<int, const char*>> subs;
};

// Built on the first call and then shared. The order here is the order of the records in
// samplePlan().
const std::vector<Group>& groups() {
  static const std::vector<Group> all = {
      {'E',
       1,
       "Kirchliche Einnahmen",
       {{1, "Sammlungen Sonntagsgottesdienste"}, {2, "Opferstock"}, {5, "Messstipendien"}}},
      {'E',
       2,
       "Beiträge und Spenden",
       {{1, "Spenden allgemein"}, {2, "Beiträge öffentlicher Körperschaften"}}},
      {'E', 5, "Mieten und Pachten", {{1, "Mieteinnahmen Wohnungen"}, {2, "Pachtzinsen"}}},
      {'A', 1, "Ausgaben für den Gottesdienst", {{1, "Liturgischer Bedarf"}, {2, "Kerzen und Blumen"}}},
      {'A', 2, "Personalausgaben", {{1, "Mesner"}, {2, "Organist"}}},
      {'A', 7, "Instandhaltung der Gebäude", {{5, "Reparaturen Pfarrkirche"}, {6, "Heizung und Strom"}}},
      {'A', 9, "Verwaltung", {{5, "Bankspesen"}, {9, "Versicherungen"}}},
      {'C', 1, "Kassa", {{1, "Hauptkassa"}}},
      {'C', 2, "Bankkonten", {{1, "Raiffeisenkasse"}, {2, "Sparkasse"}}},
      {'C', 3, "Postkonto", {{1, "Postkontokorrent"}}},
      {'C', 5, "Wertpapiere", {{1, "Staatsanleihen"}}},
      {'C', 6, "Gewährte Darlehen", {{1, "Darlehen an den Pfarrverein"}}},
      {'P', 1, "Rückstellungen", {{1, "Rückstellung Dachsanierung"}}},
      {'P', 2, "Bankdarlehen", {{1, "Darlehen Raiffeisenkasse"}}},
      {'V', 1, "Übertrag Vorjahr", {{1, "Positiver Kassastand"}, {2, "Negativer Kassastand"}}},
  };
  return all;
}

// 'V' has no case of its own and gets its name from the default branch.
const char* kindName(char kind) {
  switch (kind) {
    case 'E':
      return "Einnahmen";
    case 'A':
      return "Ausgaben";
    case 'C':
      return "Aktiva";
    case 'P':
      return "Passiva";
    default:
      return "Übertrag";
  }
}

// A small deterministic generator, so that every run draws the same year.
struct Random {
  unsigned state;
  // A linear congruential step that relies on unsigned arithmetic wrapping around. The lowest 8
  // bits are dropped because they repeat after few steps, which leaves 0 to 16777215. Seed 1 gives
  // state 1103527590 and returns 4310654.
  unsigned next() {
    state = state * 1103515245u + 12345u;
    return (state >> 8) & 0xFFFFFFu;
  }
  // Yields 0 to n - 1, and n must be positive because it is the divisor. With seed 1 the first
  // below(18) is 4310654 % 18 = 14, which picks the insurance pattern.
  int below(int n) { return static_cast<int>(next() % static_cast<unsigned>(n)); }
};

}  // namespace

// Returns the header record, one record per kind, then every main group followed directly by its
// sub-groups: 1 + 5 + 15 + 25 = 46 records.
std::vector<data::PlanRecord> samplePlan(const std::string& parish, const std::string& place) {
  std::vector<data::PlanRecord> out;
  out.push_back(record(std::string(data::kHeaderCode), parish.c_str(), place.c_str(), "Dekanat Meran"));
  for (char kind : std::string("EACPV")) {
    data::PlanRecord k =
        record(std::string("K") + kind + "0000", kindName(kind), kindName(kind), kindName(kind));
    // The sort key is set just on these kind records, with codes such as "KE0000"; group records
    // keep the default.
    k.k = std::string(data::kindSortKey(kind));
    out.push_back(k);
  }
  for (const Group& g : groups()) {
    out.push_back(record(data::mainGroupCode(g.kind, g.main), g.name, g.name, kindName(g.kind)));
    for (const auto& [sub, name] : g.subs)
      out.push_back(record(data::subGroupCode(g.kind, g.main, sub), name, g.name, kindName(g.kind)));
  }
  return out;
}

data::Entries sampleJournal(int count, int year, unsigned seed) {
  Random generator{seed};
  data::Entries out;
  // Numbers entries from the current size of the list, so they run 1, 2, 3 without gaps as long as
  // entries are only appended. The amount goes into either the income or the expense field, and
  // the other keeps its default.
  auto add = [&](int month, int day, const std::string& cod, const std::string& codd, const char* text,
                 int64_t cents, bool income, int eroeffnung = 0) {
    data::JournalEntry e;
    e.nummer = static_cast<int64_t>(out.size()) + 1;
    e.datum = dbase::Date{year, month, day};
    e.cod = cod;
    e.codd = codd;
    e.text = data::utf8ToCp1252(text);
    e.ea = income ? data::journal::kIncome : data::journal::kExpense;
    (income ? e.einnahme : e.ausgabe) = cents;
    e.eroeffnung = eroeffnung;
    out.push_back(e);
  };
  const std::string prev = std::to_string(year - 1);
  // For the year 2024 the text reads "Übertrag:202301". The last argument marks the five opening
  // entries with 2; entries drawn later get 0.
  add(1, 1, " V0101", " C0101", ("Übertrag:" + prev + "01").c_str(), 152035, true, 2);
  add(1, 1, " V0101", " C0201", ("Übertrag:" + prev + "01").c_str(), 4876410, true, 2);
  add(1, 1, " V0101", " C0301", ("Übertrag:" + prev + "01").c_str(), 310000, true, 2);
  add(1, 1, " C0501", " C0501", ("Übertrag:" + prev + "01").c_str(), 2000000, false, 2);
  add(1, 1, " P0201", " P0201", ("Übertrag:" + prev + "01").c_str(), 3500000, true, 2);

  struct Pattern {
    const char* cod;
    const char* codd;
    const char* text;
    int64_t base;
    bool income;
  };
  static const std::array<Pattern, 18> patterns = {{
      {" E0101", " C0101", "Sammlung Sonntagsmesse", 18550, true},
      {" E0102", " C0101", "Opferstock geleert", 9420, true},
      {" E0105", " C0101", "Messstipendien", 4000, true},
      {" E0201", " C0201", "Spende Familie Gruber", 25000, true},
      {" E0202", " C0201", "Beitrag der Gemeinde für die Orgel", 300000, true},
      {" E0501", " C0201", "Miete Wohnung Widum", 65000, true},
      {" E0502", " C0202", "Pachtzins Wiese", 42000, true},
      {" A0101", " C0101", "Hostien und Messwein", 8640, false},
      {" A0102", " C0101", "Kerzen für den Hochaltar", 12390, false},
      {" A0201", " C0201", "Entschädigung Mesner", 45000, false},
      {" A0202", " C0201", "Organist Hochamt", 15000, false},
      {" A0705", " C0201", "Dachrinne Pfarrkirche repariert", 187500, false},
      {" A0706", " C0202", "Strom und Heizung Pfarrheim", 64311, false},
      {" A0905", " C0201", "Kontoführung", 1855, false},
      {" A0909", " C0202", "Gebäudeversicherung", 143000, false},
      {" C0101", " C0201", "Behebung für die Hauptkassa", 50000, true},
      {" P0201", " C0201", "Rückzahlung Darlehen Rate", 125000, false},
      {" C0601", " C0201", "Darlehen an den Pfarrverein", 200000, false},
  }};
  while (static_cast<int>(out.size()) < count) {
    const Pattern& p = patterns[static_cast<size_t>(generator.below(static_cast<int>(patterns.size())))];
    // Spreads the amount from just over half the base to one and a half times the base: a base of
    // 4000 gives 2001 to 6000 cents.
    const int64_t cents = p.base / 2 + generator.below(static_cast<int>(p.base)) + 1;
    // Dates run through the year in entry order.
    const int64_t day = static_cast<int64_t>(out.size()) * 364 / (count > 0 ? count : 1);
    // Going through the Julian day number leaves month lengths and leap years to the date class.
    const dbase::Date date = dbase::Date::fromJulianDay(dbase::Date{year, 1, 1}.julianDay() + day);
    add(date.month, date.day, p.cod, p.codd, p.text, cents, p.income);
  }
  // Matters for a count below five, where it cuts the opening entries already added; a negative
  // count gives an empty journal.
  out.resize(static_cast<size_t>(std::max(count, 0)));
  return out;
}

void writeSampleYear(const std::string& folder, int year, int count, unsigned seed) {
  // For 2024 the files are kw202401.dbf and kr202401.dbf. The folder is joined as it is, so it
  // must end with a separator.
  const std::string stem = std::to_string(year) + "01.dbf";
  data::writePlanTable(folder + "kw" + stem, samplePlan());
  data::writeJournalTable(folder + "kr" + stem, sampleJournal(count, year, seed), true);
}

}  // namespace print
