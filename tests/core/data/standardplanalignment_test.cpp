/*
 * Runs the standard-plan upkeep on small plan tables and checks what it changes, appends or leaves
 * alone. smallPlan builds the starting rows, and the text given for A0101 decides between German
 * and Italian. UpkeepRun writes the rows to a table in a temporary folder, runs the upkeep in its
 * constructor and reads the plan back, so a test must finish its rows before building one. Tests
 * then look up codes, compare the appended records, or run the upkeep again to see that the files
 * stay the same.
 */
#include "core/data/standardplanalignment.h"

#include <gtest/gtest.h>

#include "core/data/cp1252.h"
#include "dbase/table.h"
#include "support/datafixture.h"

namespace {

using namespace data::literals;
using datatest::findCode;
using datatest::row;
using datatest::TempDir;
using Plan = std::vector<data::PlanRecord>;

constexpr std::string_view kItalianA0101 = "Contributo sostentamento Clero";

// A small plan: header, one account per kind, the anchors the upkeep steps look for.
Plan smallPlan(std::string_view a0101Text = "Beitrag Klerusunterhalt") {
  // The rows stand in byte order of their codes: two blanks sort before a blank and a letter, and
  // 'H' after both. Tests also reach rows by position, 0 for the header, 1 for A0101 and 4 for
  // A0701, so a new row belongs after those.
  return {row("  PFAR", "Pfarrei", "Ort", "Dekanat"),
          row(" A0101", a0101Text, "Abgaben", "Ausgaben"),
          row(" A0611", "Porto", "Verwaltung", "Ausgaben"),
          row(" A0612", "Fahrtspesen", "Verwaltung", "Ausgaben"),
          row(" A0701", "Strom", "Betriebskosten", "Ausgaben"),
          row(" A1305", "Sammlung", "Weiterleitung", "Ausgaben"),
          row(" C0101", "Kassa", "Kassa", "Aktiva"),
          row(" E0101", "Kollekte", "Opfer", "Einnahmen"),
          row(" E0704", "Sammlung", "Sammlungen", "Einnahmen"),
          row(" P0101", "Schulden", "Verbindlichkeiten", "Passiva"),
          row("HA0600", "Verwaltung", "Verwaltung", "Ausgaben")};
}

struct UpkeepRun {
  TempDir dir;
  std::string path;
  data::PlanLanguage language = data::PlanLanguage::German;
  Plan plan;
  std::size_t before = 0;

