#pragma once

// The bookings already taken over into a year, in a small text file beside its journal
// ("kr202401-kontoauszug.txt"): the same account, date, amount and bank reference is not
// proposed again.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace bankimport {

struct ImportKey {
  std::string cash;  // cash code, " C0201"
  QDate date;
  int64_t signedAmount = 0;  // cents, negative for a debit
  QString reference;

  QString text() const;  // the key as the log writes it
};

class ImportLog {
 public:
  // The log of the journal at journalPath, without regard to the case of its name.
  static std::string pathFor(const std::string& journalPath);
  // A missing file gives an empty log.
  static ImportLog load(const std::string& path);

  bool contains(const ImportKey& key) const { return keys_.count(key.text()) > 0; }
  void add(const ImportKey& key, int64_t entryNumber, const QDateTime& at);
  size_t size() const { return keys_.size(); }

  // Writes a temporary file beside path and renames it into place; throws Error (Failed).
  void save(const std::string& path) const;

 private:
  std::set<QString> keys_;
  std::vector<QString> lines_;  // as read and added, without the heading
};

}  // namespace bankimport
