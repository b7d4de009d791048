#pragma once

#include <string>

#include "core/util/programvalues.h"

namespace data {

inline constexpr const char* kSettingsFileName = "kolv.INI";

// The settings file of the data folder, found without regard to the case of its name.
std::string settingsPath(const std::string& dataFolder);

// Reads the keys into the program-wide values; missing keys, and empty values of the margins,
// fonts and scale, take their defaults. A number that cannot be read counts as missing.
void readSettings(const std::string& dataFolder, util::ProgramValues& values);

// Writes the keys in their fixed order, each into the file at once; other lines stay.
// Throws util::Error when the file cannot be written.
void writeSettings(const std::string& dataFolder, const util::ProgramValues& values);

}  // namespace data
