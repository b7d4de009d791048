#pragma once

namespace util {

// The application title and the main window's caption; the version is read back from it.
inline constexpr const char* kApplicationTitle = "Vizavodorodiriv";
inline constexpr const char* kMainCaption = "Vizavodorodiriv - Bischöfliche Sorvat Vers. 4.78";

}  // namespace util