  explicit UpkeepRun(const Plan& rows) {
    path = datatest::makePlan(dir, "kw202401.dbf", rows);
    before = rows.size();
    language = data::alignWithStandardPlan(path);
    plan = datatest::planInCodeOrder(path);
  }
  // The records the run appended, in stored order.
  Plan added() const {
    // Stored order is needed, since code order would put a new A0613 between old rows. The slice
    // relies on the run keeping the old records; with fewer than before left, its start would lie
    // past the end.
    const Plan stored = datatest::planInStoredOrder(path);
    return Plan(stored.begin() + static_cast<std::ptrdiff_t>(before), stored.end());
  }
  // Runs again and reports whether any byte of the table or its index changed.
  bool secondRunChanges() const {
    // The index is compared along with the table, so a run that alters the index alone still
    // counts as a change.
    const std::string mdx = dbase::Table::indexPathFor(path);
    const std::string once = datatest::fileBytes(path) + datatest::fileBytes(mdx);
    data::alignWithStandardPlan(path);
    return datatest::fileBytes(path) + datatest::fileBytes(mdx) != once;
  }
};

// Expected form of a record the upkeep appends. CODALFA repeats the kind letter in front of the
// code without its first character: " A0613" gives "AA0613" and "HA1400" gives "AA1400". ART is
// that letter alone. The code needs at least two characters, because cod[1] is read.
data::PlanRecord added(std::string_view cod, std::string_view text, std::string_view texth,
                       std::string_view texta) {
  data::PlanRecord r = row(cod, text, texth, texta);
  r.codalfa = std::string(1, cod[1]) + std::string(cod.substr(1));
  r.close = "1";
  r.art = std::string(1, cod[1]);
  return r;
}

TEST(Kontrollekonto, LanguageFromTheSecondRecord) {
  struct Case {
    std::string_view text;
    data::PlanLanguage language;
  };
  const Case cases[] = {
      {kItalianA0101, data::PlanLanguage::Italian},
      {"CONTRIBUTO SOSTENTAMENTO CLERO", data::PlanLanguage::German},
      {"Contributo sostentamento clero", data::PlanLanguage::German},
      {"Contributo sostentamento Clero ecc.", data::PlanLanguage::German},
      {"Beitrag Klerusunterhalt", data::PlanLanguage::German},
  };
  for (const Case& c : cases) {
    UpkeepRun run(smallPlan(c.text));
    EXPECT_EQ(run.language, c.language) << c.text;
    const std::string_view refunds =
        c.language == data::PlanLanguage::Italian ? "Rimborso cauzioni"_cp : "Rückgabe Kautionen"_cp;
    EXPECT_EQ(findCode(run.plan, " A0613").text, refunds) << c.text;
  }
}

TEST(Kontrollekonto, SingleRecordPlanIsGermanAndGetsNothing) {
  // The language comes from the second record, so a lone header leaves nothing to read and German
  // is the fallback.
  UpkeepRun run({row("  PFAR", "Pfarrei")});
  EXPECT_EQ(run.language, data::PlanLanguage::German);
  EXPECT_EQ(run.plan.size(), 1u);
}

TEST(Kontrollekonto, GermanAdditionsWithTheirNumbers) {
  UpkeepRun run(smallPlan());
  // The numbers continue from the highest ones in smallPlan: A0612 gives A0613, expense group 13
  // (A1305) gives group 14, and income group 07 (E0704) gives group 08. The order counts too,
  // because added() returns records as they were stored.
  const Plan expected = {
      added(" A0613", "Rückgabe Kautionen"_cp, "Verwaltung", "AUSGABEN"),
      added("HA1400", "Verrechnungskonto AUSGABEN", "Verrechnungskonto AUSGABEN", "AUSGABEN"),
      added(" A1401", "Messintentionen", "Verrechnungskonto AUSGABEN", "AUSGABEN"),
      added("HE0800", "Verrechnungskonto EINNAHMEN", "Verrechnungskonto EINNAHMEN", "EINNAHMEN"),
      added(" E0801", "Messintentionen", "Verrechnungskonto EINNAHMEN", "EINNAHMEN"),
  };
  EXPECT_EQ(run.added(), expected);
  EXPECT_FALSE(run.secondRunChanges());
}

TEST(Kontrollekonto, ItalianAdditions) {
  UpkeepRun run(smallPlan(kItalianA0101));
  const Plan expected = {
      added(" A0613", "Rimborso cauzioni", "Verwaltung", "USCITE"),
      added("HA1400", "Conto compensazioni USCITE", "Conto compensazioni USCITE", "USCITE"),
      added(" A1401", "Intenzioni SS Messe", "Conto compensazioni USCITE", "USCITE"),
      added("HE0800", "Conto compensazioni ENTRATE", "Conto compensazioni ENTRATE", "ENTRATE"),
      added(" E0801", "Intenzioni SS Messe", "Conto compensazioni ENTRATE", "ENTRATE"),
  };
  EXPECT_EQ(run.added(), expected);
  EXPECT_FALSE(run.secondRunChanges());
}

TEST(Kontrollekonto, PresentStandardRecordsAreFoundWithoutRegardToCase) {
  Plan rows = smallPlan();
  // \xDC is Ü in Windows-1252. The literal is split because the C that follows is a hex digit and
  // would be read into the escape.
  rows.push_back(row(" A0699",
                     "R\xDC"
                     "CKGABE KAUTIONEN"));
  rows.push_back(row("HA1400", "VERRECHNUNGSKONTO AUSGABEN"));
  rows.push_back(row("HE0800", "verrechnungskonto einnahmen"));
  UpkeepRun run(rows);
  // No A1401 or E0801 may appear either, although the rows lack both: those accounts come together
  // with a new group, not with one already there.
  EXPECT_TRUE(run.added().empty());
}

TEST(Kontrollekonto, MissingAnchorsSkipSteps) {
  UpkeepRun run({row("  PFAR", "Pfarrei"), row(" A0101", "Beitrag"), row(" E0101", "Kollekte")});
  EXPECT_TRUE(run.added().empty());
}

TEST(Kontrollekonto, NoNumberLeftAfter99AddsNothing) {
  // A0699 uses the last two-digit number of A06, and A9901 sits in the last two-digit main group.
  // The next number would be 100, which does not fit the six-character code, so the run appends
  // nothing.
  UpkeepRun run({row("  PFAR", "Pfarrei"), row(" A0699", "Letzte", "Verwaltung"), row(" A0701", "Strom"),
                 row(" A9901", "x"), row(" C0101", "Kassa")});
  EXPECT_TRUE(run.added().empty());
}

TEST(Kontrollekonto, MiscodedMassStipendsBecomeASubGroup) {
  struct Case {
    std::string_view texth;
    std::string_view text;
    std::string_view codeAfter;
  };
  // TEXT and TEXTH must both match, without regard to case, before the H becomes a blank. In the
  // third case TEXT is "Andere", so HA1401 keeps its code.
  const Case cases[] = {
      {"Verrechnungskonto AUSGABEN", "Messintentionen", " A1401"},
      {"VERRECHNUNGSKONTO ausgaben", "messintentionen", " A1401"},
      {"Verrechnungskonto AUSGABEN", "Andere", "HA1401"},
  };
  for (const Case& c : cases) {
    Plan rows = smallPlan();
    // With HA1400 present the run appends no such group of its own, whose A1401 would add to the
    // count below.
    rows.push_back(row("HA1400", "Verrechnungskonto AUSGABEN", "Verrechnungskonto AUSGABEN"));
    rows.push_back(row("HA1401", c.text, c.texth));
    UpkeepRun run(rows);
    EXPECT_EQ(findCode(run.plan, c.codeAfter).text, c.text);
    // One record under the two codes together means the old one was recoded, not copied.
    EXPECT_EQ(datatest::countCode(run.plan, "HA1401") + datatest::countCode(run.plan, " A1401"), 1);
  }
  // also in an Italian plan, by the German texts
  Plan italian = smallPlan(kItalianA0101);
  italian.push_back(row("HA1401", "Messintentionen", "Verrechnungskonto AUSGABEN"));
  EXPECT_EQ(findCode(UpkeepRun(italian).plan, " A1401").text, "Messintentionen");
}

TEST(Kontrollekonto, NoBreakSpacesBecomeBlanksExceptInTheHeader) {
  Plan rows = smallPlan();
  rows[0] = row("  PFAR", "St.\xA0Georg", "Ort\xA0", "Dekanat\xA0");
  // The code itself starts with a no-break space, so cleaning changes the key as well: byte 0xA0
  // sorts behind 'H', the blank before it. The record must then be found under " A0102".
  rows.push_back(
      row("\xA0"
          "A0102",
          "Di\xA0"
          "\xF6zese",
          "Ab\xA0gaben", "Aus\xA0gaben"));
  UpkeepRun run(rows);
  EXPECT_EQ(run.plan[0], rows[0]);
  const data::PlanRecord cleaned = findCode(run.plan, " A0102");
  EXPECT_EQ(cleaned.text, "Di \xF6zese");
  EXPECT_EQ(cleaned.texth, "Ab gaben");
  EXPECT_EQ(cleaned.texta, "Aus gaben");
  for (const auto& r : run.plan) {
    if (r.cod == "  PFAR") continue;
    for (const std::string* field : {&r.cod, &r.text, &r.texth, &r.texta}) {
      EXPECT_EQ(field->find('\xA0'), std::string::npos) << r.cod;
    }
  }
  EXPECT_FALSE(run.secondRunChanges());
}

// Adds the accounts the maintenance step touches. The text of A0705 decides whether it acts, and
// the "Alt" texts of A0905 and A1002 show whether they were overwritten. A1204 is the last account
// of A12, so an added restoration account lands on A1205.
Plan maintenancePlan(std::string_view a0705) {
  Plan rows = smallPlan();
  rows.push_back(row(" A0705", a0705, "Betriebskosten"));
  rows.push_back(row(" A0905", "Alt 0905", "Instandhaltung"));
  rows.push_back(row(" A1002", "Alt 1002", "Anschaffungen"));
  rows.push_back(row(" A1204", "Ankauf",
                     "Au\xDF"
                     "erordentliche Ausgaben"));
  rows.push_back(row(" A1301", "Sammlung", "Weiterleitung"));
  return rows;
}

TEST(Kontrollekonto, MaintenanceAndRestorationMoveOnce) {
  UpkeepRun run(maintenancePlan("Wartung"));
  // The new text also marks the move as done: MovedMaintenanceLeavesTheOthersAlone starts from it
  // and expects A0905 and A1002 to stay as they are.
  EXPECT_EQ(findCode(run.plan, " A0705").text, "Wartungsspesen -> A09");
  EXPECT_EQ(findCode(run.plan, " A0905").text, "Wartungsspesen für Anlagen, Geräte"_cp);
  EXPECT_EQ(findCode(run.plan, " A1002").text, "Restaurierung bei -> A12");
  const Plan tail = run.added();
  ASSERT_FALSE(tail.empty());
  EXPECT_EQ(tail.back(), added(" A1205", "Restaurierung von Geräten, Paramenten, Bildern usw."_cp,
                               "Außerordentliche Ausgaben"_cp, "AUSGABEN"));
  EXPECT_FALSE(run.secondRunChanges());
}

TEST(Kontrollekonto, MovedMaintenanceLeavesTheOthersAlone) {
  UpkeepRun run(maintenancePlan("Wartungsspesen -> A09"));
  EXPECT_EQ(findCode(run.plan, " A0905").text, "Alt 0905");
  EXPECT_EQ(findCode(run.plan, " A1002").text, "Alt 1002");
  EXPECT_EQ(datatest::countCode(run.plan, " A1205"), 0);
}

TEST(Kontrollekonto, RestorationPresentIsNotAddedAgain) {
  Plan rows = maintenancePlan("Wartung");
  // \xC4 is Ä, so the search for this text has to fold umlauts as well as ASCII letters. A1002 is
  // renamed even when the restoration account already exists.
  rows.push_back(row(" A1203", "RESTAURIERUNG VON GER\xC4TEN, PARAMENTEN, BILDERN USW.", "x"));
  UpkeepRun run(rows);
  EXPECT_EQ(datatest::countCode(run.plan, " A1205"), 0);
  EXPECT_EQ(findCode(run.plan, " A1002").text, "Restaurierung bei -> A12");
}

TEST(Kontrollekonto, ItalianMaintenance) {
  Plan rows = maintenancePlan("manutenzione");
  rows[1] = row(" A0101", kItalianA0101);
  UpkeepRun run(rows);
  EXPECT_EQ(findCode(run.plan, " A0705").text, "spese manutenzioni -> A09");
  EXPECT_EQ(findCode(run.plan, " A0905").text, "spese manutenzioni impianti, attrezzature ecc.");
  EXPECT_EQ(findCode(run.plan, " A1002").text, "Restauro -> A12");
  EXPECT_EQ(findCode(run.plan, " A1205").texth, "Spese straordinarie");
}

TEST(Kontrollekonto, FixedTexts) {
  struct Case {
    std::string_view code;
    std::string_view text;   // expected TEXT, or empty when TEXT keeps "alt"
    std::string_view texth;  // expected TEXTH, or empty when TEXTH keeps "alt"
  };
  const std::string_view various = "Verschiedene regelmäßige Einnahmen"_cp;
  const std::string_view liturgical = "Spenden bei liturgischen Feiern";
  const Case cases[] = {
      {" A0909", "- - -", ""},
      {" E0501", "Regelmäßige Beiträge von Gemeinde usw"_cp, various},
      {" E0502", "Regelmäßige Beiträge von Banken usw."_cp, various},
      {"HE0500", various, various},
      {" E0504", "", various},
      {" E0503", "", various},
      {" A0606", "Kommunikationsmittel (Pfarrsender, Pfarrblatt)", ""},
      {" A0701", "Für Pfarrhaushalt: Telefon, Strom, Wasser, Heizung"_cp, ""},
      {" A0703", "Für Kirche: Strom, Wasser, Heizung"_cp, ""},
      {" A0704", "Für Pfarrheim: Telefon, Strom, Wasser, Heizung"_cp, ""},
      {" E0201", "", liturgical},
      {" E0202", "", liturgical},
      {"HE0200", liturgical, liturgical},
  };
  Plan rows = smallPlan();
  // Position 4 counts from the header at 0. Without the removal the plan would hold two A0701
  // records, and the lookup could return the wrong one.
  rows.erase(rows.begin() + 4);  // " A0701" comes again below
  // Both fields start as "alt", so a field still reading "alt" was left alone. E0504, for example,
  // gets a new TEXTH and keeps its TEXT.
  for (const Case& c : cases) rows.push_back(row(c.code, "alt", "alt"));
  UpkeepRun run(rows);
  for (const Case& c : cases) {
    const data::PlanRecord r = findCode(run.plan, c.code);
    EXPECT_EQ(r.text, c.text.empty() ? "alt" : c.text) << c.code;
    EXPECT_EQ(r.texth, c.texth.empty() ? "alt" : c.texth) << c.code;
  }
  EXPECT_FALSE(run.secondRunChanges());
}

TEST(Kontrollekonto, FixedTextsItalian) {
  Plan rows = smallPlan(kItalianA0101);
  for (const char* code : {" E0501", "HE0200", " A0703"}) rows.push_back(row(code, "alt", "alt"));
  UpkeepRun run(rows);
  EXPECT_EQ(findCode(run.plan, " E0501").text, "Contributi ordinarii dal comune ecc.");
  EXPECT_EQ(findCode(run.plan, " E0501").texth, "Entrate ordinarie varie");
  EXPECT_EQ(findCode(run.plan, "HE0200").text, "Offerte celebrazioni liturgiche");
  EXPECT_EQ(findCode(run.plan, " A0703").text, "Spese chiesa: energia elettrica, riscaldamento, acqua ecc.");
}

TEST(Kontrollekonto, FixedTextsOnlyForPresentCodes) {
  UpkeepRun run(smallPlan());
  for (const char* code : {" A0909", " E0501", "HE0500", "HE0200", " A0606"}) {
    EXPECT_EQ(datatest::countCode(run.plan, code), 0) << code;
  }
}

}  // namespace
