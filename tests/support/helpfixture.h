#pragma once

#include <QString>

namespace testsupport {

// Compiles a small help file "kolv2015.chm" from a help project with a context map into folder,
// with chmcmd-3.2.2 (Debian fp-utils-3.2.2). Its topics:
//   1001 /hauptfenster.htm "Das Hauptfenster" (links to /eingabe.htm, shows /bilder/logo.png)
//   1004 /eingabe.htm      "Die Eingabe" (Windows-1252 text: "Beträge für Einträge")
//   1005 /menue.htm, 1006 /konto.htm, 1009 /anweisungen.htm, 100 /arbeitsbereich.htm,
//   1003 /einstellungen.htm, 1008 /jahre.htm, 1020 /kontenplanwahl.htm
// and the index keywords "Betrag" (/eingabe.htm) and "Bildschirm" (/bildschirm.htm).
// Returns the path of the file; empty, with the compiler's output in error, when it failed.
QString compileHelpFile(const QString& folder, QString* error = nullptr);

// The title each topic above starts with, by its path ("/eingabe.htm" → "Die Eingabe").
QString helpTopicTitle(const QString& path);

}  // namespace testsupport
