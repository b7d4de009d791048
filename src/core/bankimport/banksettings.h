#pragma once

// What the import remembers in the data folder, in its own small file beside kolv.INI (whose keys
// stay as they are): which cash account each bank account (IBAN) is booked on, and the column
// layout of each account's CSV exports.

#include <QString>
#include <optional>
#include <string>

#include "core/bankimport/csvstatement.h"
#include "core/util/inifile.h"

namespace bankimport {

inline constexpr const char* kSettingsFile = "kontoauszug.ini";

class BankSettings {
 public:
  // The settings of the data folder (with trailing '/'); a missing file gives empty settings.
  static BankSettings load(const std::string& dataFolder);

  // The cash code (" C0201") the account is booked on; nullopt when it is not yet assigned.
  std::optional<std::string> cashFor(const QString& iban) const;
  void setCash(const QString& iban, const std::string& cashCode);
  // The CSV layout remembered for the cash account; nullopt when none is.
  std::optional<CsvLayout> layoutFor(const std::string& cashCode) const;
  void setLayout(const std::string& cashCode, const CsvLayout& layout);

  std::string content() const { return file_.content(); }
  // Writes a temporary file beside the settings and renames it into place; throws util::Error.
  void save(const std::string& dataFolder) const;

 private:
  util::IniFile file_;
};

}  // namespace bankimport
