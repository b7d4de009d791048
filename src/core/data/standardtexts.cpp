/*
 * Decides the language of a plan from one of its texts and hands out the matching set of standard
 * texts. Both sets are constants filled at compile time, and the plan alignment writes from
 * whichever is picked.
 */
#include "core/data/standardtexts.h"

#include "core/data/cp1252.h"

namespace data {

using namespace literals;

// Compares byte for byte; a text that differs in case or is empty gives German.
PlanLanguage planLanguageOf(std::string_view secondRecordText) {
  return secondRecordText == kItalianMarkerText ? PlanLanguage::Italian : PlanLanguage::German;
}

namespace {

// The initialisers must keep the order of the members in StandardTexts. Some texts also serve as
// search keys: clearingIncome, clearingExpense, restoration and depositRefunds are looked up
// before an account is added, and maintenanceMoved tells that the move was done. A new wording
// would make those steps run again on plans already aligned.
constexpr StandardTexts kGerman{
    .clearingIncome = "Verrechnungskonto EINNAHMEN"_cp,
    .clearingExpense = "Verrechnungskonto AUSGABEN"_cp,
    .expenseKind = "AUSGABEN"_cp,
    .incomeKind = "EINNAHMEN"_cp,
    .massStipends = "Messintentionen"_cp,
    .maintenanceMoved = "Wartungsspesen -> A09"_cp,
    .maintenance = "Wartungsspesen für Anlagen, Geräte"_cp,
    .restorationMoved = "Restaurierung bei -> A12"_cp,
    .restoration = "Restaurierung von Geräten, Paramenten, Bildern usw."_cp,
    .extraordinaryExpenses = "Außerordentliche Ausgaben"_cp,
    .municipalContributions = "Regelmäßige Beiträge von Gemeinde usw"_cp,
    .variousRegularIncome = "Verschiedene regelmäßige Einnahmen"_cp,
    .bankContributions = "Regelmäßige Beiträge von Banken usw."_cp,
    .communication = "Kommunikationsmittel (Pfarrsender, Pfarrblatt)"_cp,
    .rectoryCosts = "Für Pfarrhaushalt: Telefon, Strom, Wasser, Heizung"_cp,
    .churchCosts = "Für Kirche: Strom, Wasser, Heizung"_cp,
    .parishHallCosts = "Für Pfarrheim: Telefon, Strom, Wasser, Heizung"_cp,
    .liturgicalDonations = "Spenden bei liturgischen Feiern"_cp,
    .depositRefunds = "Rückgabe Kautionen"_cp,
};

// A member left out here would still compile, and the alignment would then write an empty text
// into Italian plans.
constexpr StandardTexts kItalian{
    .clearingIncome = "Conto compensazioni ENTRATE"_cp,
    .clearingExpense = "Conto compensazioni USCITE"_cp,
    .expenseKind = "USCITE"_cp,
    .incomeKind = "ENTRATE"_cp,
    .massStipends = "Intenzioni SS Messe"_cp,
    .maintenanceMoved = "spese manutenzioni -> A09"_cp,
    .maintenance = "spese manutenzioni impianti, attrezzature ecc."_cp,
    .restorationMoved = "Restauro -> A12"_cp,
    .restoration = "Restauro attrezzature, paramenti, quadri ecc."_cp,
    .extraordinaryExpenses = "Spese straordinarie"_cp,
    .municipalContributions = "Contributi ordinarii dal comune ecc."_cp,
    .variousRegularIncome = "Entrate ordinarie varie"_cp,
    .bankContributions = "Contributi ordinarii da istituti bancari ecc."_cp,
    .communication = "Mezzi di comunicazione (radio parrocchiale, bollettino ecc.)"_cp,
    .rectoryCosts = "Spese canonica: telefono, energia elettrica, riscaldamento, acqua ecc."_cp,
    .churchCosts = "Spese chiesa: energia elettrica, riscaldamento, acqua ecc."_cp,
    .parishHallCosts = "Spese oratorio: telefono, energia elettrica, riscaldamento, acqua ecc."_cp,
    .liturgicalDonations = "Offerte celebrazioni liturgiche"_cp,
    .depositRefunds = "Rimborso cauzioni"_cp,
};

}  // namespace

// The reference is to a constant that lives as long as the program, so callers may keep it.
const StandardTexts& standardTexts(PlanLanguage language) {
  return language == PlanLanguage::Italian ? kItalian : kGerman;
}

}  // namespace data
