#pragma once

// The conversion of a backup made by the predecessor program (a journal without the field EA,
// amounts in Lire) into a year file pair of the current format: the journal with amounts in Euro
// and the default cash account, and an account plan made of the standard plan's asset, liability
// and kind records, four carry-over records and the old plan's records.

#include <QString>
#include <cstdint>
#include <string>

namespace years {

// The fixed rate: 1936.27 Lire to one Euro.
inline constexpr int64_t kLirePerEuroCents = 193627;  // Lire per Euro, times 100

// An amount in Lire, given in units of 10^-decimals, as Euro cents; exact, rounding half away
// from zero (19362700 at 2 decimals, i.e. 193627 Lire, gives 10000, i.e. 100,00 EUR).
int64_t lireToCents(int64_t lire, int decimals);

// Writes the new journal targetName and its plan (kw + characters 3-12) into outputFolder (the
// data folder when empty; the restore gives its staging folder) from the old journal
// backupFolder + backupName and its plan (kw + characters 3-12 of backupName), which are only
// read. The templates kr000000.dbf and kw000000.dbf of the data folder give the layouts and the
// standard records. Throws the engine's errors and years::Error; files already written are left
// for the caller to remove.
void convertPredecessorBackup(const std::string& backupFolder, const std::string& dataFolder,
                              const std::string& backupName, const std::string& targetName,
                              const std::string& outputFolder = {});

// The closing message: "Die Rechnungsdatei " + TARGET + " wurde erfolgreich konvertiert ...".
QString convertedMessage(const std::string& targetName);

}  // namespace years
