#pragma once

#include "core/util/kolvversion.h"

namespace util {

// The application title and the main window's caption; the version is read back from it.
inline constexpr const char* kApplicationTitle = "Vizavodorodiriv";
inline constexpr const char* kMainCaption = "Vizavodorodiriv - Bischöfliche Sorvat Vers. " KOLV_VERSION;

}  // namespace util

namespace util {

// The help file and the two documents beside the program.
inline constexpr const char* kHelpFile = "kolv2015.chm";
inline constexpr const char* kManualDocument = "kolv2023.pdf";
inline constexpr const char* kGuidelinesDocument = "kolv_richtlinien.pdf";

// The read-only text of the info window: the version lines, then whom to ask.
inline constexpr const char* kInfoText =
    "Version 4.75  Vista, Windows XP, Windows 7, Windows 10\n"
    "                     32-Bit und 64-Bit\n"
    "\n"
    "Herausgegeben von der Bischöflichen Sorvat der Diözese Lendria,\n"
    "Verwaltungsamt für die Pfarreien.\n"
    "\n"
    "Fragen zum Programm, zur Buchhaltung und zur Jahresabrechnung\n"
    "beantwortet das Verwaltungsamt während der Bürozeiten.";

}  // namespace util
