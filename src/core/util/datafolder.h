#pragma once

#include <cstdint>
#include <optional>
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

// The German text of a system error number, for the errors a treasurer meets (a full disk, a
// write-protected stick, a missing permission, a link that points to itself); strerror's text
// for the rest.
std::string systemErrorText(int errorNumber);

// Why path cannot be read as a file, as a German predicate ("gibt es nicht", "ist ein Verweis,
// der auf sich selbst zeigt", "ist ein Ordner"); empty when it is a readable file.
std::string fileProblem(const std::string& path);
// The same for a folder ("gibt es nicht", "ist kein Ordner", ...).
std::string folderProblem(const std::string& path);

// The bytes an ordinary user may still write on the file system that holds path; nullopt when
// that cannot be found out.
std::optional<uint64_t> freeBytes(const std::string& path);

// "Auf dem Datenträger von FOLDER ist kein Platz mehr frei." when less than `needed` bytes
// are free there; empty otherwise. Turns the many ways a full disk fails a write ("Input/output
// error" among them) into the one thing to tell the user.
std::string fullDiskText(const std::string& folder, uint64_t needed = 0);

}  // namespace util
