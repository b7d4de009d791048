#pragma once

#include <string>

namespace util {

// The file beside an installed program that marks it as installed (the package puts it there).
inline constexpr const char* kInstalledMarker = "kolv-installed";

// Whether the program in this folder is an installed one: it carries the marker, or the user
// cannot write its folder.
bool isInstalledProgram(const std::string& programFolder);

// The data folder (with trailing '/'): the program folder's "krw/" for a portable copy or a
// build folder; for an installed program the user's "$XDG_DATA_HOME/kolv/krw/" (by default
// ~/.local/share/kolv/krw/), which a reinstall or an update never touches. The settings file,
// the lock, the automatic backups and the year files all lie there.
std::string dataFolderFor(const std::string& programFolder);

// Creates the data folder and copies the year templates (kr000000 and kw000000, .dbf and .mdx)
// from the program folder's "krw/" into it where they are missing. Existing files are kept.
// Returns false when the folder cannot be created.
bool prepareDataFolder(const std::string& programFolder, const std::string& dataFolder);

}  // namespace util
