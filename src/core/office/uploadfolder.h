#pragma once

// The folder the diocesan office receives the parishes' years in. Each upload is three files
// under one five-digit code: the journal, the account plan and "info.txt" (48213Kr202301.dbf,
// 48213Kw202301.dbf, 48213info.txt). Names are matched without regard to case.

#include <QString>
#include <string>
#include <string_view>
#include <vector>

namespace office {

// The files of one upload; a path is empty when that file did not arrive.
struct UploadFiles {
  std::string code;    // "48213"
  std::string digits;  // year and sequence of the pair, "202301"; empty when no table arrived
  std::string journalPath;
  std::string planPath;
  std::string infoPath;

  int year() const;  // from the digits; 0 when unknown
  // The names as they lie in the folder, for the findings.
  QString journalName() const;
  QString planName() const;
};

// Every upload in the folder, ordered by code and digits. A code with tables of several years
// gives one upload per pair, each with the code's "info.txt". Other files are left alone.
std::vector<UploadFiles> findUploads(const QString& folder);

// "info.txt" as the parish's program writes it: "Rechnungsjahr: 2023|", "Name Pfarrei: …|",
// "Ort: …|", "Dekanat: …|", "Email: …|", "Bemerkungen: …", Windows-1252. Missing lines stay empty.
struct UploadInfo {
  QString year;
  QString parish;
  QString place;
  QString deanery;
  QString email;
  QString remarks;
};

UploadInfo parseInfoText(std::string_view bytes);

}  // namespace office
